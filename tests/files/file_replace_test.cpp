// SPDX-License-Identifier: MIT
#include "files/file_replace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using testsupport::entriesOf;
using testsupport::FolderSnapshot;
using testsupport::modeOf;
using testsupport::readFile;
using testsupport::writeFile;

// `entries` with the entry `name` a regular file of `content`, with the mode and owner of `like`.
FolderSnapshot withFile(FolderSnapshot entries, const std::string& name, const std::string& content,
                        const struct stat& like) {
    testsupport::ScratchFolder other;
    const fs::path copy = other.path() / "x";
    writeFile(copy, content);
    EXPECT_EQ(::chmod(copy.c_str(), like.st_mode & 07777), 0);
    if (::geteuid() == 0) {
        EXPECT_EQ(::chown(copy.c_str(), like.st_uid, like.st_gid), 0);
    }
    entries[name] = entriesOf(other.path()).at("x");
    return entries;
}

// The process id of a process that has ended, so that no process of that id runs.
pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Runs `replaceFileContents` in a child process, so that a write that would wait forever fails
// the test instead of holding it: the child's result, or nothing when it took over 10 seconds.
std::optional<bool> replaceWithin10s(const std::string& path, const std::string& bytes) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(replaceFileContents(path, bytes) ? 0 : 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

// From now on fchmod and fchmodat fail in this process with `error`, as they do on a file system
// that keeps no modes (vfat gives EPERM, others ENOSYS or ENOTSUP): the kernel's own answer
// to the calls, by a seccomp filter, which no later call can take back.
bool modesRefused(int error) {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmod, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmodat, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (unsigned(error) & SECCOMP_RET_DATA)),
    };
    sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

class FileReplace : public ::testing::Test {
  protected:
    static std::string contents(const fs::path& path) { return testsupport::readFile(path); }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {}));
    }

    testsupport::ScratchFolder scratch_;
    const fs::path& folder_ = scratch_.path();
};

TEST_F(FileReplace, CreatesAndReplaces) {
    const fs::path target = folder_ / "tarvesko.htm";
    ASSERT_TRUE(replaceFileContents(target.string(), "first\r\n"));
    EXPECT_EQ(contents(target), "first\r\n");
    ASSERT_TRUE(replaceFileContents(target.string(), "second"));
    EXPECT_EQ(contents(target), "second");
    EXPECT_EQ(entries(), 1u);  // no temporary file stays behind
}

TEST_F(FileReplace, FailuresKeepThePreviousReportAndLeaveNothingBehind) {
    const fs::path target = folder_ / "tarvesko.htm";
    ASSERT_TRUE(replaceFileContents(target.string(), "previous"));
    fs::create_directory(folder_ / "folder.htm");
    const std::string failing[] = {
        (folder_ / "missing" / "tarvesko.htm").string(),        // no such folder
        (folder_ / "folder.htm").string(),                      // the path is a folder
        (folder_ / "tarvesko.htm" / "x.htm").string(),          // a file where a folder should be
        (folder_ / (std::string(300, 'a') + ".htm")).string(),  // name too long
        folder_.string() + "/",                                 // no file name at all
    };
    for (const std::string& path : failing) EXPECT_FALSE(replaceFileContents(path, "new")) << path;
    EXPECT_EQ(contents(target), "previous");
    EXPECT_EQ(entries(), 2u);
    EXPECT_TRUE(fs::is_empty(folder_ / "folder.htm"));
}

// The replacement takes the replaced file's mode, whatever it was: a private report stays
// private, a read-only one read-only.
TEST_F(FileReplace, KeepsTheModeOfTheReplacedFile) {
    const fs::path target = folder_ / "tarvesko.htm";
    for (mode_t mode : {0600, 0000, 0444, 0640, 0755, 0666}) {
        writeFile(target, "previous");
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        ASSERT_TRUE(replaceFileContents(target.string(), "new")) << std::oct << mode;
        EXPECT_EQ(modeOf(target), mode) << std::oct << mode;
        ASSERT_EQ(::chmod(target.c_str(), 0600), 0);  // readable again, for any user
        EXPECT_EQ(contents(target), "new");
        EXPECT_EQ(entries(), 1u);
    }
}

