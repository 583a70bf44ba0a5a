// SPDX-License-Identifier: MIT
// The one worker of the window's jobs: its steps and its end as the window reads them, and a
// stop asked for when it goes.
#include "project/session/background_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "background_test_support.h"

namespace tarvesko::project {
namespace {

using testsupport::waitFor;

TEST(BackgroundJob, CountsItsStepsAndTellsItsEnd) {
    int left = 0;
    BackgroundJob job;
    EXPECT_FALSE(job.finished());
    job.start([&] {
        for (int i = 0; i < 5; ++i) job.stepDone();
        left = 42;
    });
    ASSERT_TRUE(waitFor(job));
    EXPECT_EQ(job.done(), 5u);
    EXPECT_EQ(left, 42);  // what the job left is there once finished
    job.wait();
}

TEST(BackgroundJob, GoingAwayAsksTheJobToStopAndWaitsForIt) {
    std::atomic<bool> started{false};
    bool ended = false;
    {
        auto job = std::make_unique<BackgroundJob>();
        BackgroundJob& running = *job;
        running.start([&] {
            started.store(true);
            while (!running.stopRequested()) running.stepDone();
            ended = true;
        });
        while (!started.load()) std::this_thread::yield();
        EXPECT_FALSE(job->finished());
        job.reset();
    }
    EXPECT_TRUE(ended);
}

TEST(BackgroundJob, ANeverStartedJobGoesQuietly) {
    BackgroundJob job;
    job.wait();
    EXPECT_FALSE(job.finished());
    EXPECT_EQ(job.done(), 0u);
}

}  // namespace
}  // namespace tarvesko::project
