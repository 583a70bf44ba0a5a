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
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void TaskThreads::give(std::function<void()> task) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return most_ == 0 || tasks_.size() < most_; });
        tasks_.push_back(std::move(task));
    }
    changed_.notify_all();
}

void TaskThreads::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return tasks_.empty() && busy_ == 0; });
}

void TaskThreads::run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
            // Every task given is done, even when the threads are ending.
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
            ++busy_;
        }
        changed_.notify_all();
        task();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            --busy_;
        }
        changed_.notify_all();
    }
}

}  // namespace tarvesko::project
