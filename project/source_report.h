// SPDX-License-Identifier: MIT
#pragma once

// A source's report: for each use the sections of the main window's report (heading, the
// formulas with their numbers, the use's summary table), then the table "Итого по источнику"
// over the good uses with the rule that made it, the uses left out with their messages, and the
// footer once. Windows-1251, CR LF, like the main window's report. A source of one use gives
// exactly the main window's report of that run.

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
