// SPDX-License-Identifier: MIT
// A report path naming a device: a character device is written into as it is (so that
// /dev/null and /dev/stdout work), anything else is refused, and the node is never replaced.
// The nodes are the test's own, in a tmpfs of a mount namespace of its own.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "headless_run.h"
#include "tests/support/private_mounts.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;

struct DeviceCase {
    const char* name;
    mode_t type;  // S_IFCHR or S_IFBLK
    unsigned major;
    unsigned minor;
    bool throughLink;  // the report path is a link to the node, as /dev/stdout is
    bool written;
};

void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

class ReportDevice : public testing::TestWithParam<DeviceCase> {};

TEST_P(ReportDevice, IsWrittenIntoOrRefusedButNeverReplaced) {
    if (const std::string why = enterPrivateMounts(); !why.empty())
        GTEST_SKIP() << "no private mount namespace here, so no device nodes of our own: " << why;
    const DeviceCase& c = GetParam();
    ScratchFolder scratch;
    const fs::path folder = scratch.path();
    ASSERT_EQ(mountTmpfsWithDevices(folder, "size=64k"), "");
    const fs::path node = folder / "device";
    if (::mknod(node.c_str(), c.type | 0666, makedev(c.major, c.minor)) != 0)
        GTEST_SKIP() << "cannot make a device node here (root only): " << std::strerror(errno);
    if (c.throughLink) fs::create_symlink("device", folder / "stdout");
    const std::string target = (folder / (c.throughLink ? "stdout" : "device")).string();

    const FolderSnapshot before = entriesOf(folder);
    const HeadlessRun run = runWithReportAt(target);
    if (c.written) {
        EXPECT_EQ(run.output, outputWhenWritten());
        EXPECT_EQ(run.exitStatus, 0);
    } else {
        EXPECT_EQ(run.output, outputWhenNotWritten(target));
        EXPECT_EQ(run.exitStatus, 1);
    }
    EXPECT_EQ(entriesOf(folder), before);
}

const DeviceCase kDeviceCases[] = {
    {"NullDevice", S_IFCHR, 1, 3, false, true},
    {"LinkToTheNullDevice", S_IFCHR, 1, 3, true, true},
    {"ZeroDevice", S_IFCHR, 1, 5, false, true},
    // Written into, and the device refuses: the report was not written.
    {"FullDevice", S_IFCHR, 1, 7, false, false},
    {"LinkToTheFullDevice", S_IFCHR, 1, 7, true, false},
    // Refused without being opened. A number reserved for local use, so that even a mistake
    // would reach no disk.
    {"BlockDevice", S_IFBLK, 60, 0, false, false},
    {"LinkToABlockDevice", S_IFBLK, 60, 0, true, false},
};

INSTANTIATE_TEST_SUITE_P(Faults, ReportDevice, testing::ValuesIn(kDeviceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The temporary file is made and written, only the rename fails (a mount over the report is
// busy): the temporary file must go, and the report stay.
TEST(ReportUnderAMount, RenameFailsAndLeavesTheFolderAsItWas) {
    if (const std::string why = enterPrivateMounts(); !why.empty())
        GTEST_SKIP() << "no private mount namespace here, so no mounts of our own: " << why;
    ScratchFolder scratch;
    const fs::path folder = scratch.path();
    ASSERT_EQ(mountTmpfs(folder, "size=1m"), "");
    testsupport::writeFile(folder / "tarvesko.htm", "<HTML>\r\nthe previous report\r\n</HTML>\r\n");
    testsupport::writeFile(folder / "mounted", "the file mounted over the report");
    ASSERT_EQ(bindMount(folder / "mounted", folder / "tarvesko.htm"), "");
    const std::string target = (folder / "tarvesko.htm").string();
    const FolderSnapshot before = entriesOf(folder);
    const HeadlessRun run = runWithReportAt(target);
    EXPECT_EQ(run.output, outputWhenNotWritten(target));
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(entriesOf(folder), before);
    ::umount2(target.c_str(), MNT_DETACH);
}

}  // namespace
}  // namespace tarvesko
