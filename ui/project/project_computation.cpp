// SPDX-License-Identifier: MIT
#include "ui/project/project_computation.h"

#include <filesystem>
#include <system_error>

#include "project/plant_summary.h"
#include "project/report_file_names.h"
#include "project/source_report.h"

namespace tarvesko {

// The project and the indices are taken by value, so the thread reads its own copy and later edits
// in the window do not reach it. `sources` holds positions in project.sources; they are not
// range-checked.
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

// The stop flag is looked at between sources, so the wait can last as long as the source in hand
// and its report. The join is required: destroying a joinable std::thread ends the program.
ProjectComputation::~ProjectComputation() {
    stop_.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
}

ProjectComputation::Outcome ProjectComputation::take() {
    // Called early, this waits for the whole computation, as it does not set the stop flag. The
    // outcome is moved out, so it can be taken once.
    if (thread_.joinable()) thread_.join();
    return std::move(outcome_);
}

void ProjectComputation::run() {
    bool folderReady = true;
    if (reports_) {
        std::error_code error;
        // The error_code overloads report failure without throwing; an exception that left the
        // thread would end the program. When the folder cannot be had, the sources are still
        // computed, only without files.
        std::filesystem::create_directories(reports_->folder, error);
        folderReady = !error && std::filesystem::is_directory(reports_->folder, error);
        if (!folderReady) outcome_.unwritten.push_back(reports_->folder);
    }
    for (std::size_t index : sources_) {
        if (stop_.load(std::memory_order_relaxed)) break;
        const project::Source& source = project_.sources[index];
        project::SourceOutcome computed = project::computeSource(source, decimalSeparator_);
        if (reports_ && folderReady) {
            // File names go by position in the project, not in sources_: for sources_ {2, 5} these
            // are fileNames[2] and fileNames[5].
            const std::string path =
                (std::filesystem::path(reports_->folder) / reports_->fileNames[index]).string();
            if (!project::writeSourceReport(path, source, computed, reports_->footer))
                outcome_.unwritten.push_back(path);
        }
        outcome_.sources.emplace_back(index, std::move(computed));
        done_.fetch_add(1, std::memory_order_relaxed);
    }
    // The summary needs every source: a stopped run, or one over 3 of 5 sources, writes none.
    if (reports_ && folderReady && outcome_.sources.size() == project_.sources.size())
        writeSummary();
    // Stays last: the release store publishes outcome_ to a thread that sees the flag through an
    // acquire load.
    finished_.store(true, std::memory_order_release);
}

void ProjectComputation::writeSummary() {
    project::PlantOutcome plant;
    plant.sources.resize(project_.sources.size());
    // Outcomes lie in the order computed and are put back at their project positions. They are
    // copied, since take() still has to hand them over.
    for (const auto& [index, source] : outcome_.sources) plant.sources[index] = source;
    plant.gross = project::plantGross(plant.sources);
    const std::filesystem::path folder(reports_->folder);
    const std::string workbook = (folder / project::kSummaryWorkbookName).string();
    const std::string table = (folder / project::kSummaryCsvName).string();
    std::string message;
    if (!project::writeSummaryWorkbook(workbook, project_, plant, message))
        outcome_.unwritten.push_back(workbook);
    if (!project::writeSummaryCsv(table, project_, plant, message))
        outcome_.unwritten.push_back(table);
}

}  // namespace tarvesko
