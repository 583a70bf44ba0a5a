// SPDX-License-Identifier: MIT
#include "project/outputs/task_threads.h"

#include <algorithm>

namespace tarvesko::project {

TaskThreads::TaskThreads(std::size_t threads, std::size_t most, std::size_t batch)
    : most_(most), batch_(std::max<std::size_t>(1, most == 0 ? batch : std::min(batch, most))) {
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
    bool wake = false;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        taken_.wait(lock, [this] { return most_ == 0 || tasks_.size() < most_; });
        tasks_.push_back(std::move(task));
        wake = tasks_.size() >= batch_ || waiting_ > 0 || hurried_;
    }
    // One task: one thread to take it, once there is a batch. The others sleep on.
    if (wake) given_.notify_one();
}

void TaskThreads::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (tasks_.empty() && busy_ == 0) return;
    // The tasks short of a batch are taken all the same.
    ++waiting_;
    given_.notify_all();
    done_.wait(lock, [this] { return tasks_.empty() && busy_ == 0; });
    --waiting_;
}

void TaskThreads::hurry() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (tasks_.empty()) return;
        hurried_ = true;
    }
    given_.notify_one();
}

void TaskThreads::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // A thread that has work takes the tasks waiting until there are none; one without
        // sleeps until a batch of them waits.
        if (tasks_.empty())
            given_.wait(lock, [this] {
                return ending_ || tasks_.size() >= batch_ ||
                       ((waiting_ > 0 || hurried_) && !tasks_.empty());
            });
        // Every task given is done, even when the threads are ending.
        if (tasks_.empty()) return;
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        // Those hurried are all taken: the next wait for a batch again.
        hurried_ = hurried_ && !tasks_.empty();
        ++busy_;
        lock.unlock();
        // Room for one more task, when the tasks waiting are bounded.
        if (most_ != 0) taken_.notify_one();
        task();
        task = nullptr;  // what it holds goes with it, before wait() may return
        lock.lock();
        if (--busy_ == 0 && tasks_.empty()) done_.notify_all();
    }
}

}  // namespace tarvesko::project
