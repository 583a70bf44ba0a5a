// SPDX-License-Identifier: MIT
// The threads that carry a plant's sources: every task given done once, in order on one thread,
// with the givers held back and woken again when the tasks waiting are bounded.
#include "project/outputs/task_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvesko {
namespace {

using Threads = project::TaskThreads;

// One thread, with and without a bound, taking the tasks one by one or a batch at a time: the
// tasks are done in the order given, and wait() returns once the last is done, a batch short or
// not. With a bound of one, the giver waits for nearly every task and must be woken for each; a
// batch larger than the bound is no more than the bound, or the giver would wait for ever.
TEST(TaskThreads, OneThreadDoesTheTasksInOrder) {
    constexpr int kTasks = 2001;  // not a whole number of batches
    const struct {
        std::size_t most, batch;
    } cases[] = {{0, 1}, {1, 1}, {3, 1}, {32, 8}, {2, 8}, {0, 5}};
    for (const auto& c : cases) {
        std::vector<int> done;
        Threads threads(1, c.most, c.batch);
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < kTasks; ++i) threads.give([&done, i] { done.push_back(i); });
            threads.wait();
            ASSERT_EQ(done.size(), std::size_t{kTasks}) << c.most << " " << c.batch;
            for (int i = 0; i < kTasks; ++i) ASSERT_EQ(done[i], i) << c.most << " " << c.batch;
            done.clear();
        }
    }
}

// A caller about to wait for a task short of a batch hurries the threads, which take it and
// those before it; the tasks given after them wait for a batch again, and then for the end.
TEST(TaskThreads, AHurriedTaskShortOfABatchIsTaken) {
    std::atomic<int> done{0};
    {
        Threads threads(3, 0, 4);
        for (int round = 1; round <= 50; ++round) {
            std::promise<void> last;
            std::future<void> taken = last.get_future();
            threads.give([&done] { ++done; });
            threads.give([&done, &last] {
                ++done;
                last.set_value();
            });
            threads.hurry();
            taken.wait();
            EXPECT_GE(done.load(), 2 * round);
        }
        threads.give([&done] { ++done; });
    }
    EXPECT_EQ(done.load(), 101);
}

// A batch short of full is done when the threads end, as every task given is.
TEST(TaskThreads, TheEndDoesWhatIsShortOfABatch) {
    int done = 0;
    {
        Threads threads(1, 32, 8);
        for (int i = 0; i < 3; ++i) threads.give([&done] { ++done; });
    }
    EXPECT_EQ(done, 3);
}

// Many threads: each task is done exactly once, whether wait() or the end of the threads comes
// after it, and a thread that finds nothing to do sleeps until it is given a task.
TEST(TaskThreads, ManyThreadsDoEachTaskOnce) {
    constexpr int kTasks = 5000;
    for (const bool waited : {true, false}) {
        std::vector<std::atomic<int>> times(kTasks);
        {
            Threads threads(6, 4);
            for (int i = 0; i < kTasks; ++i) threads.give([&times, i] { ++times[i]; });
            if (waited) {
                threads.wait();
                for (int i = 0; i < kTasks; ++i) ASSERT_EQ(times[i].load(), 1) << i;
            }
        }
        for (int i = 0; i < kTasks; ++i) ASSERT_EQ(times[i].load(), 1) << i;
    }
}

// Several givers at once into a bounded queue: none is left waiting for room that came.
TEST(TaskThreads, SeveralGiversAreWokenForRoom) {
    std::atomic<int> done{0};
    {
        Threads threads(2, 1);
        std::vector<std::thread> givers;
        for (int g = 0; g < 4; ++g)
            givers.emplace_back([&threads, &done] {
                for (int i = 0; i < 1000; ++i) threads.give([&done] { ++done; });
            });
        for (std::thread& giver : givers) giver.join();
        threads.wait();
        EXPECT_EQ(done.load(), 4000);
    }
}

// wait() on threads given nothing, or given nothing since the last wait(), returns at once.
TEST(TaskThreads, WaitWithNothingGivenReturns) {
    Threads threads(3);
    threads.wait();
    threads.give([] {});
    threads.wait();
    threads.wait();
}

}  // namespace
}  // namespace tarvesko
