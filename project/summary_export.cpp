// SPDX-License-Identifier: MIT
#include "project/summary_export.h"

#include <utility>

#include "project/plant_summary.h"

namespace tarvesko {

// Moves its inputs into members, then starts a job that writes them as a CSV or a workbook;
// written() waits for that job before handing over the result it left.
SummaryExport::SummaryExport(std::string path, Format format, project::Project project,
                             project::PlantOutcome outcome)
    : path_(std::move(path)),
      format_(format),
      project_(std::move(project)),
      outcome_(std::move(outcome)) {
    job_.start([this] {
        written_ = format_ == Format::Table
                       ? project::writeSummaryCsv(path_, project_, outcome_, message_)
                       : project::writeSummaryWorkbook(path_, project_, outcome_, message_);
    });
}

bool SummaryExport::written(std::string& message) {
    // Waiting comes first because the job's thread sets both message_ and written_.
    job_.wait();
    message = message_;
    return written_;
}

}  // namespace tarvesko
