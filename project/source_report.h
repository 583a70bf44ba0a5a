// SPDX-License-Identifier: MIT
#pragma once

// A source's report: for each use the sections of the main window's report (heading, the
// formulas with their numbers, the use's summary table, there titled "Итого по материалу"), then
// the table "Итого по источнику" over the good uses with the rule that made it and the uses left
// out, and the footer once. A use with an input error shows its heading and its messages instead
// of calculations, marked as left out of the totals. Windows-1251, CR LF, like the main window's
// report. A source of one good use gives exactly the main window's report of that run; one whose
// only use has an input error shows it left out, as above, so that it cannot pass for a good one.

#include <string>

#include "project/project_run.h"
#include "report/report_writer.h"

namespace tarvesko::project {

std::string renderSourceReport(const Source& source, const SourceOutcome& outcome,
                               const ReportFooter& footer);

// Renders and puts the report at `path` as the main window's report is put in place. False
// when it could not be written.
bool writeSourceReport(const std::string& path, const Source& source, const SourceOutcome& outcome,
                       const ReportFooter& footer);

}  // namespace tarvesko::project
