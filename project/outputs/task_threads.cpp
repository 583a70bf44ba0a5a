// SPDX-License-Identifier: MIT
#include "project/outputs/task_threads.h"

namespace tarvesko::project {

TaskThreads::TaskThreads(std::size_t threads, std::size_t most) : most_(most) {
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

TaskThreads::~TaskThreads() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    given_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void TaskThreads::give(std::function<void()> task) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        taken_.wait(lock, [this] { return most_ == 0 || tasks_.size() < most_; });
        tasks_.push_back(std::move(task));
    }
    // One task: one thread to take it. The others sleep on.
    given_.notify_one();
}

void TaskThreads::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return tasks_.empty() && busy_ == 0; });
}

void TaskThreads::run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            given_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
            // Every task given is done, even when the threads are ending.
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
            ++busy_;
        }
        // Room for one more task, when the tasks waiting are bounded.
        if (most_ != 0) taken_.notify_one();
        task();
        bool idle = false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            idle = --busy_ == 0 && tasks_.empty();
        }
        if (idle) done_.notify_all();
    }
}

}  // namespace tarvesko::project