// Where the file system keeps no modes, a report is still replaced (with the mode it gives every
// file); any other failure of fchmod still leaves the previous report.
TEST_F(FileReplace, AFileSystemWithoutModesStillTakesTheReport) {
    const fs::path target = folder_ / "tarvesko.htm";
    const std::pair<int, bool> cases[] = {
        {ENOSYS, true}, {EPERM, true}, {ENOTSUP, true}, {EIO, false}, {EROFS, false}};
    for (const auto& [error, replaced] : cases) {
        writeFile(target, "previous");
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            if (!modesRefused(error)) ::_exit(2);
            // The filter is in place: the very call the replacement makes fails so.
            const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || ::fchmod(fd, 0600) == 0 || errno != error) ::_exit(3);
            ::close(fd);
            ::_exit(replaceFileContents(target.string(), "new") ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no seccomp filters here";
        ASSERT_NE(WEXITSTATUS(status), 3) << strerror(error);
        EXPECT_EQ(WEXITSTATUS(status), replaced ? 0 : 1) << strerror(error);
        EXPECT_EQ(contents(target), replaced ? "new" : "previous") << strerror(error);
        EXPECT_EQ(entries(), 1u) << strerror(error);
    }
}

TEST_F(FileReplace, ANewFileFollowsTheUmask) {
    const fs::path target = folder_ / "tarvesko.htm";
    const std::pair<mode_t, mode_t> cases[] = {{022, 0644}, {077, 0600}, {027, 0640}, {0, 0666}};
    for (const auto& [umask, mode] : cases) {
        fs::remove(target);
        const mode_t before = ::umask(umask);
        const bool written = replaceFileContents(target.string(), "new");
        ::umask(before);
        ASSERT_TRUE(written);
        EXPECT_EQ(modeOf(target), mode) << std::oct << umask;
    }
}

TEST_F(FileReplace, KeepsTheOwnerAndGroupOfTheReplacedFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    const fs::path target = folder_ / "tarvesko.htm";
    writeFile(target, "previous");
    ASSERT_EQ(::chown(target.c_str(), 12345, 54321), 0);
    ASSERT_EQ(::chmod(target.c_str(), 02750), 0);  // the set-group-id bit survives the chown
    ASSERT_TRUE(replaceFileContents(target.string(), "new"));
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 12345u);
    EXPECT_EQ(status.st_gid, 54321u);
    EXPECT_EQ(status.st_mode & 07777, 02750u);
}

