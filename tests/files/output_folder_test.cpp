// SPDX-License-Identifier: MIT
// A folder of the program's own: what lies there under a file's name is replaced only when it is
// a regular file, never followed; a folder that is a link is not taken at all.
#include "files/output_folder.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using testsupport::entriesOf;
using testsupport::FolderSnapshot;
using testsupport::readFile;
using testsupport::writeFile;

// What lies under the name "summary.csv" in the folder "out" before the write, with the
// victim's file "victim/important.txt" beside the folder.
struct PlacedCase {
    const char* name;
    std::function<void(const fs::path& out)> place;
};

const fs::path kTarget = "summary.csv";

const PlacedCase kRefused[] = {
    {"link to a file outside",
     [](const fs::path& out) { fs::create_symlink("../victim/important.txt", out / kTarget); }},
    {"link to a file inside",
     [](const fs::path& out) {
         writeFile(out / "other.csv", "other");
         fs::create_symlink("other.csv", out / kTarget);
     }},
    {"link to nothing",
     [](const fs::path& out) { fs::create_symlink("../victim/new.txt", out / kTarget); }},
    {"link to a folder",
     [](const fs::path& out) { fs::create_directory_symlink("../victim", out / kTarget); }},
    {"absolute link",
     [](const fs::path& out) {
         fs::create_symlink(fs::absolute(out / ".." / "victim" / "important.txt"), out / kTarget);
     }},
    {"link looping", [](const fs::path& out) { fs::create_symlink(kTarget, out / kTarget); }},
    {"folder", [](const fs::path& out) { fs::create_directory(out / kTarget); }},
    {"FIFO", [](const fs::path& out) { ASSERT_EQ(::mkfifo((out / kTarget).c_str(), 0600), 0); }},
};

class OwnFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(out_);
        fs::create_directory(victim_);
        writeFile(victim_ / "important.txt", "precious");
    }

    testsupport::ScratchFolder scratch_;
    const fs::path out_ = scratch_.path() / "out";
    const fs::path victim_ = scratch_.path() / "victim";
};

// Each of them is left as it lies, and so is everything it leads to; no temporary file stays.
TEST_F(OwnFiles, AnythingButARegularFileIsRefused) {
    for (const PlacedCase& c : kRefused) {
        fs::remove_all(out_);
        fs::create_directory(out_);
        c.place(out_);
        const FolderSnapshot before = entriesOf(scratch_.path());
        const OutputFolder folder(out_.string());
        ASSERT_TRUE(folder.isOpen()) << c.name << ": " << folder.problem();
        EXPECT_FALSE(folder.put(kTarget.string(), "report")) << c.name;
        EXPECT_EQ(entriesOf(scratch_.path()), before) << c.name;
    }
}

TEST_F(OwnFiles, ASocketIsRefused) {
    // A short path: a socket's address has room for 108 bytes.
    char shortFolder[] = "/tmp/tarvesko-own-XXXXXX";
    ASSERT_NE(::mkdtemp(shortFolder), nullptr);
    const fs::path socketPath = fs::path(shortFolder) / "s.csv";
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const FolderSnapshot before = entriesOf(shortFolder);
    EXPECT_FALSE(OutputFolder(shortFolder).put("s.csv", "report"));
    EXPECT_EQ(entriesOf(shortFolder), before);
    ::close(listening);
    fs::remove_all(shortFolder);
}

