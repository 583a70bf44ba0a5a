// SPDX-License-Identifier: MIT
#include "viewer/stale_sockets.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/scratch_folder.h"

namespace tarvesko::viewer {
namespace {

namespace fs = std::filesystem;

// Checks how socket names carry a process id, and which files the sweep removes and which it
// leaves. The fixture makes a runtime folder and a temporary folder inside a scratch folder,
// together with the id of a process that has ended. Tests put real Unix sockets into these
// folders, under the id of the ended process or of the test itself. They then call sweep() and
// compare the number it returns and the files left on disk. The sweep takes both folders as
// arguments, so it works on the scratch ones.
constexpr const char* kRandom = "0123456789abcdef";

// The process id of a process that has ended, so that no process of that id runs.
long endedProcess() {
    // The child leaves through _exit(), so it runs none of the exit handlers and flushes none of
    // the output buffers it copied from the test process.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    // Until it is waited for, an ended child stays as a zombie and its id still counts as taken.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A socket file at `path`: left behind as a killed program leaves it, or still listening (its
// descriptor, to be closed by the caller).
int bindSocket(const fs::path& path, bool listening) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    // Strictly shorter, because memcpy() below brings no terminating zero: the one that ends the
    // name comes from the zeroed address.
    EXPECT_LT(name.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.c_str(), name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // bind() creates the file, and closing the descriptor does not remove it. That is how a stale
    // socket comes about here.
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << name;
    // With a backlog a connection to the path can be made although the test never accepts one.
    if (listening) {
        EXPECT_EQ(::listen(fd, 1), 0);
        return fd;
    }
    ::close(fd);
    return -1;
}

// Looks at the entry itself, so a link to a socket does not count as a socket, and a missing file
// gives false.
bool isSocket(const fs::path& path) { return fs::is_socket(fs::symlink_status(path)); }

TEST(SocketNames, CarryTheProcessId) {
    EXPECT_EQ(socketName(4242, kRandom), "tarvesko-viewer-4242-0123456789abcdef");
    EXPECT_EQ(pidOfSocketName("tarvesko-viewer-4242-0123456789abcdef"), 4242);
    // The greatest 32-bit signed number is still an id; the list below has the number one above
    // it, which is not.
    EXPECT_EQ(pidOfSocketName("tarvesko-viewer-2147483647-0123456789abcdef"), 2147483647);
    // 0 stands for "not such a name". The names fail by 15 or 17 digits at the end, capitals, a
    // letter beyond f, an id that is zero, missing, signed, too large or led by a zero, or a wrong
    // prefix or separator.
    for (const char* other :
         {"tarvesko-viewer-4242-0123456789abcde", "tarvesko-viewer-4242-0123456789abcdef0",
          "tarvesko-viewer-4242-0123456789ABCDEF", "tarvesko-viewer-0-0123456789abcdef",
          "tarvesko-viewer-04242-0123456789abcdef", "tarvesko-viewer--0123456789abcdef",
          "tarvesko-viewer-+42-0123456789abcdef", "tarvesko-viewer-2147483648-0123456789abcdef",
          "tarvesko-viewer-99999999999999999999-0123456789abcdef", "tarvesko-4242-0123456789abcdef",
          "tarvesko-viewer-4242_0123456789abcdef", "tarvesko-viewer-4242-0123456789abcdeg", ""})
        EXPECT_EQ(pidOfSocketName(other), 0) << other;
}

TEST(SocketNames, OwnFolders) {
    // Exactly six letters or digits follow the prefix: five, seven, a dash or a dot among them are
    // refused.
    EXPECT_TRUE(isOwnFolderName("tarvesko-aB3xYz"));
    for (const char* other : {"tarvesko-aB3xY", "tarvesko-aB3xYz0", "tarvesko-aB3-Yz",
                              "tarvesko-faults-aB3xYz", "Tarvesko-aB3xYz", "tarvesko-aB3x.z"})
        EXPECT_FALSE(isOwnFolderName(other)) << other;
}

class StaleSockets : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(runtime_);
        fs::create_directory(temporary_);
        // Set explicitly, since the mode of a new folder depends on the umask and a folder open to
        // others is not swept.
        fs::permissions(runtime_, fs::perms::owner_all);
    }
    // The random part is fixed, so one folder and one id give one path. A second name for the same
    // id needs other digits.
    fs::path socketOf(const fs::path& folder, long pid) const {
        return folder / socketName(pid, kRandom);
    }
    fs::path ownFolder(const char* name, fs::perms perms = fs::perms::owner_all) const {
        const fs::path folder = temporary_ / name;
        fs::create_directory(folder);
        fs::permissions(folder, perms);
        return folder;
    }
    int sweep() const { return sweepStaleSockets(runtime_.string(), temporary_.string()); }

