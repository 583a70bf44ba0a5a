// SPDX-License-Identifier: MIT
// tarvesko-calc --project --output-dir with the temporary folder on a small disk that the plant's
// scratch files fill: every file of the plant is either written whole or told by name with the
// older one left as it was, and standard error holds nothing of the libraries' own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "project/file/project_file.h"
#include "tests/project/project_samples.h"
#include "tests/support/package_reader.h"
#include "tests/support/private_mounts.h"
#include "tests/support/scratch_folder.h"

extern char** environ;

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::readWorkbook;
using testsupport::ScratchFolder;

constexpr const char* kWorkbooks[] = {"summary.xlsx", "inventory.xlsx"};

struct Finished {
    int status = -1;
    std::string out, err;
};

// tarvesko-calc --project=PROJECT --output-dir=FOLDER with TMPDIR set to `temporary`.
Finished runCommand(const fs::path& project, const fs::path& folder, const fs::path& temporary,
                    const fs::path& scratch) {
    std::vector<std::string> words = {TARVESKO_CALC, "--project=" + project.string(),
                                      "--output-dir=" + folder.string()};
    std::vector<std::string> settings = {"TMPDIR=" + temporary.string()};
    for (char** entry = environ; *entry; ++entry)
        if (std::string_view(*entry).rfind("TMPDIR=", 0) != 0) settings.push_back(*entry);
    std::vector<char*> argv, envp;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    for (std::string& setting : settings) envp.push_back(setting.data());
    envp.push_back(nullptr);
    const fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Finished run;
    pid_t child = -1;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
        while (::waitpid(child, &run.status, 0) < 0 && errno == EINTR) {
        }
    posix_spawn_file_actions_destroy(&actions);
    run.out = readFile(out);
    run.err = readFile(err);
    return run;
}

void saveProject(const fs::path& path, int variant) {
    project::OpenOutcome opened =
        project::openProjectFile(path.string(), project::OpenIntent::CreateIfMissing);
    ASSERT_TRUE(opened.file) << opened.message;
    std::string message;
    project::Project plant = testsupport::sampleProject(30, 5, variant);
    // Every use with the data of a material, so that a run on a disk with room exits with 0.
    MaterialSnapshot withData;
    for (const project::Source& source : plant.sources)
        for (const project::MaterialUse& use : source.uses)
            if (use.material.hasReferenceData) withData = use.material;
    for (project::Source& source : plant.sources)
        for (project::MaterialUse& use : source.uses)
            if (!use.material.hasReferenceData) {
                use.material = withData;
                use.material.brand = use.input.brand;
            }
    ASSERT_TRUE(opened.file->save(plant, message)) << message;
}

// What a workbook holds: its sheets' names with their numbers of rows, and every cell of every
// sheet; two equal ones are two equal workbooks whenever they were made.
struct Contents {
    std::string rows, cells;
};

Contents contentsOf(const std::string& bytes) {
    std::ostringstream rows, cells;
    for (const testsupport::Sheet& sheet : readWorkbook(bytes).sheets) {
        rows << sheet.name << ": " << sheet.rows.size() << " rows\n";
        for (const auto& row : sheet.rows) {
            for (const testsupport::SheetCell& cell : row)
                cells << int(cell.kind) << ':' << cell.text << ':' << cell.number << '\t';
            cells << '\n';
        }
    }
    return {rows.str(), cells.str()};
}

// The paths that the run's lines say were written, and those they say were not.
struct Told {
    std::set<std::string> written, notWritten;
};

Told toldIn(const std::string& out, const fs::path& folder) {
    Told told;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        for (const char* label : {"summary: ", "report: "})
            if (line.rfind(label, 0) == 0) told.written.insert(line.substr(std::strlen(label)));
        if (line.rfind("message: ", 0) != 0) continue;
        // "message: Не удалось … PATH !!!"
        const std::size_t at = line.find(folder.string());
        const std::size_t end = line.rfind(" !!!");
        if (at != std::string::npos && end != std::string::npos && end > at)
            told.notWritten.insert(line.substr(at, end - at));
    }
    return told;
}