// A regular file is replaced with its mode; one with a second hard link elsewhere is replaced by
// a new file, so that the other name keeps the old content.
TEST_F(OwnFiles, ARegularFileIsReplacedAndANewOneMade) {
    const OutputFolder folder(out_.string());
    ASSERT_TRUE(folder.isOpen()) << folder.problem();
    ASSERT_TRUE(folder.put("new.csv", "first"));
    EXPECT_EQ(readFile(out_ / "new.csv"), "first");
    ASSERT_EQ(::chmod((out_ / "new.csv").c_str(), 0640), 0);
    ASSERT_TRUE(folder.put("new.csv", "second"));
    EXPECT_EQ(readFile(out_ / "new.csv"), "second");
    struct stat status {};
    ASSERT_EQ(::lstat((out_ / "new.csv").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    fs::create_hard_link(victim_ / "important.txt", out_ / kTarget);
    ASSERT_TRUE(folder.put(kTarget.string(), "report"));
    EXPECT_EQ(readFile(out_ / kTarget), "report");
    EXPECT_EQ(readFile(victim_ / "important.txt"), "precious");
    EXPECT_EQ(std::distance(fs::directory_iterator(out_), {}), 2);  // no temporary file
}

TEST_F(OwnFiles, NamesThatAreNoFileOfTheFolder) {
    const OutputFolder folder(out_.string());
    const FolderSnapshot before = entriesOf(scratch_.path());
    for (const char* name : {"", ".", "..", "../victim/important.txt", "a/b"})
        EXPECT_FALSE(folder.put(name, "report")) << name;
    EXPECT_EQ(entriesOf(scratch_.path()), before);
}

// The folder is the program's: a link in its place is named and nothing is written, whether
// given with a slash at its end or not, wherever it leads.
TEST_F(OwnFiles, AFolderThatIsALinkIsRefused) {
    fs::create_directory_symlink("victim", scratch_.path() / "linked");
    fs::create_symlink("nowhere", scratch_.path() / "dangling");
    const FolderSnapshot before = entriesOf(scratch_.path());
    for (const std::string given : {"linked", "linked/", "linked//", "dangling"}) {
        const std::string path = (scratch_.path() / given).string();
        const OutputFolder folder(path);
        EXPECT_FALSE(folder.isOpen()) << given;
        const std::string named = (scratch_.path() / given.substr(0, given.find('/'))).string();
        EXPECT_EQ(folder.problem(), "Папка " + named +
                                        " — символическая ссылка: в папку, которая ведет в "
                                        "другое место, отчеты не записываются !!!")
            << given;
        EXPECT_FALSE(folder.put("summary.csv", "report")) << given;
    }
    EXPECT_EQ(entriesOf(scratch_.path()), before);
}

// A folder that is missing is made with the folders above it; one that cannot be made is named.
// What writers killed outright left is swept when the folder is opened, once for all the files
// that follow; a running writer's temporary file and anything else of the name stay.
TEST_F(OwnFiles, LeftTemporariesGoWhenTheFolderIsOpened) {
    const pid_t ended = [] {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        int status = 0;
        ::waitpid(child, &status, 0);
        return child;
    }();
    const std::string left = ".tarvesko-" + std::to_string(ended) + "-0123456789abcdef.tmp";
    const std::string running =
        ".tarvesko-" + std::to_string(::getppid()) + "-0123456789abcdef.tmp";
    for (const std::string& name : {left, running, std::string("other.tmp")})
        writeFile(out_ / name, "half");
    const OutputFolder folder(out_.string());
    ASSERT_TRUE(folder.isOpen());
    EXPECT_FALSE(fs::exists(out_ / left));
    EXPECT_TRUE(fs::exists(out_ / running));
    EXPECT_TRUE(fs::exists(out_ / "other.tmp"));
    // A temporary left after the opening is no concern of the files put now.
    writeFile(out_ / left, "half");
    for (const char* name : {"source-1.htm", "summary.csv"}) EXPECT_TRUE(folder.put(name, "x"));
    EXPECT_TRUE(fs::exists(out_ / left));
    EXPECT_EQ(OutputFolder(out_.string()).isOpen(), true);
    EXPECT_FALSE(fs::exists(out_ / left));
}

TEST_F(OwnFiles, AMissingFolderIsMade) {
    const fs::path deep = scratch_.path() / "a" / "b" / "отчеты";
    const OutputFolder made(deep.string());
    ASSERT_TRUE(made.isOpen()) << made.problem();
    EXPECT_EQ(made.pathOf("x.htm"), (deep / "x.htm").string());
    EXPECT_TRUE(made.put("x.htm", "report"));
    EXPECT_EQ(readFile(deep / "x.htm"), "report");

    const fs::path file = scratch_.path() / "a-file";
    writeFile(file, "x");
    const OutputFolder refused(file.string());
    EXPECT_FALSE(refused.isOpen());
    EXPECT_EQ(refused.problem(), "Не удалось создать папку " + file.string() + " !!!");
    EXPECT_EQ(readFile(file), "x");
}

// The folder opened is the one written into, even when its path is renamed meanwhile and a link
// is put in its place.
TEST_F(OwnFiles, WritesIntoTheFolderOpenedWhateverIsRenamed) {
    const OutputFolder folder(out_.string());
    ASSERT_TRUE(folder.isOpen());
    fs::rename(out_, scratch_.path() / "moved");
    fs::create_directory_symlink("victim", out_);
    ASSERT_TRUE(folder.put("important.txt", "report"));
    EXPECT_EQ(readFile(scratch_.path() / "moved" / "important.txt"), "report");
    EXPECT_EQ(readFile(victim_ / "important.txt"), "precious");
}

// A file written a part at a time: nothing under its name until it is finished, then all of it,
// with the mode of the file it replaces; one dropped unfinished leaves nothing behind.
TEST_F(OwnFiles, AFileWrittenAPartAtATimeIsPutInPlaceWhole) {
    const OutputFolder folder(out_.string());
    ASSERT_TRUE(folder.isOpen()) << folder.problem();
    writeFile(out_ / "summary.csv", "old");
    ASSERT_EQ(::chmod((out_ / "summary.csv").c_str(), 0640), 0);
    {
        const std::unique_ptr<OwnFileWriter> file = folder.startFile("summary.csv");
        ASSERT_TRUE(file && file->good());
        EXPECT_TRUE(file->write("first,"));
        EXPECT_TRUE(file->write("second\n"));
        EXPECT_EQ(readFile(out_ / "summary.csv"), "old");
        EXPECT_TRUE(file->finish());
    }
    EXPECT_EQ(readFile(out_ / "summary.csv"), "first,second\n");
    struct stat status {};
    ASSERT_EQ(::lstat((out_ / "summary.csv").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    {
        const std::unique_ptr<OwnFileWriter> file = folder.startFile("dropped.csv");
        ASSERT_TRUE(file && file->good());
        EXPECT_TRUE(file->write("never put in place"));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(out_), {}), 1);
}

// A file another writer made (an archive, a workbook) copied in whole, across many pieces and a
// last one cut short; one that cannot be read fails the writer, which then leaves nothing.
TEST_F(OwnFiles, AFileCopiedInIsPutInPlaceByteForByte) {
    const OutputFolder folder(out_.string());
    ASSERT_TRUE(folder.isOpen()) << folder.problem();
    std::string made;
    for (std::size_t i = 0; made.size() < 3 * 65536 + 123; ++i) made.push_back(char(i * 131 % 251));
    writeFile(scratch_.path() / "made.zip", made);
    {
        const std::unique_ptr<OwnFileWriter> file = folder.startFile("report.odt");
        ASSERT_TRUE(file && file->good());
        EXPECT_TRUE(file->write("head"));
        EXPECT_TRUE(file->copyFrom((scratch_.path() / "made.zip").string()));
        EXPECT_TRUE(file->finish());
    }
    EXPECT_EQ(readFile(out_ / "report.odt"), "head" + made);
    {
        const std::unique_ptr<OwnFileWriter> file = folder.startFile("missing.odt");
        ASSERT_TRUE(file && file->good());
        EXPECT_FALSE(file->copyFrom((scratch_.path() / "missing.zip").string()));
        EXPECT_FALSE(file->good());
        EXPECT_FALSE(file->finish());
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(out_), {}), 1);
}

// What is put under the name while the file is written is refused at the end as put() refuses
// it, left as it lies, and so is what it leads to.
TEST_F(OwnFiles, AFileWrittenAPartAtATimeRefusesWhatAppearedUnderItsName) {
    for (const PlacedCase& c : kRefused) {
        fs::remove_all(out_);
        fs::create_directory(out_);
        const OutputFolder folder(out_.string());
        ASSERT_TRUE(folder.isOpen()) << c.name << ": " << folder.problem();
        const std::unique_ptr<OwnFileWriter> file = folder.startFile(kTarget.string());
        ASSERT_TRUE(file && file->good()) << c.name;
        c.place(out_);
        // As it lies, without the writer's own temporary file.
        FolderSnapshot placed = entriesOf(scratch_.path());
        std::erase_if(placed, [](const auto& entry) {
            return entry.first.find("/.tarvesko-") != std::string::npos;
        });
        EXPECT_TRUE(file->write("report")) << c.name;
        EXPECT_FALSE(file->finish()) << c.name;
        EXPECT_EQ(entriesOf(scratch_.path()), placed) << c.name;
    }
}

}  // namespace
}  // namespace tarvesko
