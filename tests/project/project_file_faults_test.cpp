// SPDX-License-Identifier: MIT
// The project file on a disk that refuses to be written: read-only, or full halfway through a
// save. Each on a small tmpfs in a mount namespace of the test's own.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <functional>

#include "project/file/project_file.h"
#include "tests/project/project_samples.h"
#include "tests/support/private_mounts.h"
#include "tests/support/run_sql.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko::project {
namespace {

namespace fs = std::filesystem;
using testsupport::differenceOf;
using testsupport::readFile;
using testsupport::sampleProject;
using testsupport::ScratchFolder;

// Gives each test a file on a tiny disk that it can fill or make read-only without touching the
// real one. Where the system does not allow a private mount namespace, the tests are skipped
// instead of failing.
class ProjectFileFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        // An empty string means success. The skip returns from SetUp, and the test body is then
        // not run.
        if (const std::string why = testsupport::enterPrivateMounts(); !why.empty())
            GTEST_SKIP() << "no private mount namespace here, so no tmpfs of our own: " << why;
        disk_ = scratch_.path() / "disk";
        // The mount needs an existing folder to sit on; from then on disk_ leads to the tmpfs.
        fs::create_directory(disk_);
        // One mebibyte fills quickly, and is still enough for the small projects.
        ASSERT_EQ(testsupport::mountTmpfs(disk_, "size=1m"), "");
        path_ = (disk_ / "plant.tarvesko").string();
    }

    // Saves the project, which gets its ids by that, and hands over the file still open. A caller
    // that wants it closed resets the result.
    std::unique_ptr<ProjectFile> savedProject(Project& project) {
        OpenOutcome opened = openProjectFile(path_, OpenIntent::CreateIfMissing);
        std::string message;
        EXPECT_TRUE(opened.file && opened.file->save(project, message))
            << opened.message << message;
        // A member is not moved implicitly on return, and a unique_ptr cannot be copied, hence the
        // explicit move.
        return std::move(opened.file);
    }

    ScratchFolder scratch_;
    fs::path disk_;
    std::string path_;
};

TEST_F(ProjectFileFaults, AWriteProtectedFileIsReadAndNeverWritten) {
    Project project = sampleProject(5, 3, 1);
    // Closed at once, because a file system cannot be remounted read-only while a file on it is
    // open for writing.
    savedProject(project).reset();
    ASSERT_EQ(testsupport::remountReadOnly(disk_), "");
    const std::string bytes = readFile(path_);

    const OpenOutcome opened = openProjectFile(path_, OpenIntent::OpenExisting);
    // A message does not mean failure here: the file opens and the message says why it is
    // read-only.
    ASSERT_TRUE(opened.file) << opened.message;
    EXPECT_TRUE(opened.file->readOnly());
    EXPECT_NE(opened.message.find(path_), std::string::npos);
    EXPECT_NE(opened.message.find("защищен от записи"), std::string::npos) << opened.message;
    std::string message;
    const std::optional<Project> read = opened.file->load(message);
    ASSERT_TRUE(read) << message;
    EXPECT_EQ(differenceOf(project, *read, true), "");

    Project other = sampleProject(2, 2, 2);
    EXPECT_FALSE(opened.file->save(other, message));
    EXPECT_NE(message.find(path_), std::string::npos) << message;
    // A refused save must not put ids into the project, or it would look as if its rows were in
    // the file.
    EXPECT_EQ(other.sources[0].id, 0);
    EXPECT_EQ(readFile(path_), bytes);
}

