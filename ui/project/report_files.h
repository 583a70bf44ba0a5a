// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "project/project.h"

namespace tarvesko {

// Where the reports of a project's sources go: a folder beside the project file, named after
// it: the reports of /home/u/Завод.tarvesko are in /home/u/Завод-отчеты. Paths are bytes.
std::string reportFolderOf(const std::string& projectPath);

// The report file of each source, in the project's order: project::sourceReportFileName of its
// number, with "-2", "-3" … before ".htm" where an earlier source already has that name (two
// sources of the same number, or of numbers that differ only in characters a file name cannot
// hold), so that no report overwrites another.
std::vector<std::string> reportFileNames(const project::Project& project);

}  // namespace tarvesko
