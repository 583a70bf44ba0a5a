// SPDX-License-Identifier: MIT
#include "project/session/project_load.h"

#include <utility>

namespace tarvesko::project {

// Opens and reads a project file on the job's thread, collecting file, project and message in
// outcome_, which take() moves out after joining.
ProjectLoad::ProjectLoad(std::string path, OpenIntent intent) {
    job_.start([this, path = std::move(path), intent]() mutable { run(std::move(path), intent); });
}

void ProjectLoad::run(std::string path, OpenIntent intent) {
    worker_ = std::this_thread::get_id();
    OpenOutcome opened = openProjectFile(path, intent);
    outcome_.message = std::move(opened.message);
    if (opened.file) {
        std::string message;
        // The load has its own message, so the one from opening survives a successful load and is
        // replaced only on failure.
        outcome_.project = opened.file->load(message);
        if (outcome_.project)
            outcome_.file = std::move(opened.file);
        else
            outcome_.message = std::move(message);
    }
}

ProjectLoad::Outcome ProjectLoad::take() {
    job_.wait();
    return std::move(outcome_);
}

}  // namespace tarvesko::project
