// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace tarvesko {

// What tarvesko answers on its output without opening a window, so that it works without a
// display: its usage for --help or -h, its name and version for --version (the first of them
// given wins). Nothing for any other command line, which the windows take.
std::optional<std::string> answerWithoutWindow(int argc, const char* const* argv);

}  // namespace tarvesko