    // Declared before the two paths, which are initialised from it.
    testsupport::ScratchFolder scratch_;
    const fs::path runtime_ = scratch_.path() / "run", temporary_ = scratch_.path() / "tmp";
    const long dead_ = endedProcess();
};

TEST_F(StaleSockets, OnlyADeadProgramsSocketGoesFromTheRuntimeFolder) {
    // The live socket carries the test's own id, so it has to stay although nothing listens on it.
    const fs::path stale = socketOf(runtime_, dead_), live = socketOf(runtime_, ::getpid());
    bindSocket(stale, false);
    bindSocket(live, false);
    // Its number is free here, but something listens: a program of another PID namespace.
    const fs::path listening = runtime_ / socketName(dead_, "fedcba9876543210");
    const int listener = bindSocket(listening, true);
    const fs::path otherName = runtime_ / ("other-" + std::to_string(dead_));
    bindSocket(otherName, false);
    // The name is right and the process has ended, but this is a regular file.
    const fs::path notASocket = runtime_ / socketName(dead_, "00000000000000ff");
    testsupport::writeFile(notASocket, "");
    // A link by the name of a stale socket, to another stale socket elsewhere.
    const fs::path elsewhere = scratch_.path() / "elsewhere";
    bindSocket(elsewhere, false);
    const fs::path link = runtime_ / socketName(dead_, "aaaaaaaaaaaaaaaa");
    fs::create_symlink(elsewhere, link);

    // Of the six entries in the folder only `stale` meets every condition.
    EXPECT_EQ(sweep(), 1);
    EXPECT_FALSE(fs::exists(fs::symlink_status(stale)));
    EXPECT_TRUE(isSocket(live));
    EXPECT_TRUE(isSocket(listening));
    EXPECT_TRUE(isSocket(otherName));
    EXPECT_TRUE(fs::is_regular_file(notASocket));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(isSocket(elsewhere));
    ::close(listener);
}

TEST_F(StaleSockets, ARuntimeFolderOthersMayEnterIsNotSwept) {
    const fs::path stale = socketOf(runtime_, dead_);
    bindSocket(stale, false);
    // Mode 0750. The socket is of the kind the test above sees removed, so the folder's mode alone
    // makes the difference.
    fs::permissions(runtime_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(sweep(), 0);
    EXPECT_TRUE(isSocket(stale));
    // Nor none at all.
    EXPECT_EQ(sweepStaleSockets("", temporary_.string()), 0);
    // A folder that does not exist gives 0, not a failure.
    EXPECT_EQ(sweepStaleSockets((scratch_.path() / "missing").string(), ""), 0);
}

TEST_F(StaleSockets, TheProgramsOwnFoldersInTheTemporaryFolder) {
    // Emptied by the sweep: gone with its socket.
    const fs::path emptied = ownFolder("tarvesko-Ab12Cd");
    bindSocket(socketOf(emptied, dead_), false);
    // Holding something else as well: the socket goes, the folder stays.
    const fs::path holding = ownFolder("tarvesko-Ef34Gh");
    bindSocket(socketOf(holding, dead_), false);
    testsupport::writeFile(holding / "note", "");
    // A running copy's.
    const fs::path running = ownFolder("tarvesko-Ij56Kl");
    bindSocket(socketOf(running, ::getpid()), false);
    // Not of the program's naming, or not private: not looked into.
    const fs::path otherName = ownFolder("tarvesko-faults-Mn78Op");
    bindSocket(socketOf(otherName, dead_), false);
    // Mode 0701: the right to enter, without reading, is enough to make the folder not private.
    const fs::path open =
        ownFolder("tarvesko-Qr90St", fs::perms::owner_all | fs::perms::others_exec);
    bindSocket(socketOf(open, dead_), false);
    // The program never puts its socket straight into the temporary folder.
    bindSocket(socketOf(temporary_, dead_), false);

    // The sockets of `emptied` and `holding`. Removing the emptied folder itself does not add to
    // the count.
    EXPECT_EQ(sweep(), 2);
    EXPECT_FALSE(fs::exists(emptied));
    EXPECT_FALSE(fs::exists(fs::symlink_status(socketOf(holding, dead_))));
    EXPECT_TRUE(fs::is_regular_file(holding / "note"));
    EXPECT_TRUE(isSocket(socketOf(running, ::getpid())));
    EXPECT_TRUE(isSocket(socketOf(otherName, dead_)));
    EXPECT_TRUE(isSocket(socketOf(open, dead_)));
    EXPECT_TRUE(isSocket(socketOf(temporary_, dead_)));
    // A second sweep finds nothing more.
    EXPECT_EQ(sweep(), 0);
}

TEST_F(StaleSockets, AnOwnFolderThatIsALinkIsNotFollowed) {
    const fs::path target = scratch_.path() / "target";
    fs::create_directory(target);
    // The target is private, the link's name fits and the socket is stale, so only the link can be
    // what keeps the sweep out.
    fs::permissions(target, fs::perms::owner_all);
    bindSocket(socketOf(target, dead_), false);
    fs::create_directory_symlink(target, temporary_ / "tarvesko-Uv12Wx");
    EXPECT_EQ(sweep(), 0);
    EXPECT_TRUE(isSocket(socketOf(target, dead_)));
    EXPECT_TRUE(fs::is_symlink(temporary_ / "tarvesko-Uv12Wx"));
}

}  // namespace
}  // namespace tarvesko::viewer
