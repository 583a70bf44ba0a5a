// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "project/file/project_file.h"
#include "project/session/background_job.h"

namespace tarvesko::project {

// Opens and loads a project file on a thread of its own, so that no file — a large one, one on
// a slow disk, one another program holds locked — keeps the window from answering; no Qt:
// the window watches finished() and then takes the outcome.
class ProjectLoad {
  public:
    struct Outcome {
        // The open file with its contents, or no file and `message` saying why not; with a file,
        // `message` says why it is read-only, if it is.
        std::unique_ptr<ProjectFile> file;
        std::optional<Project> project;
        std::string message;
    };

    ProjectLoad(std::string path, OpenIntent intent);
    // Waits for the thread (the job's own end): an open cannot be stopped halfway, and it ends
    // within the file's own time limits.
    ~ProjectLoad() = default;
    ProjectLoad(const ProjectLoad&) = delete;
    ProjectLoad& operator=(const ProjectLoad&) = delete;

    bool finished() const { return job_.finished(); }
    // The thread the file was opened and read on.
    std::thread::id worker() const { return worker_; }
    // Once finished. Empties the load.
    Outcome take();

  private:
    void run(std::string path, OpenIntent intent);

    Outcome outcome_;
    std::thread::id worker_;
    BackgroundJob job_;  // last: it ends before the rest goes
};

}  // namespace tarvesko::project
