// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>

namespace tarvesko::project {

// One job on a thread of its own while the window goes on: the open of a project, the
// computation of its sources, the summary's export. The job counts its steps and asks whether
// to stop; the window's timer reads done() and, once finished(), takes what the job left.
// Plain C++.
class BackgroundJob {
  public:
    BackgroundJob() = default;
    // Asks the job to stop and waits for it: what it writes is never left half done, and
    // nothing it uses goes away under it. An owner keeps its job as its last member, so that
    // the job ends before the rest of the owner goes.
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Runs `job` on the thread; once, after everything it reads is in place.
    void start(std::function<void()> job);
    // Waits for the job to end; what it left may be taken then.
    void wait();

    // For the job.
    bool stopRequested() const { return stop_.load(std::memory_order_relaxed); }
    void stepDone() { done_.fetch_add(1, std::memory_order_relaxed); }

    // For the window.
    std::size_t done() const { return done_.load(std::memory_order_relaxed); }
    bool finished() const { return finished_.load(std::memory_order_acquire); }

  private:
    std::atomic<std::size_t> done_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

}  // namespace tarvesko::project
