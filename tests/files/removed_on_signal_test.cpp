// SPDX-License-Identifier: MIT
#include "files/removed_on_signal.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "files/file_replace.h"
#include "files/output_folder.h"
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
    for (int i = 0; i < RemovedOnSignal::kRoom; ++i) {
        kept.emplace_back("/nonexistent/" + std::to_string(i), RemovedOnSignal::Kind::File);
        EXPECT_TRUE(kept.back().armed()) << i;
    }
    EXPECT_FALSE(RemovedOnSignal("/nonexistent/last", RemovedOnSignal::Kind::File).armed());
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

// A module linked as the window "Предприятие" is, with the file library inside it and all of it
// hidden, keeps its paths in the program's registry: the program's handler removes a file and a
// private folder the module kept, and a temporary file the module is writing.
TEST(RemovedOnSignal, WhatAModuleKeepsGoesByTheProgramsHandler) {
    testsupport::ScratchFolder scratch;
    const fs::path file = scratch.path() / "kept-by-module", reports = scratch.path() / "reports",
                   temporary = scratch.path() / "tmp";
    fs::create_directory(reports);
    fs::create_directory(temporary);
    writeFile(file, "");
    const int status = statusOfChildEndedBy(SIGTERM, [&] {
        ::setenv("TMPDIR", temporary.c_str(), 1);
        void* module = ::dlopen(TARVESKO_SIGNAL_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
        using Keep = bool (*)(const char*, const char*);
        const auto keep =
            module ? reinterpret_cast<Keep>(::dlsym(module, "tarvesko_test_keep")) : nullptr;
        if (!keep || !keep(file.c_str(), reports.c_str())) ::_exit(3);
        return std::vector<RemovedOnSignal>();
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "the module did not load or keep: " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::is_empty(temporary)) << "the module's private folder";
    EXPECT_TRUE(fs::is_empty(reports)) << "the module's temporary file";
}

// Threads that write files side by side (a plant's reports and summaries) while SIGTERM ends the
// process: whatever moment the signal falls on, no temporary file is left, whole or not, and what
// is in place is whole. A thread that would make a temporary file after the handler began makes
// none; one making it meanwhile is waited for.
TEST(RemovedOnSignal, WritersOnOtherThreadsLeaveNoTemporaryFile) {
    testsupport::ScratchFolder scratch;
    const fs::path folder = scratch.path() / "reports";
    fs::create_directory(folder);
    const std::string bytes(20000, 'r');
    std::mt19937 random(20260103);
    std::uniform_int_distribution<int> delay(1000, 20000);
    int killed = 0;
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        if (child == 0) {
            installTemporaryFileCleanup();
            const OutputFolder reports(folder.string());
            std::vector<std::thread> writers;
            for (int t = 0; t < 4; ++t)
                writers.emplace_back([&reports, &bytes, t] {
                    for (;;) {
                        const std::string name = "file-" + std::to_string(t);
                        if (t % 2 == 0) {
                            reports.put(name + ".htm", bytes);
                        } else {
                            std::unique_ptr<OwnFileWriter> writer =
                                reports.startFile(name + ".csv");
                            writer->write(bytes);
                            writer->finish();
                        }
                    }
                });
            for (;;) ::pause();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGTERM);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        ++killed;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".tarvesko-"), std::string::npos)
                << "round " << round << ": " << name;
            if (name.rfind("file-", 0) == 0) {
                EXPECT_EQ(fs::file_size(entry.path()), bytes.size()) << name;
            }
        }
    }
    EXPECT_EQ(killed, 40);
}

}  // namespace
}  // namespace tarvesko
