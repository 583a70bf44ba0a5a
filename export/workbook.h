// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "report/report_data.h"

namespace tarvesko::exports {

// The name of the workbook's first sheet, the run's inputs.
inline constexpr std::string_view kInputSheetName = "Исходные данные";

// An Excel workbook of a run, with documentTitle(data) as its title and two sheets, each set up
// to print one page wide (A4):
// - kInputSheetName: the source number, brand, kind of material and method, the date and time
//   of the calculation, then each numeric input as the calculation took it (a number) and as it
//   was typed (a text), and the split option;
// - the report's summary table, named by its heading (kSummaryHeading): the column titles in
//   bold, then one line a row with the code and name as text (codes such as 0616 keep their
//   leading zero) and the two emissions as numbers, exactly as the report prints them.
// A text longer than a cell can hold goes on in the cells to its right. Nothing when it could
// not be made.
std::optional<std::string> workbook(const ReportData& data);

// Puts workbook(data) at `path` the way the report file is put in place (replaceFileContents).
// False when it could not be made or written.
bool writeWorkbook(const std::string& path, const ReportData& data);

}  // namespace tarvesko::exports
