// SPDX-License-Identifier: MIT
#pragma once

// The names of a plant's files in the folder they are written to together: tarvesko-calc
// --project and the window write the same files under the same names.

#include <string>
#include <string_view>
#include <vector>

#include "project/project.h"

namespace tarvesko::project {

inline constexpr std::string_view kSummaryCsvName = "summary.csv";
inline constexpr std::string_view kSummaryWorkbookName = "summary.xlsx";

// The file names of the sources' reports, in the project's order. Each is the source's
// sourceReportFileName unless an earlier source has that name already (two numbers that differ
// only in unsafe characters, or in the case of their letters, which the file systems of Windows
// and of memory cards do not tell apart): the later one then gets "-2", "-3", ... before ".htm",
// the first that is no other source's name. So no report overwrites another, and a source whose
// name is its own keeps it.
std::vector<std::string> sourceReportFileNames(const Project& project);

}  // namespace tarvesko::project
