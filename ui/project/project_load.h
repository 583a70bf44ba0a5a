// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "project/project_file.h"

namespace tarvesko {

// Opens and loads a project file on a thread of its own, so that no file — a large one, one on
// a slow disk, one another program holds locked — keeps the window from answering. Plain C++:
// the window watches finished() and then takes the outcome.
class ProjectLoad {
  public:
    struct Outcome {
        // The open file with its contents, or no file and `message` saying why not; with a file,
        // `message` says why it is read-only, if it is.
        std::unique_ptr<project::ProjectFile> file;
        std::optional<project::Project> project;
        std::string message;
    };

    ProjectLoad(std::string path, project::OpenIntent intent);
    // Waits for the thread: an open cannot be stopped halfway, and it ends within the file's
    // own time limits.
    ~ProjectLoad();
    ProjectLoad(const ProjectLoad&) = delete;
    ProjectLoad& operator=(const ProjectLoad&) = delete;

    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // The thread the file was opened and read on.
    std::thread::id worker() const { return worker_; }
    // Once finished. Empties the load.
    Outcome take();

  private:
    void run(std::string path, project::OpenIntent intent);

    Outcome outcome_;
    std::thread::id worker_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

}  // namespace tarvesko
