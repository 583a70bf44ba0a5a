// SPDX-License-Identifier: MIT
#include "files/private_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// The temporary folder of the programs is a scratch folder, never the machine's.
class LeftPrivateFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* before = std::getenv("TMPDIR");
        if (before) before_ = before;
        ::setenv("TMPDIR", place_.c_str(), 1);
        fs::create_directory(place_);
        fs::create_directory(outside_);
        writeFile(outside_ / "keep", "kept");
    }
    void TearDown() override {
        if (before_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", before_.c_str(), 1);
    }

    // A child that makes a private folder with a file in it, tells its path and waits; the child
    // and the folder.
    std::pair<pid_t, fs::path> childWithFolder() {
        int told[2];
        if (::pipe(told) != 0) return {};
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(told[0]);
            installTemporaryFileCleanup();
            const PrivateFolder folder("tarvesko-document");
            writeFile(fs::path(folder.path()) / "content.xml", std::string(100000, 'x'));
            ::symlink(outside_.c_str(), (folder.path() + "/link").c_str());
            const std::string path = folder.path() + "\n";
            if (::write(told[1], path.data(), path.size()) < 0) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(told[1]);
        std::string path;
        char c;
        while (::read(told[0], &c, 1) == 1 && c != '\n') path += c;
        ::close(told[0]);
        return {child, path};
    }

    static int killAndWait(pid_t child, int signal) {
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    testsupport::ScratchFolder scratch_;
    const fs::path place_ = scratch_.path() / "tmp";
    const fs::path outside_ = scratch_.path() / "outside";
    std::string before_;
};

TEST_F(LeftPrivateFolders, TheNameTellsItsMaker) {
    const std::pair<std::string, long> names[] = {
        {"tarvesko-document-1234-abcdefghij01", 1234},
        {"tarvesko-xlsx-7-000000000000", 7},
        {"tarvesko-two-words-99-abcdefghij01", 99},
        {"tarvesko-document-XXXXXX", 0},  // an earlier version's, whose maker is unknown
        {"tarvesko-document-1234-ABCDEFGHIJ01", 0},
        {"tarvesko-document-1234-abcdefghij0", 0},
        {"tarvesko-document-1234-abcdefghij012", 0},
        {"tarvesko-document-01234-abcdefghij01", 0},
        {"tarvesko-document--abcdefghij01", 0},
        {"tarvesko-1234-abcdefghij01", 0},
        {"tarvesko-document-99999999999-abcdefghij01", 0},
        {"Tarvesko-document-1234-abcdefghij01", 0},
        {"other-document-1234-abcdefghij01", 0},
        {"tarvesko-Document-1234-abcdefghij01", 0},
    };
    for (const auto& [name, maker] : names) EXPECT_EQ(makerOfPrivateFolder(name), maker) << name;
    const PrivateFolder own("tarvesko-test");
    EXPECT_EQ(makerOfPrivateFolder(fs::path(own.path()).filename().string()), ::getpid());
    EXPECT_EQ(fs::path(own.path()).parent_path(), place_);
    EXPECT_EQ(fs::status(own.path()).permissions(), fs::perms::owner_all);
}

// SIGTERM takes the folder with it; after SIGKILL the next start sweeps it, its files and the link
// in it, never what the link leads to. A folder whose maker still runs stays.
TEST_F(LeftPrivateFolders, AKilledMakersFolderIsSweptALiveOnesStays) {
    const auto [terminated, gone] = childWithFolder();
    ASSERT_TRUE(fs::is_directory(gone));
    const int status = killAndWait(terminated, SIGTERM);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_FALSE(fs::exists(gone));

    const auto [killed, left] = childWithFolder();
    const auto [running, used] = childWithFolder();
    ASSERT_TRUE(fs::is_directory(left));
    killAndWait(killed, SIGKILL);
    ASSERT_TRUE(fs::is_directory(left)) << "SIGKILL leaves it";
    sweepLeftPrivateFolders();
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(fs::path(used) / "content.xml")) << "its maker runs";
    EXPECT_EQ(readFile(outside_ / "keep"), "kept");
    killAndWait(running, SIGKILL);
    sweepLeftPrivateFolders();
    EXPECT_TRUE(fs::is_empty(place_));
}

