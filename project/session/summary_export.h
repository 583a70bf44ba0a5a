// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "project/project_run.h"
#include "project/session/background_job.h"

namespace tarvesko::project {

// Writes the plant's summary on a thread of its own, while the window goes on: a workbook of a
// thousand sources takes a good part of a second. Plain C++: the window watches finished().
class SummaryExport {
  public:
    enum class Format { Workbook, Table };

    // `path` as bytes; the project and its outcome are the export's own copies.
    SummaryExport(std::string path, Format format, Project project, PlantOutcome outcome);
    // Waits for the file to be written: it is never left half done (the job's own end).
    ~SummaryExport() = default;
    SummaryExport(const SummaryExport&) = delete;
    SummaryExport& operator=(const SummaryExport&) = delete;

    bool finished() const { return job_.finished(); }
    // Once finished: whether the file was written; if not, `message` says why, naming the path.
    bool written(std::string& message);

  private:
    std::string path_;
    Format format_;
    Project project_;
    PlantOutcome outcome_;
    bool written_ = false;
    std::string message_;
    BackgroundJob job_;  // last: it ends before the rest goes
};

}  // namespace tarvesko::project