// A temporary folder of this size, on a disk of its own.
struct FullCase {
    const char* name;
    const char* size;
    // Whether both workbooks must be told as not written (the smallest disk) or written whole
    // (a disk with room for all); in between, either, workbook by workbook.
    enum { NeitherWritten, Either, BothWritten } expected;
};

void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

class FullScratchFolder : public testing::TestWithParam<FullCase> {};

TEST_P(FullScratchFolder, EachWorkbookIsWholeOrToldWithTheOlderKept) {
    const FullCase& c = GetParam();
    ScratchFolder scratch;
    const fs::path older = scratch.path() / "older.tarvesko",
                   newer = scratch.path() / "newer.tarvesko";
    saveProject(older, 1);
    saveProject(newer, 2);
    const fs::path folder = scratch.path() / "отчеты", expected = scratch.path() / "expected";
    // The older files in the folder, and what the new ones are to be, on an ordinary disk.
    ASSERT_EQ(runCommand(older, folder, scratch.path(), scratch.path()).status, 0);
    const Finished reference = runCommand(newer, expected, scratch.path(), scratch.path());
    ASSERT_EQ(reference.status, 0) << reference.out;
    const testsupport::FolderSnapshot before = testsupport::snapshotOf(folder);

    const fs::path small = scratch.path() / "tmp";
    fs::create_directory(small);
    if (const std::string why = testsupport::enterPrivateMounts(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_EQ(testsupport::mountTmpfs(small, std::string("size=") + c.size), "");
    const Finished run = runCommand(newer, folder, small, scratch.path());

    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    // Nothing but the program's own lines: no library prints its errors there.
    EXPECT_EQ(run.err, "");
    const Told told = toldIn(run.out, folder);
    EXPECT_EQ(WEXITSTATUS(run.status), told.notWritten.empty() ? 0 : 1) << run.out;
    EXPECT_EQ(run.out.find("outcome: error") != std::string::npos, !told.notWritten.empty());
    // Every file told as not written is the older one, byte for byte.
    for (const std::string& path : told.notWritten) {
        const std::string name = fs::path(path).filename().string();
        EXPECT_EQ(testsupport::snapshotOf(folder)[name], before.at(name)) << name;
        EXPECT_FALSE(told.written.count(path)) << path;
    }
    for (const char* name : kWorkbooks) {
        const std::string path = (folder / name).string();
        const bool written = told.written.count(path) > 0;
        EXPECT_NE(written, told.notWritten.count(path) > 0) << name << " told once:\n" << run.out;
        if (c.expected == FullCase::NeitherWritten) {
            EXPECT_FALSE(written) << name;
        } else if (c.expected == FullCase::BothWritten) {
            EXPECT_TRUE(written) << name;
        }
        if (!written) continue;
        // Written: it opens, and every row of every sheet is there, as on an ordinary disk.
        const Contents got = contentsOf(readFile(path)),
                       wanted = contentsOf(readFile(expected / name));
        ASSERT_NE(wanted.rows, "") << name;
        EXPECT_EQ(got.rows, wanted.rows) << name;
        EXPECT_TRUE(got.cells == wanted.cells) << name << ": the cells differ";
    }
    // Which files the disk left unwritten, for the log.
    for (const std::string& path : told.notWritten)
        std::cout << "not written: " << fs::path(path).filename().string() << '\n';
    // No scratch file is left on the small disk.
    EXPECT_TRUE(fs::is_empty(small));
}

// From a disk too small for any workbook to one with room for all; between them (for this plant)
// the disk fills at different points of the workbooks and of the plant's documents, which are
// written side by side: one workbook whole and the other told, or both told.
const FullCase kFullCases[] = {
    {"Disk64k", "64k", FullCase::NeitherWritten}, {"Disk1m", "1m", FullCase::Either},
    {"Disk2m", "2m", FullCase::Either},           {"Disk2500k", "2500k", FullCase::Either},
    {"Disk3m", "3m", FullCase::Either},           {"Disk64m", "64m", FullCase::BothWritten},
};

INSTANTIATE_TEST_SUITE_P(Command, FullScratchFolder, testing::ValuesIn(kFullCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvesko
