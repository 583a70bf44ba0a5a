// SPDX-License-Identifier: MIT
// A report that cannot be written must give its message and the error outcome, keep the previous
// report as it was and leave no temporary file behind, whatever the file system does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "headless_run.h"
#include "tests/support/private_mounts.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;

const std::string kPreviousReport = "<HTML>\r\nthe previous report\r\n</HTML>\r\n";

// Runs with the report at `target` and expects the failure's message, the error outcome and the
// folder exactly as it was before the run.
void expectNotWritten(const fs::path& folder, const std::string& target) {
    const FolderSnapshot before = snapshotOf(folder);
    const HeadlessRun run = runWithReportAt(target);
    EXPECT_EQ(run.output, outputWhenNotWritten(target));
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(snapshotOf(folder), before);
}

struct PlainCase {
    const char* name;
    // Prepares the scratch folder and returns the report path to use.
    std::function<std::string(const fs::path& scratch)> target;
};

void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.name; }

class UnwritablePath : public testing::TestWithParam<PlainCase> {};

TEST_P(UnwritablePath, GivesTheMessageAndKeepsTheFolderAsItWas) {
    ScratchFolder scratch;
    writeFile(scratch.path() / "tarvesko.htm", kPreviousReport);
    expectNotWritten(scratch.path(), GetParam().target(scratch.path()));
}

const PlainCase kPlainCases[] = {
    {"MissingFolder",
     [](const fs::path& scratch) { return (scratch / "missing" / "tarvesko.htm").string(); }},
    {"TargetIsAFolder",
     [](const fs::path& scratch) {
         fs::create_directory(scratch / "report.htm");
         writeFile(scratch / "report.htm" / "inside.txt", "kept");
         return (scratch / "report.htm").string();
     }},
    {"TargetEndsInASlash", [](const fs::path& scratch) { return scratch.string() + "/"; }},
    // The temporary file beside it can be created; only the rename fails, and must clean up.
    {"FileNameTooLong",
     [](const fs::path& scratch) { return (scratch / (std::string(300, 'n') + ".htm")).string(); }},
    {"PathTooLong",
     [](const fs::path& scratch) {
         std::string path = scratch.string();
         while (path.size() < 5000) path += "/.";
         return path + "/tarvesko.htm";
     }},
};

INSTANTIATE_TEST_SUITE_P(Faults, UnwritablePath, testing::ValuesIn(kPlainCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct MountedCase {
    const char* name;
    const char* tmpfsOptions;
    bool readOnly;
    bool filled;
};

void PrintTo(const MountedCase& c, std::ostream* os) { *os << c.name; }

class UnwritableFileSystem : public testing::TestWithParam<MountedCase> {};

TEST_P(UnwritableFileSystem, GivesTheMessageAndKeepsTheFolderAsItWas) {
    if (const std::string why = enterPrivateMounts(); !why.empty())
        GTEST_SKIP() << "no private mount namespace here, so no tmpfs of our own: " << why;
    const MountedCase& c = GetParam();
    ScratchFolder scratch;
    const fs::path folder = scratch.path();
    ASSERT_EQ(mountTmpfs(folder, c.tmpfsOptions), "");
    writeFile(folder / "tarvesko.htm", kPreviousReport);
    if (c.filled) fillUp(folder / "filler");
    if (c.readOnly) {
        ASSERT_EQ(remountReadOnly(folder), "");
    }
    expectNotWritten(folder, (folder / "tarvesko.htm").string());
}

const MountedCase kMountedCases[] = {
    {"ReadOnlyFolder", "size=1m", true, false},
    {"DiskFull", "size=64k", false, true},
    // The root folder and the previous report use up both inodes: no temporary file can be made.
    {"NoInodeLeft", "size=1m,nr_inodes=2", false, false},
};

INSTANTIATE_TEST_SUITE_P(Faults, UnwritableFileSystem, testing::ValuesIn(kMountedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A reader that holds the old report open does not stop the replacement here (unlike on
// Windows): the run succeeds, and the reader goes on seeing the complete previous report.
TEST(ReportHeldOpen, IsReplacedWhileTheHolderKeepsTheCompletePreviousReport) {
    ScratchFolder scratch;
    const fs::path report = scratch.path() / "tarvesko.htm";
    writeFile(report, kPreviousReport);

    int opened[2], release[2];
    ASSERT_EQ(::pipe(opened), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::close(opened[0]);
        ::close(release[1]);
        const int fd = ::open(report.c_str(), O_RDONLY);
        if (fd < 0) ::_exit(1);
        if (::write(opened[1], &fd, sizeof fd) != static_cast<ssize_t>(sizeof fd)) ::_exit(1);
        char byte;
        // Returns at end of file, when the test lets go.
        ::_exit(::read(release[0], &byte, 1) == 0 ? 0 : 1);
    }
    ::close(opened[1]);
    ::close(release[0]);
    int heldFd = -1;
    ASSERT_EQ(::read(opened[0], &heldFd, sizeof heldFd), static_cast<ssize_t>(sizeof heldFd));

    const HeadlessRun run = runWithReportAt(report.string());
    const std::string seenByHolder =
        readFile("/proc/" + std::to_string(holder) + "/fd/" + std::to_string(heldFd));
    ::close(release[1]);
    ::close(opened[0]);
    int status = 0;
    ::waitpid(holder, &status, 0);

    EXPECT_EQ(run.output, outputWhenWritten());
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(seenByHolder, kPreviousReport);
    const FolderSnapshot after = snapshotOf(scratch.path());
    ASSERT_EQ(after.size(), 1u) << "only the report, no temporary file";
    const std::string written = readFile(report);
    EXPECT_EQ(written.rfind("<HTML>\r\n", 0), 0u);
    const std::string closing = "</TT></PRE></FONT></HTML>\r\n";
    ASSERT_GE(written.size(), closing.size());
    EXPECT_EQ(written.substr(written.size() - closing.size()), closing);
}

}  // namespace
}  // namespace tarvesko
