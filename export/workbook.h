// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "report/source_report.h"

namespace tarvesko::exports {

// The name of the workbook's first sheet, the run's inputs.
inline constexpr std::string_view kInputSheetName = "Исходные данные";
// A source's workbook: the sheet of each material's own table.
inline constexpr std::string_view kMaterialSummarySheetName = "Итого по материалу";

// An Excel workbook of a report, with documentTitle(subject) as its title, each sheet set up to
// print one page wide (A4). One run's report gives two sheets:
// - kInputSheetName: the source number, brand, kind of material and method, the date and time
//   of the calculation, then each numeric input as the calculation took it (a number) and as it
//   was typed (a text), and the split option;
// - the report's summary table, named by its heading (kSummaryHeading): the column titles in
//   bold, then one line a row with the code and name as text (codes such as 0616 keep their
//   leading zero) and the two emissions as numbers, exactly as the report prints them.
// A source's report of several materials gives three sheets: kInputSheetName with each
// material's inputs under "Материал N из M" (a material left out of the totals says so, with its
// messages), kMaterialSummarySheetName with each material's own table, and kSummaryHeading with
// the source's totals, the rule that made them and the materials left out, then its gas cleaning
// when it has one: the unit, its figures as numbers, the rule, and the table
// kAfterCleaningHeading in the columns of the totals. A source of one good use with cleaning is
// such a source's workbook too.
// A text longer than a cell can hold goes on in the cells to its right. Nothing when it could
// not be made.
std::optional<std::string> workbook(const ReportSubject& subject);

// Puts workbook(subject) at `path` the way the report file is put in place
// (replaceFileContents). False when it could not be made or written.
bool writeWorkbook(const std::string& path, const ReportSubject& subject);

}  // namespace tarvesko::exports
