// SPDX-License-Identifier: MIT
#include "ui/project/project_computation.h"

#include <filesystem>
#include <system_error>

#include "project/source_report.h"

namespace tarvesko {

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
    if (thread_.joinable()) thread_.join();
    return std::move(outcome_);
}

void ProjectComputation::run() {
    bool folderReady = true;
    if (reports_) {
        std::error_code error;
        std::filesystem::create_directories(reports_->folder, error);
        folderReady = !error && std::filesystem::is_directory(reports_->folder, error);
        if (!folderReady) outcome_.unwritten.push_back(reports_->folder);
    }
    for (std::size_t index : sources_) {
        if (stop_.load(std::memory_order_relaxed)) break;
        const project::Source& source = project_.sources[index];
        project::SourceOutcome computed = project::computeSource(source, decimalSeparator_);
        if (reports_ && folderReady) {
            const std::string path =
                (std::filesystem::path(reports_->folder) / reports_->fileNames[index]).string();
            if (!project::writeSourceReport(path, source, computed, reports_->footer))
                outcome_.unwritten.push_back(path);
        }
        outcome_.sources.emplace_back(index, std::move(computed));
        done_.fetch_add(1, std::memory_order_relaxed);
    }
    finished_.store(true, std::memory_order_release);
}

}  // namespace tarvesko
