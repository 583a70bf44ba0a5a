// SPDX-License-Identifier: MIT
// The main program, tarvesko, as a process on Qt's offscreen platform with a home, runtime and
// temporary folder of the test's own: the socket it makes for its report viewer (and the folder
// it made for it) goes with the program when a signal that can be caught ends it, and what a
// killed copy left is swept by the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_signals.h"
#include "tests/support/scratch_folder.h"
#include "viewer/stale_sockets.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The sockets in and under `folder` whose names carry `pid` (any pid when 0).
std::vector<fs::path> socketsOf(const fs::path& folder, long pid = 0) {
    std::vector<fs::path> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const long carried = viewer::pidOfSocketName(it->path().filename().string());
        if (carried > 0 && (pid == 0 || carried == pid) && it->is_socket(error))
            found.push_back(it->path());
    }
    return found;
}

// The processes `pid` started, as the kernel lists them.
std::vector<long> childrenOf(long pid) {
    std::vector<long> children;
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream list(task.path() / "children");
        for (long child; list >> child;) children.push_back(child);
    }
    return children;
}

class MainProgramSocket : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The viewers and their browser helpers, orphaned with their main program, become this
        // process's children, so that the test ends them and no process of it outlives it.
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    }
    void SetUp() override {
        for (const fs::path& folder : {home_, runtime_, temporary_}) fs::create_directory(folder);
        fs::permissions(runtime_, fs::perms::owner_all);
    }
    void TearDown() override { endChildren(); }

    // Starts tarvesko, with the signals at their defaults whatever the test runner set. Without
    // `runtimeFolder` its socket goes into a folder of its own in the temporary folder.
    pid_t start(bool runtimeFolder) {
        std::vector<std::string> environment = {
            "HOME=" + home_.string(),
            "XDG_CONFIG_HOME=" + (home_ / ".config").string(),
            "XDG_DATA_HOME=" + (home_ / ".local/share").string(),
            "XDG_CACHE_HOME=" + (home_ / ".cache").string(),
            "TMPDIR=" + temporary_.string(),
            "QT_QPA_PLATFORM=offscreen",
            "LC_ALL=C.UTF-8",
            "PATH=/usr/bin:/bin"};
        if (runtimeFolder) environment.push_back("XDG_RUNTIME_DIR=" + runtime_.string());
        std::vector<char*> envp;
        for (std::string& line : environment) envp.push_back(line.data());
        envp.push_back(nullptr);
        std::string program = TARVESKO_MAIN_PROGRAM;
        char* argv[] = {program.data(), nullptr};
        const pid_t child = ::fork();
        if (child != 0) return child;
        testsupport::defaultSignals();
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }

    // Waits until the program listens at its socket and has started its viewer: the socket.
    fs::path waitForSocket(pid_t program) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            std::vector<fs::path> sockets = socketsOf(scratch_.path(), program);
            if (!sockets.empty() && !childrenOf(program).empty()) return sockets.front();
            int status = 0;
            if (::waitpid(program, &status, WNOHANG) == program) {
                ADD_FAILURE() << "the program ended with status " << status;
                return {};
            }
            std::this_thread::sleep_for(20ms);
        }
        ADD_FAILURE() << "no socket within 30 s";
        return {};
    }

    static int waitFor(pid_t child) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    }

    // Reaps every child left (viewers end with their connection); what is left after 20 s is
    // killed.
    static void endChildren() {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        for (;;) {
            int status = 0;
            const pid_t done = ::waitpid(-1, &status, WNOHANG);
            if (done < 0) return;  // none left
            if (done > 0) continue;
            if (std::chrono::steady_clock::now() > deadline) {
                for (long child : childrenOf(::getpid())) ::kill(pid_t(child), SIGKILL);
            }
            std::this_thread::sleep_for(20ms);
        }
    }

    testsupport::ScratchFolder scratch_;
    const fs::path home_ = scratch_.path() / "home", runtime_ = scratch_.path() / "run",
                   temporary_ = scratch_.path() / "tmp";
};

TEST_F(MainProgramSocket, GoesWithTheProgramEndedBySignal) {
    for (const bool runtimeFolder : {true, false})
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(std::string(runtimeFolder ? "runtime folder, " : "own folder, ") +
                         ::strsignal(signal));
            const pid_t program = start(runtimeFolder);
            const fs::path socket = waitForSocket(program);
            ASSERT_FALSE(socket.empty());
            EXPECT_EQ(socket.parent_path() == runtime_, runtimeFolder) << socket;
            ASSERT_EQ(::kill(program, signal), 0);
            const int status = waitFor(program);
            // Ended by the signal, as it would have been without the cleanup.
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), signal);
            EXPECT_EQ(socketsOf(scratch_.path()), std::vector<fs::path>());
            if (!runtimeFolder) {
                EXPECT_FALSE(fs::exists(socket.parent_path())) << "its own folder";
            }
            EXPECT_TRUE(fs::exists(runtime_)) << "the runtime folder is not its own";
            endChildren();
        }
}

// SIGKILL leaves the socket (and its folder); the next copy's start removes them, and leaves
// the socket of a copy still running.
TEST_F(MainProgramSocket, KilledCopysSocketIsSweptAtTheNextStart) {
    for (const bool runtimeFolder : {true, false}) {
        SCOPED_TRACE(runtimeFolder ? "runtime folder" : "own folder");
        const pid_t running = start(runtimeFolder);
        const fs::path runningSocket = waitForSocket(running);
        const pid_t killed = start(runtimeFolder);
        const fs::path left = waitForSocket(killed);
        ASSERT_FALSE(left.empty());
        ASSERT_EQ(::kill(killed, SIGKILL), 0);
        waitFor(killed);
        ASSERT_TRUE(fs::is_socket(left));

        const pid_t next = start(runtimeFolder);
        ASSERT_FALSE(waitForSocket(next).empty());
        EXPECT_FALSE(fs::exists(fs::symlink_status(left)));
        if (!runtimeFolder) {
            EXPECT_FALSE(fs::exists(left.parent_path())) << "its own folder";
        }
        EXPECT_TRUE(fs::is_socket(runningSocket));
        for (const pid_t program : {running, next}) {
            ::kill(program, SIGTERM);
            waitFor(program);
        }
        EXPECT_EQ(socketsOf(scratch_.path()), std::vector<fs::path>());
        endChildren();
    }
}

}  // namespace
}  // namespace tarvesko
