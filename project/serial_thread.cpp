// SPDX-License-Identifier: MIT
#include "project/serial_thread.h"

namespace tarvesko::project {

// Runs queued tasks one at a time on a single worker thread. give() appends to tasks_, and run()
// takes from the front and calls the task without holding mutex_, so more can be given meanwhile.
// One condition variable serves givers, waiters and the worker, hence notify_all.
SerialThread::SerialThread(std::size_t most) : most_(most), thread_([this] { run(); }) {}

SerialThread::~SerialThread() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SerialThread::give(std::function<void()> task) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return most_ == 0 || tasks_.size() < most_; });
        tasks_.push_back(std::move(task));
    }
    changed_.notify_all();
}

void SerialThread::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

void SerialThread::run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
            // Every task given is done, even when the thread is ending.
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
            // Set under the same lock as the pop, so that wait() cannot see an empty queue while
            // the task taken is still to run.
            busy_ = true;
        }
        changed_.notify_all();
        task();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            busy_ = false;
        }
        changed_.notify_all();
    }
}

}  // namespace tarvesko::project
