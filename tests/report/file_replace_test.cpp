// SPDX-License-Identifier: MIT
#include "file_replace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tarvesko {
namespace {

namespace fs = std::filesystem;

class FileReplace : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("tarvesko-replace-" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {}));
    }

    fs::path folder_;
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

}  // namespace
}  // namespace tarvesko
