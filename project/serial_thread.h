// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tarvesko::project {

// Tasks done one after the other in the order given, on a thread of its own: a file of the plant
// that is written while the next sources are made, a report put in place while the next is
// computed.
class SerialThread {
  public:
    // give() waits while `most` tasks wait to be done (0: it never waits).
    explicit SerialThread(std::size_t most = 0);
    // Every task given is done, then the thread ends.
    ~SerialThread();
    SerialThread(const SerialThread&) = delete;
    SerialThread& operator=(const SerialThread&) = delete;

    void give(std::function<void()> task);
    // Returns once every task given so far is done.
    void wait();

  private:
    void run();

    std::size_t most_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    bool busy_ = false;
    bool ending_ = false;
    std::thread thread_;  // last: it starts once the rest is in place
};

}  // namespace tarvesko::project
