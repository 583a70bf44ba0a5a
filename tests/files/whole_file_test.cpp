// SPDX-License-Identifier: MIT
#include "files/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

using testsupport::ScratchFolder;
using testsupport::writeFile;

// Checks readWholeFile on real files in a scratch folder that each test gets afresh, by its
// returned outcome and by what is left in the output string. Several tests fill that string with
// "stale" first, so that an untouched output cannot pass for an emptied one.
class WholeFileReading : public ::testing::Test {
  protected:
    ScratchFolder scratch;
    std::string path(const char* name) const { return (scratch.path() / name).string(); }
};

TEST_F(WholeFileReading, ReadsAFileOfManyBuffersUpToItsLastByte) {
    std::string contents;
    // Running numbers make the pieces differ, so a lost or repeated buffer shows; the "\r\n" ends
    // would show any translation of line ends.
    for (int i = 0; contents.size() < 200000; ++i) contents += std::to_string(i) + "\r\n";
    writeFile(scratch.path() / "large.csv", contents);
    std::string bytes = "stale";
    EXPECT_EQ(readWholeFile(path("large.csv"), contents.size(), bytes), WholeFileRead::Read);
    EXPECT_EQ(bytes, contents);
    // The limit is inclusive: a file of exactly the limit was read above, one byte less refuses it
    // and empties the output.
    EXPECT_EQ(readWholeFile(path("large.csv"), contents.size() - 1, bytes),
              WholeFileRead::TooLarge);
    EXPECT_TRUE(bytes.empty());
}

TEST_F(WholeFileReading, ReadsAnEmptyFileAsEmpty) {
    writeFile(scratch.path() / "empty.csv", "");
    std::string bytes = "stale";
    EXPECT_EQ(readWholeFile(path("empty.csv"), 0, bytes), WholeFileRead::Read);
    EXPECT_TRUE(bytes.empty());
}

TEST_F(WholeFileReading, TellsWhatIsThereInsteadOfAFile) {
    std::string bytes = "stale";
    EXPECT_EQ(readWholeFile(path("missing.csv"), 100, bytes), WholeFileRead::Missing);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(readWholeFile(scratch.path().string(), 100, bytes), WholeFileRead::NotAFile);
    // A FIFO nobody writes to would block a reader forever.
    ASSERT_EQ(::mkfifo(path("fifo.csv").c_str(), 0600), 0);
    EXPECT_EQ(readWholeFile(path("fifo.csv"), 100, bytes), WholeFileRead::NotAFile);
    // A device that never runs out of bytes is told by its kind, not by reaching the limit.
    EXPECT_EQ(readWholeFile("/dev/zero", 100, bytes), WholeFileRead::NotAFile);
}

TEST_F(WholeFileReading, TellsAFileItMayNotRead) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
    writeFile(scratch.path() / "private.csv", "secret");
    ASSERT_EQ(::chmod(path("private.csv").c_str(), 0), 0);
    std::string bytes;
    EXPECT_EQ(readWholeFile(path("private.csv"), 100, bytes), WholeFileRead::Denied);
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace tarvesko
