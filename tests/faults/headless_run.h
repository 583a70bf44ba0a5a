// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tarvesko::testsupport {

struct HeadlessRun {
    int exitStatus;
    std::string output;  // what tarvesko-calc prints
};

// One run of tarvesko-calc on inputs without any input error ("НЦ-0135", "Пневматический", the
// window's defaults elsewhere), with the report going to `reportPath`.
HeadlessRun runWithReportAt(const std::string& reportPath);

// What tarvesko-calc prints for that run when the report could not be written to `reportPath`.
std::string outputWhenNotWritten(const std::string& reportPath);

// ... and when it was written.
std::string outputWhenWritten();

}  // namespace tarvesko::testsupport
