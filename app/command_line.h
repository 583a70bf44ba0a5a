// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "report/report_writer.h"

namespace tarvesko {

struct CommandLineDefaults {
    char decimalSeparator = '.';
    std::string reportPath;
    ReportFooter footer;
};

// Exit statuses of tarvesko-calc.
inline constexpr int kExitReport = 0;
inline constexpr int kExitInputError = 1;
inline constexpr int kExitUsage = 2;

// Runs tarvesko-calc with its arguments (program name excluded): one calculation run, exactly as
// the main window would make it, its events printed to `out` as UTF-8 lines.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CommandLineDefaults& defaults);

}  // namespace tarvesko