// What is swept is told by the lock, not by the process id, which another process may have
// taken since; without a lock file (a maker killed before it made one), by the process id alone.
// Nothing but a folder of the name pattern, this user's own, is ever touched, nor anything
// through a link.
TEST_F(LeftPrivateFolders, OnlyUnlockedFoldersOfOursGoAndNoLinkIsFollowed) {
    const std::string ended = std::to_string(endedProcess());
    const std::string running = std::to_string(::getppid());
    const auto folder = [&](const std::string& id, const std::string& random) {
        const fs::path path = place_ / ("tarvesko-document-" + id + "-" + random);
        fs::create_directory(path);
        writeFile(path / "part", "x");
        return path;
    };
    // Its lock free: the id's process is another program now.
    const fs::path reused = folder(running, "aaaaaaaaaaaa");
    writeFile(reused / std::string(PrivateFolder::kLockName), "");
    // Its lock held by a program that runs.
    const fs::path held = folder(ended, "bbbbbbbbbbbb");
    writeFile(held / std::string(PrivateFolder::kLockName), "");
    const int holder =
        ::open((held / std::string(PrivateFolder::kLockName)).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const fs::path noLockEnded = folder(ended, "cccccccccccc");
    const fs::path noLockRunning = folder(running, "dddddddddddd");
    // A link of the pattern leads to a folder with a lock file that nobody holds.
    fs::create_directory(outside_ / "linked");
    writeFile(outside_ / "linked" / std::string(PrivateFolder::kLockName), "");
    const fs::path link = place_ / ("tarvesko-document-" + ended + "-eeeeeeeeeeee");
    fs::create_directory_symlink(outside_ / "linked", link);
    // A lock file that is a link, to a file nobody holds.
    const fs::path linkedLock = folder(ended, "ffffffffffff");
    fs::create_symlink(outside_ / "keep", linkedLock / std::string(PrivateFolder::kLockName));
    // Inside a swept folder, a link to a folder and a folder of its own.
    fs::create_directory_symlink(outside_, noLockEnded / "to-outside");
    fs::create_directory(noLockEnded / "inner");
    writeFile(noLockEnded / "inner" / "file", "x");
    // Not of the pattern (an earlier version's name, whose maker is unknown), or no folder.
    fs::create_directory(place_ / "tarvesko-document-Ab12Cd");
    writeFile(place_ / ("tarvesko-document-" + ended + "-gggggggggggg"), "a file");

    sweepLeftPrivateFolders();
    EXPECT_FALSE(fs::exists(reused));
    EXPECT_TRUE(fs::exists(held / "part"));
    EXPECT_FALSE(fs::exists(noLockEnded));
    EXPECT_TRUE(fs::exists(noLockRunning / "part"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(outside_ / "linked" / std::string(PrivateFolder::kLockName)));
    EXPECT_TRUE(fs::exists(linkedLock / "part")) << "its lock file is a link";
    EXPECT_EQ(readFile(outside_ / "keep"), "kept");
    EXPECT_TRUE(fs::exists(place_ / "tarvesko-document-Ab12Cd"));
    EXPECT_TRUE(fs::exists(place_ / ("tarvesko-document-" + ended + "-gggggggggggg")));
    ::close(holder);
}

// A folder of the pattern that another user owns stays, whatever its lock (root only can make
// one for another user).
TEST_F(LeftPrivateFolders, AnotherUsersFolderStays) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root gives a folder to another user";
    const fs::path theirs =
        place_ / ("tarvesko-document-" + std::to_string(endedProcess()) + "-hhhhhhhhhhhh");
    fs::create_directory(theirs);
    writeFile(theirs / std::string(PrivateFolder::kLockName), "");
    ASSERT_EQ(::chown(theirs.c_str(), 4321, 4321), 0);
    sweepLeftPrivateFolders();
    EXPECT_TRUE(fs::exists(theirs / std::string(PrivateFolder::kLockName)));
}

}  // namespace
}  // namespace tarvesko
