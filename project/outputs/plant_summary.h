// SPDX-License-Identifier: MIT
#pragma once

// The plant's summary, for the authorities' forms and the engineer's own tables.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/output_folder.h"
#include "project/outputs/plant_sink.h"
#include "project/project_run.h"

namespace tarvesko::project {

// UTF-8, commas, points, header
// source_number,code,substance,gross_t_per_year,max_g_per_s,gross_after_cleaning_t_per_year,
// max_after_cleaning_g_per_s; one row per source and substance (the aerosol and the 13, zero rows
// included): the source's totals before its gas cleaning, then what it emits after it (the same
// without cleaning), as its outcome holds them; then one row per substance with source_number
// "ИТОГО" and the plant's gross before and after cleaning (PlantOutcome::gross and ::emitted, the
// latter the sum of emissions.csv), the maxima empty. A source number a spreadsheet would take for
// a formula has an apostrophe before it (calc/csv_table.h, formulaGuarded). Numbers with at
// most 12 significant digits (programNumberText), whatever the locale. Lines end in LF; a field
// with a comma, a quote or a line break is quoted as in RFC 4180. No byte order mark.
std::string summaryCsv(const Project& project, const PlantOutcome& outcome);

// An Excel workbook of two sheets, each printing one page wide, across an A4 page, its column
// titles on every page:
// - kSourcesSheetName: the plant's name, then a line per source and substance it emits (gross
//   not 0, as in the source's report): number, name, workshop, code (text, leading zeros kept),
//   substance, maximum one-time g/s and gross t/year before the gas cleaning, the same after it
//   (numbers rounded to the inventory's 8 decimals, kEmissionDecimals, each column's title saying
//   «до очистки» or «после очистки»), and on a source's first line whether its uses run at the same
//   time and how many were left out for an input error; a source that emits nothing has one line
//   saying so. Then the plant's gross per substance it emits, before and after cleaning, in the
//   gross columns.
// - kUsesSheetName: a line per use: source, its place at the source, brand, kind, method, the
//   numeric inputs as typed (texts), the split, the origin of the composition (the user's source
//   with it), whether it is in the totals, and the run's messages.
// Made in libxlsxwriter's constant-memory mode, as the plant's folder gets it: each text is in
// its cell (an inline string), none in a table shared by the cells.
// Nothing when it could not be made.
inline constexpr std::string_view kSourcesSheetName = "Выбросы по источникам";
inline constexpr std::string_view kUsesSheetName = "Материалы источников";
std::optional<std::string> summaryWorkbook(const Project& project, const PlantOutcome& outcome);

// The same files of a plant's folder, kSummaryCsvName and kSummaryWorkbookName, written as the
// sources come (project/plant_sink.h): the table's rows go to the file a few at a time, the
// workbook is made in libxlsxwriter's constant-memory mode, each row of it written out as soon as
// the next begins. Either keeps its rows' widths and the plant's name, nothing of a source. The
// bytes are those of summaryCsv and summaryWorkbook.
std::unique_ptr<PlantSink> summaryCsvSink(const OutputFolder& folder);
std::unique_ptr<PlantSink> summaryWorkbookSink(const OutputFolder& folder, const Plant& plant);

// Each puts its file at `path` as the report is put in place; false, and `message` naming the
// path in Russian, when it could not.
bool writeSummaryCsv(const std::string& path, const Project& project, const PlantOutcome& outcome,
                     std::string& message);
bool writeSummaryWorkbook(const std::string& path, const Project& project,
                          const PlantOutcome& outcome, std::string& message);
// The same as the files kSummaryCsvName and kSummaryWorkbookName of a folder of the program's
// own (files/output_folder.h).
bool writeSummaryCsv(const OutputFolder& folder, const Project& project,
                     const PlantOutcome& outcome, std::string& message);
bool writeSummaryWorkbook(const OutputFolder& folder, const Project& project,
                          const PlantOutcome& outcome, std::string& message);

}  // namespace tarvesko::project