// A link at the report path leads to the file that is replaced; the links stay as they were,
// and the file is replaced in its own folder.
struct LinkCase {
    const char* name;
    std::vector<const char*> folders;
    // Link and its text; "@" at the start of a text stands for the scratch folder.
    std::vector<std::pair<const char*, std::string>> links;
    std::string reportPath;
    std::string finalTarget;  // empty: the report is refused
    bool targetExists;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class ReportLink : public testing::TestWithParam<LinkCase> {};

TEST_P(ReportLink, LeadsToTheFileThatIsReplaced) {
    const LinkCase& c = GetParam();
    testsupport::ScratchFolder scratch;
    const fs::path folder = scratch.path();
    for (const char* f : c.folders) fs::create_directories(folder / f);
    for (const auto& [link, text] : c.links)
        fs::create_symlink(text[0] == '@' ? folder.string() + text.substr(1) : text, folder / link);
    // The file the new report must be like: the one it replaces, or one made the usual way.
    testsupport::ScratchFolder usual;
    const fs::path like = c.targetExists ? folder / c.finalTarget : usual.path() / "new";
    writeFile(like, "previous");
    if (c.targetExists) {
        ASSERT_EQ(::chmod(like.c_str(), 0604), 0);
    }
    struct stat likeStatus {};
    ASSERT_EQ(::lstat(like.c_str(), &likeStatus), 0);
    const FolderSnapshot before = entriesOf(folder);
    const bool written = replaceFileContents((folder / c.reportPath).string(), "new");
    if (c.finalTarget.empty()) {
        EXPECT_FALSE(written);
        EXPECT_EQ(entriesOf(folder), before);
        return;
    }
    ASSERT_TRUE(written);
    EXPECT_EQ(entriesOf(folder), withFile(before, c.finalTarget, "new", likeStatus));
}

const LinkCase kLinkCases[] = {
    {"RelativeLink",
     {"reports"},
     {{"tarvesko.htm", "reports/r.htm"}},
     "tarvesko.htm",
     "reports/r.htm",
     true},
    {"AbsoluteLink",
     {"reports"},
     {{"tarvesko.htm", "@/reports/r.htm"}},
     "tarvesko.htm",
     "reports/r.htm",
     true},
    {"ChainOfLinks",
     {"reports", "final"},
     {{"tarvesko.htm", "a.htm"}, {"a.htm", "@/reports/b.htm"}, {"reports/b.htm", "../final/r.htm"}},
     "tarvesko.htm",
     "final/r.htm",
     true},
    // "dir/.." is the folder above the one "dir" leads to, not the scratch folder.
    {"RelativeLinkInALinkedFolder",
     {"deep/real"},
     {{"dir", "deep/real"}, {"deep/real/tarvesko.htm", "../r.htm"}},
     "dir/tarvesko.htm",
     "deep/r.htm",
     true},
    {"LinkToNothingYet",
     {"reports"},
     {{"tarvesko.htm", "reports/new.htm"}},
     "tarvesko.htm",
     "reports/new.htm",
     false},
    {"LinkLoop",
     {},
     {{"tarvesko.htm", "b.htm"}, {"b.htm", "tarvesko.htm"}},
     "tarvesko.htm",
     "",
     false},
    {"LinkToAFolder", {"reports"}, {{"tarvesko.htm", "reports"}}, "tarvesko.htm", "", false},
    {"LinkIntoAMissingFolder", {}, {{"tarvesko.htm", "missing/r.htm"}}, "tarvesko.htm", "", false},
    {"LinkEndingInASlash", {}, {{"tarvesko.htm", "r.htm/"}}, "tarvesko.htm", "", false},
};

INSTANTIATE_TEST_SUITE_P(Targets, ReportLink, testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A FIFO is written into, not replaced, and only when someone reads it.
class ReportFifo : public FileReplace {
  protected:
    void SetUp() override {
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0640), 0);
        fs::create_symlink("pipe", folder_ / "tarvesko.htm");
        before_ = entriesOf(folder_);
    }
    const fs::path fifo_ = folder_ / "pipe";
    FolderSnapshot before_;
};

TEST_F(ReportFifo, NobodyReadingFailsAtOnce) {
    for (const fs::path& path : {fifo_, folder_ / "tarvesko.htm"}) {
        EXPECT_EQ(replaceWithin10s(path.string(), "report"), std::optional<bool>(false)) << path;
        EXPECT_EQ(entriesOf(folder_), before_);
    }
}

TEST_F(ReportFifo, AReaderGetsAllOfItAndNothingIsReplaced) {
    for (const fs::path& path : {fifo_, folder_ / "tarvesko.htm"}) {
        const int reader = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        const std::string report(20000, 'r');  // less than the pipe holds
        EXPECT_TRUE(replaceFileContents(path.string(), report)) << path;
        std::string received;
        char buffer[4096];
        for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
            received.append(buffer, n);
        ::close(reader);
        EXPECT_EQ(received, report);
        EXPECT_EQ(entriesOf(folder_), before_);
    }
}

// A reader that goes away halfway fails the write; the process lives on (no SIGPIPE), and its
// signal mask is as it was.
TEST_F(ReportFifo, AReaderLeavingHalfwayFailsTheWrite) {
    const int reader = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::thread leaving([reader] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        char buffer[1000];
        (void)!::read(reader, buffer, sizeof buffer);
        ::close(reader);
    });
    sigset_t maskBefore, maskAfter, pending;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &maskBefore);
    EXPECT_FALSE(replaceFileContents(fifo_.string(), std::string(1 << 20, 'r')));
    leaving.join();
    ::pthread_sigmask(SIG_BLOCK, nullptr, &maskAfter);
    EXPECT_EQ(sigismember(&maskAfter, SIGPIPE), sigismember(&maskBefore, SIGPIPE));
    ::sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
    EXPECT_EQ(entriesOf(folder_), before_);
}

// "/dev/stdout" with standard output a pipe: a link in /proc whose text ("pipe:[...]") is no
// path; the pipe it stands for is written into.
TEST_F(FileReplace, AProcLinkToAPipeIsWrittenInto) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string path = "/proc/self/fd/" + std::to_string(ends[1]);
    EXPECT_TRUE(replaceFileContents(path, "report"));
    ::close(ends[1]);
    char buffer[64];
    const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
    ::close(ends[0]);
    EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "report");
}

