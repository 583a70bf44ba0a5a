// SPDX-License-Identifier: MIT
#pragma once

// The plant's summary, for the authorities' forms and the engineer's own tables.

#include <optional>
#include <string>

#include "project/project_run.h"

namespace tarvesko::project {

// UTF-8, commas, points, header
// source_number,code,substance,gross_t_per_year,max_g_per_s; one row per source and substance
// (the aerosol and the 13, zero rows included), then one row per substance with source_number
// "ИТОГО" and the plant's gross, max_g_per_s empty. Numbers with 17 significant digits.
std::string summaryCsv(const Project& project, const PlantOutcome& outcome);

// An Excel workbook: a sheet of sources × substances (g/s and t/year, numbers as numbers), a
// sheet of all uses with their inputs; each sheet prints one page wide. Nothing when it could not
// be made.
std::optional<std::string> summaryWorkbook(const Project& project, const PlantOutcome& outcome);

// Each puts its file at `path` as the report is put in place; false, and `message` naming the
// path in Russian, when it could not.
bool writeSummaryCsv(const std::string& path, const Project& project, const PlantOutcome& outcome,
                     std::string& message);
bool writeSummaryWorkbook(const std::string& path, const Project& project,
                          const PlantOutcome& outcome, std::string& message);

}  // namespace tarvesko::project
