// SPDX-License-Identifier: MIT
// The project file against other programs: one that holds it open for changes, and one killed
// with SIGKILL at random moments while it saves.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "project/file/project_file.h"
#include "tests/project/project_file_writer.h"
#include "tests/support/scratch_folder.h"

// posix_spawn takes the child's environment as an argument, and POSIX leaves it to the program to
// declare this variable. Passing it gives the writer the same environment as the test.
extern char** environ;

namespace tarvesko::project {
namespace {

namespace fs = std::filesystem;
using testsupport::differenceOf;
using testsupport::ScratchFolder;

// The writer program, started with its standard output on a pipe of ours.
class Writer {
  public:
    // If the pipe or the start fails, pid_ stays or becomes -1 and opened() returns false, so the
    // tests need to check only that.
    Writer(const char* mode, const std::string& path) {
        int ends[2];
        // Close-on-exec keeps the writer from inheriting the pipe's own descriptors; the copy made
        // for its standard output does not carry the flag.
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        char* const arguments[] = {const_cast<char*>(TARVESKO_PROJECT_FILE_WRITER),
                                   const_cast<char*>(mode), const_cast<char*>(path.c_str()),
                                   nullptr};
        if (::posix_spawn(&pid_, TARVESKO_PROJECT_FILE_WRITER, &actions, nullptr, arguments,
                          environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        // Our writing end has just been closed. If it stayed open, a writer that died early would
        // not show as the end of the pipe, and opened() would wait out its whole time.
        output_ = ends[0];
    }
    // Killing comes first and also waits for the child, so a test that ends early leaves no
    // running writer and no zombie.
    ~Writer() {
        kill();
        if (output_ >= 0) ::close(output_);
    }
    // A copy would kill the same process and close the same descriptor twice.
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Whether it said it has the file open, within a few seconds.
    bool opened() {
        // If the writer ends without a word, poll returns because the pipe was hung up, read gives
        // 0 bytes, and the answer is false without the full 5 seconds.
        pollfd ready = {output_, POLLIN, 0};
        // Exactly the five bytes of "open\n" with no terminating zero, hence the explicit length
        // in the comparison.
        char line[5] = {};
        return pid_ > 0 && ::poll(&ready, 1, 5000) == 1 && ::read(output_, line, 5) == 5 &&
               std::string(line, 5) == "open\n";
    }
    // Kills it with SIGKILL and waits for it; true when it was still running.
    bool kill() {
        // Makes a second call harmless, such as the destructor's after a test has already killed
        // the writer.
        if (pid_ <= 0) return false;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Once waited for, the number may go to another process, so it must not be signalled
        // again.
        pid_ = -1;
        // A writer that ended by itself remains a zombie until waitpid, and its status then shows
        // its own exit and not the signal, which gives false.
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

  private:
    pid_t pid_ = -1;
    int output_ = -1;
};

// The holder must have reported the file open before the reader tries it, or the reader could get
// it for changes. The system drops the locks of a dead process, so the next opening must succeed
// with no message, even while the reader is still open.
TEST(ProjectFileProcesses, AKilledWritersLockBlocksNobody) {
    ScratchFolder scratch;
    const std::string path = (scratch.path() / "plant.tarvesko").string();
    Writer holder("hold", path);
    ASSERT_TRUE(holder.opened());

    const OpenOutcome reader = openProjectFile(path, OpenIntent::OpenExisting);
    ASSERT_TRUE(reader.file) << reader.message;
    EXPECT_TRUE(reader.file->readOnly());
    EXPECT_NE(reader.message.find("другой программой"), std::string::npos) << reader.message;

    EXPECT_TRUE(holder.kill());
    const OpenOutcome writer = openProjectFile(path, OpenIntent::OpenExisting);
    ASSERT_TRUE(writer.file) << writer.message;
    EXPECT_FALSE(writer.file->readOnly());
    EXPECT_EQ(writer.message, "");
}

// Which of the writer's two projects `project` is: 'A', 'B', or '?' with what differs.
std::string stateOf(const Project& project, const Project& a, const Project& b) {
    // One letter stands for a whole project, so callers test for a length of 1 and print the
    // longer text otherwise. Ids are left out of the comparison.
    if (differenceOf(a, project, false).empty()) return "A";
    if (differenceOf(b, project, false).empty()) return "B";
    return "? against A: " + differenceOf(a, project, false) +
           "; against B: " + differenceOf(b, project, false);
}

// Each round starts a writer, kills it after a random delay and reads what is left. Any mixture of
// the two projects fails; the next round goes on from the file as the kill left it.
TEST(ProjectFileProcesses, AWriterKilledAtAnyMomentLeavesOneWholeProjectOrTheOther) {
    ScratchFolder scratch;
    const std::string path = (scratch.path() / "plant.tarvesko").string();
    const Project a = testsupport::writerStateA(), b = testsupport::writerStateB();
    {
        Project first = a;
        std::string message;
        // Closed at the end of this block, so the first writer can open the file for changes.
        const OpenOutcome created = openProjectFile(path, OpenIntent::CreateIfMissing);
        ASSERT_TRUE(created.file && created.file->save(first, message))
            << created.message << message;
    }

    // A fixed seed repeats the same delays in each run, though where in a save a kill lands still
    // depends on the machine.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    int kills = 0, leftJournals = 0, readsDuringSaves = 0;
    std::map<std::string, int> seen;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Writer writer("save-loop", path);
        ASSERT_TRUE(writer.opened());
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        // Every fourth round, so 25 of the 100 also read beside a living writer.
        if (round % 4 == 0) {
            // A reader in the middle of the saves: it waits for a commit, never fails.
            const OpenOutcome reader = openProjectFile(path, OpenIntent::OpenExisting);
            ASSERT_TRUE(reader.file) << reader.message;
            // The writer still holds the file for changes at this point.
            EXPECT_TRUE(reader.file->readOnly());
            std::string message;
            const std::optional<Project> read = reader.file->load(message);
            ASSERT_TRUE(read) << message;
            EXPECT_EQ(stateOf(*read, a, b).size(), 1u) << stateOf(*read, a, b);
            ++readsDuringSaves;
        }
        ASSERT_TRUE(writer.kill()) << "the writer ended by itself";
        ++kills;
        // Must be counted before the next opening: a journal left by a killed save is rolled back
        // by whoever opens the file next, and then it is gone.
        leftJournals += fs::exists(path + "-journal");

        const OpenOutcome opened = openProjectFile(path, OpenIntent::OpenExisting);
        ASSERT_TRUE(opened.file) << opened.message;
        // The killed writer's lock must not outlive it.
        EXPECT_FALSE(opened.file->readOnly());
        std::string message;
        const std::optional<Project> read = opened.file->load(message);
        ASSERT_TRUE(read) << message;
        const std::string state = stateOf(*read, a, b);
        ASSERT_EQ(state.size(), 1u) << state;
        ++seen[state];
    }
    std::printf("%d kills, %d left a save unfinished; found A %d, B %d times; %d reads meanwhile\n",
                kills, leftJournals, seen["A"], seen["B"], readsDuringSaves);
    // Without a kill inside a save the rounds would pass and prove nothing about recovery, so this
    // checks the test itself.
    EXPECT_GT(leftJournals, 0) << "no kill came in the middle of a save";
    EXPECT_GT(seen["B"], 0) << "the writer never saved";
}

// The same trial for saves of a change, where only some rows are rewritten: a torn one would mix
// old and new rows. The file must hold all of A or all of C.
TEST(ProjectFileProcesses, AWriterOfChangesKilledAtAnyMomentLeavesOneWholeProjectOrTheOther) {
    ScratchFolder scratch;
    const std::string path = (scratch.path() / "plant.tarvesko").string();
    const Project a = testsupport::writerStateA(), c = testsupport::writerStateC();
    {
        Project first = a;
        std::string message;
        const OpenOutcome created = openProjectFile(path, OpenIntent::CreateIfMissing);
        ASSERT_TRUE(created.file && created.file->save(first, message))
            << created.message << message;
    }
    std::mt19937 random(20241226);
    // Up to 80 milliseconds, so kills can land in different steps of the writer's loop.
    std::uniform_int_distribution<int> delayUs(0, 80000);
    int leftJournals = 0;
    std::map<std::string, int> seen;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Writer writer("change-loop", path);
        ASSERT_TRUE(writer.opened());
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_TRUE(writer.kill()) << "the writer ended by itself";
        // Adds 1 when the journal is there, and again before the opening that would roll it back.
        leftJournals += fs::exists(path + "-journal");

        const OpenOutcome opened = openProjectFile(path, OpenIntent::OpenExisting);
        ASSERT_TRUE(opened.file) << opened.message;
        std::string message;
        const std::optional<Project> read = opened.file->load(message);
        ASSERT_TRUE(read) << message;
        // What the killed writer left is where the next one goes on from; C is told as "B".
        const std::string state = stateOf(*read, a, c);
        ASSERT_EQ(state.size(), 1u) << state;
        ++seen[state];
    }
    std::printf("%d left a change unfinished; found A %d, C %d times\n", leftJournals, seen["A"],
                seen["B"]);
    // As above, the trial counts only if at least one kill interrupted a change and at least one
    // change was completed.
    EXPECT_GT(leftJournals, 0) << "no kill came in the middle of a change";
    EXPECT_GT(seen["B"], 0) << "the writer never changed the file";
}

}  // namespace
}  // namespace tarvesko::project
