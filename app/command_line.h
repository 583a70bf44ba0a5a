// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/projects_exports.h"
#include "report/report_writer.h"

namespace tarvesko {

struct CommandLineDefaults {
    char decimalSeparator = '.';
    std::string reportPath;
    ReportFooter footer;
    // The user's own materials file read unless --materials names another; empty: none.
    std::string materialsPath = {};
};

inline constexpr std::string_view kProgramName = "tarvesko-calc";

// Exit statuses of tarvesko-calc.
inline constexpr int kExitReport = 0;
inline constexpr int kExitInputError = 1;
inline constexpr int kExitUsage = 2;
// The output could not be written (standard output closed, disk full), so that whoever reads it
// would take a part for the whole. A run's report is written all the same.
inline constexpr int kExitOutputFailed = 3;
// --import-uses found the project held for changes by another program: nothing was changed, and
// the same command may be given again once that program has let it go.
inline constexpr int kExitProjectBusy = 4;
// The part of the program that projects and exports need is missing or broken (its module,
// app/projects_exports_module.h): nothing was done.
inline constexpr int kExitNotInstalled = 5;

// The line on stderr that goes with kExitOutputFailed.
inline constexpr std::string_view kOutputFailedLine =
    "tarvesko-calc: не удалось записать результат в стандартный вывод\n";

// `text` fit to be a part of one output line: line ends, tabs, other control characters (C0,
// DEL, C1) and bytes that are not UTF-8 become \n, \r, \t or \xNN, and a backslash \\; the
// rest stays as it is. Each \xNN is one byte of `text`, so the line decodes back to its bytes.
std::string escapeForLine(std::string_view text);

// Runs tarvesko-calc with its arguments (program name excluded): one calculation run, exactly as
// the main window would make it, or, with --project, a plant's project (app/project_command.h);
// its events printed to `out` as UTF-8 lines, one line an event. Returns kExitOutputFailed, after
// saying so on `err`, when `out` failed. `projectsAndExports` is asked only by a run that writes
// an export or works on a project.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CommandLineDefaults& defaults,
                   const ProjectsAndExportsSource& projectsAndExports);
// The same with the projects and exports linked in (app/projects_exports.cpp, tarvesko::cli).
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CommandLineDefaults& defaults);

}  // namespace tarvesko
