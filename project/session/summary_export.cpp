// SPDX-License-Identifier: MIT
#include "project/session/summary_export.h"

#include <utility>

#include "project/outputs/plant_summary.h"

namespace tarvesko::project {

// Keeps its own copies of the project and outcome and writes the summary from them on the job's
// thread. The job starts in the constructor's body, when each member it uses is already set.
SummaryExport::SummaryExport(std::string path, Format format, Project project, PlantOutcome outcome)
    : path_(std::move(path)),
      format_(format),
      project_(std::move(project)),
      outcome_(std::move(outcome)) {
    job_.start([this] {
        written_ = format_ == Format::Table
                       ? writeSummaryCsv(path_, project_, outcome_, message_)
                       : writeSummaryWorkbook(path_, project_, outcome_, message_);
    });
}

bool SummaryExport::written(std::string& message) {
    // The job's thread sets both results, so they are read only after it ends.
    job_.wait();
    message = message_;
    return written_;
}

}  // namespace tarvesko::project
