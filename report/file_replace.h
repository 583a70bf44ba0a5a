// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace tarvesko {

// Writes `bytes` to a new temporary file beside `path` and renames it over `path`, so that the
// file is at every moment either its old self or the complete new content. On failure the old
// file is untouched, the temporary file is gone, and the result is false.
bool replaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace tarvesko
