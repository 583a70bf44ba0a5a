// SPDX-License-Identifier: MIT
#pragma once

// The golden reports of a suite, from the folder its target names in TARVESKO_GOLDEN_DIR (the
// report's own or a plant's), as the file's bytes.

#include <string>

#include "tests/report/report_text.h"

namespace tarvesko::testsupport {

inline std::string goldenBytes(const std::string& name) {
    return goldenReportBytes(std::string(TARVESKO_GOLDEN_DIR) + "/" + name);
}

}  // namespace tarvesko::testsupport
