// SPDX-License-Identifier: MIT
#include "files/removed_on_signal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "files/file_replace.h"
#include "files/private_folder.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using testsupport::writeFile;

// In a child process, which the signal ends: the handler of installTemporaryFileCleanup, the
// paths kept by `keep` and then `signal`. The child's wait status.
template <typename Keep>
int statusOfChildEndedBy(int signal, Keep keep) {
    const pid_t child = ::fork();
    if (child == 0) {
        installTemporaryFileCleanup();
        std::vector<RemovedOnSignal> kept = keep();
        ::raise(signal);
        ::_exit(0);  // not reached while the signal ends the process
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

class RemovedOnSignalTest : public ::testing::TestWithParam<int> {
  protected:
    testsupport::ScratchFolder scratch_;
    const fs::path folder_ = scratch_.path() / "own";
    const fs::path file_ = folder_ / "file";
};

// A file and the folder made for it go, files first; the process still ends by the signal.
TEST_P(RemovedOnSignalTest, FileAndItsFolderGo) {
    fs::create_directory(folder_);
    writeFile(file_, "");
    const int status = statusOfChildEndedBy(GetParam(), [&] {
        std::vector<RemovedOnSignal> kept;
        kept.emplace_back(folder_.string(), RemovedOnSignal::Kind::Folder);
        kept.emplace_back(file_.string(), RemovedOnSignal::Kind::File);
        return kept;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), GetParam());
    EXPECT_FALSE(fs::exists(folder_));
}

INSTANTIATE_TEST_SUITE_P(Signals, RemovedOnSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT    ? "SIGINT"
                                                : info.param == SIGTERM ? "SIGTERM"
                                                                        : "SIGHUP");
                         });

// A folder of the program's own scratch files goes with every file in it, however many (more
// than one reading of the folder holds); a link in it goes as a link, what it names stays.
TEST(RemovedOnSignal, AnOwnFolderGoesWithItsFiles) {
    testsupport::ScratchFolder scratch;
    const fs::path folder = scratch.path() / "scratch", outside = scratch.path() / "outside";
    fs::create_directory(folder);
    writeFile(outside, "kept");
    for (int i = 0; i < 300; ++i)
        writeFile(folder / ("part-" + std::to_string(i) + std::string(40, 'x')), "");
    fs::create_symlink(outside, folder / "link");
    const int status = statusOfChildEndedBy(SIGTERM, [&] {
        std::vector<RemovedOnSignal> kept;
        kept.emplace_back(folder.string(), RemovedOnSignal::Kind::OwnFolder);
        return kept;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(outside));
}

// A plant's scratch files (its document's parts, the workbook's) go when the run is stopped.
TEST(RemovedOnSignal, APrivateFolderGoesWithItsFiles) {
    testsupport::ScratchFolder scratch;
    const int status = statusOfChildEndedBy(SIGINT, [&] {
        ::setenv("TMPDIR", scratch.path().c_str(), 1);
        auto* folder = new PrivateFolder("tarvesko-test");  // left for the signal
        writeFile(fs::path(folder->path()) / "content.xml", "<a/>");
        return std::vector<RemovedOnSignal>();
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

TEST(RemovedOnSignal, WhatWasGivenBackOrIsNotEmptyStays) {
    testsupport::ScratchFolder scratch;
    const fs::path folder = scratch.path() / "own", other = folder / "other",
                   given = scratch.path() / "given", kept = folder / "kept";
    fs::create_directory(folder);
    for (const fs::path& file : {other, given, kept}) writeFile(file, "");
    const int status = statusOfChildEndedBy(SIGTERM, [&] {
        std::vector<RemovedOnSignal> paths;
        paths.emplace_back(folder.string(), RemovedOnSignal::Kind::Folder);
        paths.emplace_back(kept.string(), RemovedOnSignal::Kind::File);
        RemovedOnSignal(given.string(), RemovedOnSignal::Kind::File).release();
        // Given back by its destructor: its slot is taken again by the next one.
        { const RemovedOnSignal gone(given.string(), RemovedOnSignal::Kind::File); }
        return paths;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_TRUE(fs::exists(other)) << "a file nobody kept";
    EXPECT_TRUE(fs::exists(folder)) << "a folder that is not empty";
    EXPECT_TRUE(fs::exists(given));
}

TEST(RemovedOnSignal, RoomForAFewPathsOfUpToPathMax) {
    std::vector<RemovedOnSignal> kept;
    for (int i = 0; i < 16; ++i) {
        kept.emplace_back("/nonexistent/" + std::to_string(i), RemovedOnSignal::Kind::File);
        EXPECT_TRUE(kept.back().armed()) << i;
    }
    EXPECT_FALSE(RemovedOnSignal("/nonexistent/17", RemovedOnSignal::Kind::File).armed());
    kept.pop_back();
    EXPECT_TRUE(RemovedOnSignal("/nonexistent/9", RemovedOnSignal::Kind::File).armed());
    kept.clear();
    EXPECT_FALSE(RemovedOnSignal("", RemovedOnSignal::Kind::File).armed());
    EXPECT_FALSE(RemovedOnSignal(std::string(PATH_MAX, 'a'), RemovedOnSignal::Kind::File).armed());
    EXPECT_TRUE(
        RemovedOnSignal(std::string(PATH_MAX - 1, 'a'), RemovedOnSignal::Kind::File).armed());
    EXPECT_FALSE(RemovedOnSignal(std::string("a\0b", 3), RemovedOnSignal::Kind::File).armed());
    // Moved, the slot goes with the object.
    RemovedOnSignal first("/nonexistent/a", RemovedOnSignal::Kind::File);
    RemovedOnSignal second = std::move(first);
    EXPECT_FALSE(first.armed());
    EXPECT_TRUE(second.armed());
}

}  // namespace
}  // namespace tarvesko
