// SPDX-License-Identifier: MIT
#include "report/file_replace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;

// Runs replaceFileContents against a real folder and looks at both the target's bytes and the
// number of entries around it. The count is what reveals a temporary file left behind, after a
// success or a failure. Each test has its own scratch folder, so the counts start from zero.
class FileReplace : public ::testing::Test {
  protected:
    static std::string contents(const fs::path& path) { return testsupport::readFile(path); }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {}));
    }

    // Must be declared before folder_, which refers to a path inside it; members are initialised
    // in the order of declaration.
    testsupport::ScratchFolder scratch_;
    const fs::path& folder_ = scratch_.path();
};

TEST_F(FileReplace, CreatesAndReplaces) {
    const fs::path target = folder_ / "tarvesko.htm";
    ASSERT_TRUE(replaceFileContents(target.string(), "first\r\n"));
    EXPECT_EQ(contents(target), "first\r\n");
    // The new text is one byte shorter than the old, so overwriting without truncating would leave
    // a stray line feed.
    ASSERT_TRUE(replaceFileContents(target.string(), "second"));
    EXPECT_EQ(contents(target), "second");
    EXPECT_EQ(entries(), 1u);  // no temporary file stays behind
}

TEST_F(FileReplace, FailuresKeepThePreviousReportAndLeaveNothingBehind) {
    const fs::path target = folder_ / "tarvesko.htm";
    ASSERT_TRUE(replaceFileContents(target.string(), "previous"));
    // A folder under a target's name; it counts as one of the two entries expected at the end.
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

}  // namespace
}  // namespace tarvesko
