// SPDX-License-Identifier: MIT
#pragma once

// What tarvesko-calc does with the libraries of a plant's project and of the exports (SQLite,
// libxlsxwriter, libxml2, libzip, libcrypto). In the program that code is a module of its own,
// tarvesko-calc-projects-exports.so, loaded when a run first asks for a project or an export,
// so that a run writing its report alone maps none of those libraries; the tests link it in.

#include <functional>
#include <string>
#include <string_view>

#include "app/project_command.h"
#include "calc/run_outcome.h"
#include "report/report_writer.h"

namespace tarvesko {

// The program's standard output and error as the module writes to them. The program holds a C++
// library of its own, linked in, and the module uses the shared one (app/CMakeLists.txt), so
// that no stream of one is used by the other's code: text crosses as bytes.
class CommandOutput {
  public:
    virtual ~CommandOutput() = default;
    virtual void out(std::string_view text) = 0;
    virtual void err(std::string_view text) = 0;
};

class ProjectsAndExports {
  public:
    virtual ~ProjectsAndExports() = default;
    // The exports of one run (export/word_document.h, export/workbook.h): false when the file
    // could not be written.
    virtual bool writeWordDocument(const std::string& path, const RunOutcome& run,
                                   const ReportFooter& footer) const = 0;
    virtual bool writeWorkbook(const std::string& path, const RunOutcome& run) const = 0;
    // tarvesko-calc --project (app/project_command.h).
    virtual int runProject(const ProjectOptions& options, const MaterialSet& materials,
                           char decimalSeparator, const ReportFooter& footer,
                           CommandOutput& output) const = 0;
};

// Gives the projects and exports, or nothing with `problem` saying why in Russian: the module
// loaded (app/projects_exports_module.h) or the code linked in (linkedProjectsAndExports).
using ProjectsAndExportsSource = std::function<const ProjectsAndExports*(std::string& problem)>;

// The code linked into the program (tarvesko::cli); the module gives the same.
const ProjectsAndExports& linkedProjectsAndExports();

// The module's one entry, a C function taking the version of the program that loads it and
// giving the module's ProjectsAndExports, which lives as long as the process (null when the
// versions differ: the interface is that of one build).
inline constexpr char kProjectsAndExportsEntry[] = "tarvesko_projects_and_exports";
using ProjectsAndExportsEntry = const ProjectsAndExports* (*)(const char* programVersion);

}  // namespace tarvesko
