// SPDX-License-Identifier: MIT
#include "project/session/background_job.h"

#include <utility>

namespace tarvesko::project {

BackgroundJob::~BackgroundJob() {
    stop_.store(true, std::memory_order_relaxed);
    wait();
}

void BackgroundJob::start(std::function<void()> job) {
    thread_ = std::thread([this, job = std::move(job)] {
        job();
        // Release: whatever the job left is seen by the thread that reads finished().
        finished_.store(true, std::memory_order_release);
    });
}

void BackgroundJob::wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace tarvesko::project