TEST_F(FileReplace, ASocketIsRefused) {
    const fs::path socketPath = folder_ / "tarvesko.htm";
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const FolderSnapshot before = entriesOf(folder_);
    EXPECT_FALSE(replaceFileContents(socketPath.string(), "report"));
    EXPECT_EQ(entriesOf(folder_), before);
    ::close(listening);
}

// Temporary files are named ".tarvesko-PID-RANDOM.tmp". A write removes those of writers that no
// longer run and nothing else: not a file of a running writer, not a name of any other form.
TEST_F(FileReplace, RemovesTheTemporaryFilesOfEndedWritersOnly) {
    const std::string ended = std::to_string(endedProcess());
    ASSERT_EQ(::kill(std::stoi(ended), 0), -1) << "the ended process's id is taken again";
    const std::string running = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    const std::string random = "0123456789abcdef";
    const std::pair<std::string, bool> names[] = {
        {".tarvesko-" + ended + "-" + random + ".tmp", true},
        {".tarvesko-" + ended + "-fedcba9876543210.tmp", true},
        {".tarvesko-" + running + "-" + random + ".tmp", false},
        {".tarvesko-" + self + "-" + random + ".tmp", false},
        {".tarvesko-" + ended + "-0123456789ABCDEF.tmp", false},
        {".tarvesko-" + ended + "-0123456789abcde.tmp", false},
        {".tarvesko-" + ended + "-0123456789abcdef0.tmp", false},
        {".tarvesko-" + ended + "-" + random + ".tmp~", false},
        {".tarvesko-" + ended + "-" + random + ".tmpx", false},
        {"x.tarvesko-" + ended + "-" + random + ".tmp", false},
        {".tarvesko-0" + ended + "-" + random + ".tmp", false},
        {".tarvesko--" + random + ".tmp", false},
        {".tarvesko-" + ended + ".tmp", false},  // an earlier version's name
        {".tarvesko-" + ended + "-" + ended + "-" + random + ".tmp", false},
        {".tarvesko-99999999999-" + random + ".tmp", false},
        {".Tarvesko-" + ended + "-" + random + ".tmp", false},
    };
    for (const auto& [name, removed] : names) writeFile(folder_ / name, "left");
    // Not a file: left alone even with the right name.
    fs::create_directory(folder_ / (".tarvesko-" + ended + "-aaaaaaaaaaaaaaaa.tmp"));
    ASSERT_TRUE(replaceFileContents((folder_ / "tarvesko.htm").string(), "new"));
    for (const auto& [name, removed] : names)
        EXPECT_NE(fs::exists(folder_ / name), removed) << name;
    EXPECT_TRUE(fs::is_directory(folder_ / (".tarvesko-" + ended + "-aaaaaaaaaaaaaaaa.tmp")));
}

// A process id of a killed writer is taken by another process: whether its temporary file goes is
// told by the file's lock, which a running writer holds, and by when what has the id now began.
TEST_F(FileReplace, TellsAReusedProcessIdFromARunningWriter) {
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    const pid_t other = ::fork();  // has the id now; began after the old files were written
    if (other == 0) {
        char byte;
        ::close(gate[1]);
        while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(gate[0]);
    const std::string id = std::to_string(other);
    const fs::path old = folder_ / (".tarvesko-" + id + "-00000000000000aa.tmp"),
                   locked = folder_ / (".tarvesko-" + id + "-00000000000000bb.tmp"),
                   fresh = folder_ / (".tarvesko-" + id + "-00000000000000cc.tmp");
    for (const fs::path& file : {old, locked, fresh}) writeFile(file, "left");
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(old, hourAgo);
    fs::last_write_time(locked, hourAgo);
    // A writer that runs holds its file's lock, however long ago it last wrote.
    const int holder = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(replaceFileContents((folder_ / "tarvesko.htm").string(), "new"));
    EXPECT_FALSE(fs::exists(old)) << "written before what has the id began";
    EXPECT_TRUE(fs::exists(locked)) << "its lock held";
    EXPECT_TRUE(fs::exists(fresh)) << "written since what has the id began, no lock: kept";
    ::close(holder);
    ::close(gate[1]);
    int status = 0;
    ::waitpid(other, &status, 0);
}

}  // namespace
}  // namespace tarvesko
