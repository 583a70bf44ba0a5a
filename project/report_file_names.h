// SPDX-License-Identifier: MIT
#pragma once

// The names of a plant's files in the folder they are written to together: tarvesko-calc
// --project and the window write the same files under the same names.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "project/project.h"

namespace tarvesko::project {

inline constexpr std::string_view kSummaryCsvName = "summary.csv";
inline constexpr std::string_view kSummaryWorkbookName = "summary.xlsx";
// A source's report as the texts that tell of the folder name it: sourceReportFileName of the
// number "НОМЕР".
inline constexpr std::string_view kSourceReportNamePattern = "source-НОМЕР.htm";

// The file names of the sources' reports, in the project's order: each source's
// sourceReportFileName, or, where an earlier source has that name already (two sources of one
// number, or of numbers that differ only in characters a file name cannot hold), the first of
// "-2", "-3", ... before ".htm" that no earlier source has, cut to fit a file name. So no report
// overwrites another.
std::vector<std::string> sourceReportFileNames(const Project& project);

// The same names one source at a time, for a plant read a source at a time: it keeps the names
// given so far.
class ReportFileNamer {
  public:
    // The name of the next source's report, whose number is `number`.
    std::string next(std::string_view number);

  private:
    std::set<std::string, std::less<>> taken_;
};

}  // namespace tarvesko::project