// One of the first version as well: it is read as this version reads it, with nothing to update.
TEST_F(ProjectFileFaults, AWriteProtectedFileOfAnEarlierVersionIsReadAndNeverWritten) {
    // Made by SQL directly, since saving through ProjectFile would write the present version.
    testsupport::runSql(path_, testsupport::version1Sql());
    ASSERT_EQ(testsupport::remountReadOnly(disk_), "");
    const std::string bytes = readFile(path_);

    const OpenOutcome opened = openProjectFile(path_, OpenIntent::OpenExisting);
    ASSERT_TRUE(opened.file) << opened.message;
    EXPECT_TRUE(opened.file->readOnly());
    // Compared whole because two notices are joined: the file was read without an update, and it
    // is open only for reading.
    EXPECT_EQ(opened.message, "Файл проекта " + path_ +
                                  " записан прежней версией программы (версия файла 1) и "
                                  "прочитан без обновления. Файл проекта " +
                                  path_ +
                                  " защищен от записи, поэтому он открыт только для чтения: "
                                  "изменения в нем сохранить нельзя.");
    std::string message;
    const std::optional<Project> read = opened.file->load(message);
    ASSERT_TRUE(read) << message;
    EXPECT_EQ(differenceOf(testsupport::version1Project(), *read, true), "");
    std::size_t streamed = 0;
    // The callback's result is true each time, so the reading runs through and both sources are
    // counted.
    EXPECT_TRUE(opened.file->readEach([](const Plant&) {}, [&](Source&) { return ++streamed > 0; },
                                      message))
        << message;
    EXPECT_EQ(streamed, 2u);

    Project changed = *read;
    changed.plant.name = "Другое";
    EXPECT_FALSE(opened.file->save(changed, message));
    EXPECT_EQ(message, "Проект не сохранен в файл " + path_ + ". Файл проекта " + path_ +
                           " защищен от записи, поэтому он открыт только для чтения: изменения "
                           "в нем сохранить нельзя.");
    EXPECT_EQ(readFile(path_), bytes);
}

// The first project has 4 uses and the second 2000, far more than a full disk can take. The save
// has to fail partway and roll back, leaving the file, the project in memory and the open handle
// usable.
TEST_F(ProjectFileFaults, ASaveThatFillsTheDiskLeavesTheFileAsItWas) {
    Project small = sampleProject(2, 2, 1);
    const auto file = savedProject(small);
    const std::string bytes = readFile(path_);
    const fs::path filler = disk_ / "filler";
    // Filled only after the first save, so that one succeeds and the next finds no room.
    testsupport::fillUp(filler);

    Project large = sampleProject(200, 10, 2);
    // A copy from before the attempt, to show that the failed save changed nothing in the project.
    const Project typed = large;
    std::string message;
    EXPECT_FALSE(file->save(large, message));
    EXPECT_NE(message.find(path_), std::string::npos) << message;
    EXPECT_NE(message.find("диск полон"), std::string::npos) << message;
    EXPECT_EQ(differenceOf(typed, large, true), "") << "a failed save gives no ids";
    EXPECT_EQ(readFile(path_), bytes);
    // A journal left behind would mean that the transaction was not fully rolled back.
    EXPECT_EQ(fs::exists(path_ + "-journal"), false);
    const std::optional<Project> read = file->load(message);
    ASSERT_TRUE(read) << message;
    EXPECT_EQ(differenceOf(small, *read, true), "");

    // With room again the same file takes the save.
    fs::remove(filler);
    // 200 uses instead of 2000, which fit once the filler is gone.
    Project smaller = sampleProject(20, 10, 3);
    EXPECT_TRUE(file->save(smaller, message)) << message;
    EXPECT_EQ(differenceOf(smaller, file->load(message).value_or(Project{}), true), "");
}

// Each case spoils the empty disk, tries to create the file, and compares the folder's entries
// before and after, so a half-made file or a leftover journal would show.
TEST_F(ProjectFileFaults, ANewProjectThatCannotBeWrittenLeavesNothingBehind) {
    const struct {
        const char* what;
        std::function<void()> make;
        const char* says;
    } cases[] = {
        {"read-only disk", [this] { ASSERT_EQ(testsupport::remountReadOnly(disk_), ""); },
         "защищен от записи"},
        {"full disk", [this] { testsupport::fillUp(disk_ / "filler"); }, "диск полон"},
    };
    for (const auto& fault : cases) {
        SCOPED_TRACE(fault.what);
        fault.make();
        // Taken after the fault is made, so the filler itself counts as present before.
        const testsupport::FolderSnapshot before = testsupport::entriesOf(disk_);
        const OpenOutcome opened = openProjectFile(path_, OpenIntent::CreateIfMissing);
        EXPECT_FALSE(opened.file);
        EXPECT_NE(opened.message.find("Не удалось создать файл проекта " + path_),
                  std::string::npos)
            << opened.message;
        EXPECT_NE(opened.message.find(fault.says), std::string::npos) << opened.message;
        EXPECT_EQ(testsupport::entriesOf(disk_), before);
        ::umount2(disk_.c_str(), MNT_DETACH);
        // The lazy unmount frees the path at once, and a new tmpfs takes its place, so the next
        // case meets neither the read-only state nor the filler.
        ASSERT_EQ(testsupport::mountTmpfs(disk_, "size=1m"), "");
    }
}

}  // namespace
}  // namespace tarvesko::project
