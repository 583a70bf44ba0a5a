// SPDX-License-Identifier: MIT
#include "project/summary_export.h"

#include <utility>

#include "project/plant_summary.h"

namespace tarvesko {

SummaryExport::SummaryExport(std::string path, Format format, project::Project project,
                             project::PlantOutcome outcome)
    : path_(std::move(path)),
      format_(format),
      project_(std::move(project)),
      outcome_(std::move(outcome)) {
    thread_ = std::thread([this] {
        written_ = format_ == Format::Table
                       ? project::writeSummaryCsv(path_, project_, outcome_, message_)
                       : project::writeSummaryWorkbook(path_, project_, outcome_, message_);
        finished_.store(true, std::memory_order_release);
    });
}

SummaryExport::~SummaryExport() {
    if (thread_.joinable()) thread_.join();
}

bool SummaryExport::written(std::string& message) {
    if (thread_.joinable()) thread_.join();
    message = message_;
    return written_;
}

}  // namespace tarvesko
