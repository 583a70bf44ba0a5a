// SPDX-License-Identifier: MIT
#include "project/session/project_computation.h"

#include "project/outputs/plant_outputs.h"

namespace tarvesko::project {

// Computes the chosen sources on the job's thread, and writes reports as well when a folder was
// given. The constructor starts the thread, run() picks between computing alone and computing with
// output, and both paths fill outcome_, which take() hands over. The worker owns outcome_ until
// take() has joined the thread, so nothing else may read it earlier.
ProjectComputation::ProjectComputation(Project project, std::vector<std::size_t> sources,
                                       char decimalSeparator, std::optional<Reports> reports)
    : project_(std::move(project)),
      sources_(std::move(sources)),
      decimalSeparator_(decimalSeparator),
      reports_(std::move(reports)) {
    outcome_.sources.reserve(sources_.size());
    // Last: everything the thread reads is in place.
    job_.start([this] { run(); });
}

ProjectComputation::Outcome ProjectComputation::take() {
    job_.wait();
    return std::move(outcome_);
}

void ProjectComputation::run() {
    if (reports_) {
        const OutputFolder folder(reports_->folder);
        if (folder.isOpen()) {
            computeAndWrite(folder);
        } else {
            // A folder that cannot be opened costs only the files: the sources are still computed.
            outcome_.folderProblem = folder.problem();
            outcome_.unwritten.push_back(reports_->folder);
            computeOnly();
        }
    } else {
        computeOnly();
    }
}

void ProjectComputation::computeOnly() {
    for (std::size_t index : sources_) {
        // Checked between sources, so a stop keeps the outcomes already made.
        if (job_.stopRequested()) break;
        outcome_.sources.emplace_back(index,
                                      computeSource(project_.sources[index], decimalSeparator_));
        job_.stepDone();
    }
}

void ProjectComputation::computeAndWrite(const OutputFolder& folder) {
    bool everySource = sources_.size() == project_.sources.size();
    // Only the full list in project order counts as the whole plant: with three sources {0, 1, 2}
    // does, while {0, 2, 1} and {0, 1} are passed on as a selection.
    for (std::size_t i = 0; everySource && i < sources_.size(); ++i) everySource = sources_[i] == i;
    OutputEvents events;
    events.report = [this](std::size_t, const SourceOutcome&, const std::string& path,
                           bool written) {
        if (!written) outcome_.unwritten.push_back(path);
        job_.stepDone();
    };
    events.summary = [this](const std::string& path, bool written, const std::string&) {
        if (!written) outcome_.unwritten.push_back(path);
    };
    events.stop = [this] { return job_.stopRequested(); };
    outcome_.sources =
        writePlantOutputs(folder, project_, decimalSeparator_, reports_->footer, events,
                          everySource ? std::nullopt : std::optional(sources_));
}

}  // namespace tarvesko::project
