// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/output_folder.h"
#include "project/project_run.h"
#include "project/session/background_job.h"
#include "report/report_writer.h"

namespace tarvesko::project {

// Computes sources of a project on a thread of its own, and writes their reports when asked to,
// while the window goes on. It works on its own copy of the project. Plain C++: the window
// watches done() and takes the outcomes once finished().
class ProjectComputation {
  public:
    // Where the reports go, under the names of sourceReportFileNames; a computation of
    // every source writes the plant's summary there too, all of it as tarvesko-calc does
    // (writePlantOutputs) and with its rules for a folder of the program's own
    // (files/output_folder.h).
    struct Reports {
        std::string folder;  // made when missing
        ReportFooter footer;
    };
    struct Outcome {
        std::vector<std::pair<std::size_t, SourceOutcome>> sources;
        // Paths of the files that could not be written (the folder itself when it could not be
        // made or is a link, and nothing was written then).
        std::vector<std::string> unwritten;
        // Why the folder could not be taken, in Russian, naming it; empty when it was.
        std::string folderProblem;
    };

    // Computes `sources` (indexes into the project) in their order.
    ProjectComputation(Project project, std::vector<std::size_t> sources, char decimalSeparator,
                       std::optional<Reports> reports);
    // Stops at the next source and waits for the thread (the job's own end).
    ~ProjectComputation() = default;
    ProjectComputation(const ProjectComputation&) = delete;
    ProjectComputation& operator=(const ProjectComputation&) = delete;

    std::size_t total() const { return sources_.size(); }
    std::size_t done() const { return job_.done(); }
    bool finished() const { return job_.finished(); }
    bool writesReports() const { return reports_.has_value(); }
    // Once finished: what was computed. Empties the computation.
    Outcome take();

  private:
    void run();
    void computeOnly();
    void computeAndWrite(const OutputFolder& folder);

    Project project_;
    std::vector<std::size_t> sources_;
    char decimalSeparator_;
    std::optional<Reports> reports_;
    Outcome outcome_;
    BackgroundJob job_;  // last: it ends before the rest goes
};

}  // namespace tarvesko::project
