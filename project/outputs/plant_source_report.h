// SPDX-License-Identifier: MIT
#pragma once

// A source's report (report/source_report.h) from a project's source and its outcome.

#include <span>
#include <string>

#include "files/output_folder.h"
#include "project/project_run.h"
#include "report/report_writer.h"
#include "report/source_report.h"

namespace tarvesko::project {

std::string renderSourceReport(const Source& source, const SourceOutcome& outcome,
                               const ReportFooter& footer);

// The same, while each of `readers` is given the report as report::writeReportPieces gives it
// (as a document that holds the report lays it out): the sections run once for them all.
std::string renderSourceReport(const Source& source, const SourceOutcome& outcome,
                               const ReportFooter& footer,
                               std::span<report::ReportSink* const> readers);

// Renders and puts the report at `path` as the main window's report is put in place. False
// when it could not be written.
bool writeSourceReport(const std::string& path, const Source& source, const SourceOutcome& outcome,
                       const ReportFooter& footer);

// The same, as the file `name` of a folder of the program's own (files/output_folder.h).
bool writeSourceReport(const OutputFolder& folder, const std::string& name, const Source& source,
                       const SourceOutcome& outcome, const ReportFooter& footer);

// What the report was written from, owned: for the report window, which shows the report and
// exports these very values.
ReportContents sourceReportContents(const Source& source, const SourceOutcome& outcome);

}  // namespace tarvesko::project
