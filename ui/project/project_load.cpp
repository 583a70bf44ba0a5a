// SPDX-License-Identifier: MIT
#include "ui/project/project_load.h"

#include <utility>

namespace tarvesko {

// The thread starts inside the initializer list, which is sound only because thread_ is declared
// last: the outcome and the flag it writes already exist.
ProjectLoad::ProjectLoad(std::string path, project::OpenIntent intent)
    : thread_([this, path = std::move(path), intent]() mutable { run(std::move(path), intent); }) {}

ProjectLoad::~ProjectLoad() {
    if (thread_.joinable()) thread_.join();
}

void ProjectLoad::run(std::string path, project::OpenIntent intent) {
    worker_ = std::this_thread::get_id();
    project::OpenOutcome opened = project::openProjectFile(path, intent);
    outcome_.message = std::move(opened.message);
    if (opened.file) {
        std::string message;
        // A file that opens but does not load counts as not opened: only the loading message is
        // passed on, and outcome_.file stays empty.
        outcome_.project = opened.file->load(message);
        if (outcome_.project)
            outcome_.file = std::move(opened.file);
        else
            outcome_.message = std::move(message);
    }
    finished_.store(true, std::memory_order_release);
}

ProjectLoad::Outcome ProjectLoad::take() {
    if (thread_.joinable()) thread_.join();
    return std::move(outcome_);
}

}  // namespace tarvesko
