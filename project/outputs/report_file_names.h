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

// "source-N.htm": the number with every character that is not safe in a file name (anything
// but letters, digits, '-', '_', '.') replaced by '_'; a number that is empty or only dots
// becomes "_". Letters are the Latin and the Cyrillic ones (U+0400 to U+04FF but its signs and
// combining marks), kept as UTF-8; any other character, a whole UTF-8 sequence or a byte that is
// none, becomes one '_'. The number is cut after 244 bytes, so that the name fits the 255 bytes a
// file name may have. Different numbers may give one name ("a/b", "a b"): a caller writing
// several reports into one folder tells them apart.
std::string sourceReportFileName(std::string_view sourceNumber);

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
