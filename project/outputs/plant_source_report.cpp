// SPDX-License-Identifier: MIT
#include "project/outputs/plant_source_report.h"

namespace tarvesko::project {

// Turns a source and its outcome into a summary and passes that, with the outcome's uses, to the
// report functions, which render or write it. The summary is worked out anew on every call and
// nothing is kept between calls, so outputs agree only when given the same source and outcome.
std::string renderSourceReport(const Source& source, const SourceOutcome& outcome,
                               const ReportFooter& footer) {
    const SourceSummary summary = sourceSummaryOf(source, outcome);
    return renderReport(ReportSubject(outcome.uses, summary), footer);
}

std::string renderSourceReport(const Source& source, const SourceOutcome& outcome,
                               const ReportFooter& footer,
                               std::span<report::ReportSink* const> readers) {
    const SourceSummary summary = sourceSummaryOf(source, outcome);
    return renderReport(ReportSubject(outcome.uses, summary), footer, readers);
}

bool writeSourceReport(const std::string& path, const Source& source, const SourceOutcome& outcome,
                       const ReportFooter& footer) {
    const SourceSummary summary = sourceSummaryOf(source, outcome);
    return writeReport(path, ReportSubject(outcome.uses, summary), footer);
}

bool writeSourceReport(const OutputFolder& folder, const std::string& name, const Source& source,
                       const SourceOutcome& outcome, const ReportFooter& footer) {
    // The whole report is rendered in memory before the folder is touched; the result is put()'s
    // alone.
    return folder.put(name, renderSourceReport(source, outcome, footer));
}

ReportContents sourceReportContents(const Source& source, const SourceOutcome& outcome) {
    // Takes the uses and summary from the same two arguments as the renderers, so window and
    // report match.
    return {outcome.uses, sourceSummaryOf(source, outcome)};
}

}  // namespace tarvesko::project
