// SPDX-License-Identifier: MIT
#include "project/project_computation.h"

#include "project/plant_summary.h"
#include "project/report_file_names.h"
#include "project/source_report.h"

namespace tarvesko {

// Computes the chosen sources on a thread of its own and, when reports are wanted, writes each
// report as its source is done and the summary at the end. The constructor starts run(), which
// fills outcome_; take() moves it out only after joining, so it needs no lock. The destructor asks
// run() to stop before its next source, then waits.
ProjectComputation::ProjectComputation(project::Project project, std::vector<std::size_t> sources,
                                       char decimalSeparator, std::optional<Reports> reports)
    : project_(std::move(project)),
      sources_(std::move(sources)),
      decimalSeparator_(decimalSeparator),
      reports_(std::move(reports)) {
    outcome_.sources.reserve(sources_.size());
    // Last: everything the thread reads is in place.
    thread_ = std::thread([this] { run(); });
}

ProjectComputation::~ProjectComputation() {
    stop_.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
}

ProjectComputation::Outcome ProjectComputation::take() {
    // Waits for the whole run without asking it to stop.
    if (thread_.joinable()) thread_.join();
    return std::move(outcome_);
}

void ProjectComputation::run() {
    std::optional<OutputFolder> folder;
    if (reports_) {
        folder.emplace(reports_->folder);
        if (!folder->isOpen()) {
            // A folder that does not open ends only the writing; the sources are still computed.
            outcome_.folderProblem = folder->problem();
            outcome_.unwritten.push_back(reports_->folder);
        }
    }
    const bool folderReady = folder && folder->isOpen();
    for (std::size_t index : sources_) {
        if (stop_.load(std::memory_order_relaxed)) break;
        const project::Source& source = project_.sources[index];
        project::SourceOutcome computed = project::computeSource(source, decimalSeparator_);
        if (folderReady) {
            const std::string& name = reports_->fileNames[index];
            if (!project::writeSourceReport(*folder, name, source, computed, reports_->footer))
                outcome_.unwritten.push_back(folder->pathOf(name));
        }
        outcome_.sources.emplace_back(index, std::move(computed));
        done_.fetch_add(1, std::memory_order_relaxed);
    }
    // The summary needs an outcome for every source: with 3 of 5 chosen, or after a stop, it is
    // left out.
    if (folderReady && outcome_.sources.size() == project_.sources.size()) writeSummary(*folder);
    // Release order: a thread that reads true with acquire also sees the finished outcome_.
    finished_.store(true, std::memory_order_release);
}

void ProjectComputation::writeSummary(const OutputFolder& folder) {
    project::PlantOutcome plant;
    plant.sources.resize(project_.sources.size());
    // Outcomes lie in the order computed; the index puts each back in its source's place, which
    // the summary's pairing relies on. They are copied, as take() still hands out outcome_.
    for (const auto& [index, source] : outcome_.sources) plant.sources[index] = source;
    plant.gross = project::plantGross(plant.sources);
    std::string message;
    if (!project::writeSummaryWorkbook(folder, project_, plant, message))
        outcome_.unwritten.push_back(folder.pathOf(project::kSummaryWorkbookName));
    if (!project::writeSummaryCsv(folder, project_, plant, message))
        outcome_.unwritten.push_back(folder.pathOf(project::kSummaryCsvName));
}

}  // namespace tarvesko
