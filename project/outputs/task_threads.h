// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvesko::project {

// Tasks taken in the order given by threads of their own: with one thread, done one after the
// other (a file of the plant written while the next sources are made, a report put in place
// while the next is computed); with several, side by side (the sources made ready).
class TaskThreads {
  public:
    // give() waits while `most` tasks wait to be taken (0: it never waits). A thread with nothing
    // to do sleeps until `batch` tasks wait (at most `most`), or wait() or the end asks for them,
    // and then takes them all before it sleeps again: tasks too small to be worth a thread's
    // wakening each are done a batch at a time.
    explicit TaskThreads(std::size_t threads = 1, std::size_t most = 0, std::size_t batch = 1);
    // Every task given is done, then the threads end.
    ~TaskThreads();
    TaskThreads(const TaskThreads&) = delete;
    TaskThreads& operator=(const TaskThreads&) = delete;

    void give(std::function<void()> task);
    // Returns once every task given so far is done.
    void wait();
    // The tasks waiting, short of a batch or not, are taken: for a caller about to wait for one
    // of them.
    void hurry();

  private:
    void run();

    std::size_t most_;
    std::size_t batch_;
    std::mutex mutex_;
    // Each waits for one thing, so that a change wakes only those it concerns: a task given wakes
    // one thread, a task taken one giver, and the last task done whoever waits for them all.
    std::condition_variable given_;  // a task to take, or the end
    std::condition_variable taken_;  // room for a task (with `most`)
    std::condition_variable done_;   // every task done
    std::deque<std::function<void()>> tasks_;
    std::size_t busy_ = 0;
    std::size_t waiting_ = 0;  // callers of wait(), for whom no batch is waited for
    bool hurried_ = false;     // hurry(): the tasks waiting are taken without a batch
    bool ending_ = false;
    std::vector<std::thread> threads_;  // last: they start once the rest is in place
};

}  // namespace tarvesko::project
