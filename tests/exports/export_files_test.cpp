// SPDX-License-Identifier: MIT
// Both export files as the user finds them on disk: mode, replacement, failure.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "desktop/footer_settings.h"
#include "export/word_document.h"
#include "export/workbook.h"
#include "export_fixture.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// Every test here loops over one table that pairs, for each format, a function writing to a path
// with one returning the export in memory, so a row added there is covered by all the tests. A
// pass gets a scratch folder of its own, lets the writer act in it, then inspects what is left on
// disk. The lambdas capture nothing, which lets them convert to plain function pointers.
struct Export {
    const char* name;
    bool (*write)(const std::string& path, const RunOutcome& data);
    std::optional<std::string> (*bytes)(const RunOutcome& data);
};

const Export kExports[] = {
    {"export.odt",
     [](const std::string& path, const RunOutcome& data) {
         return exports::writeWordDocument(path, data, defaultFooter());
     },
     [](const RunOutcome& data) { return exports::wordDocument(data, defaultFooter()); }},
    {"export.xlsx",
     [](const std::string& path, const RunOutcome& data) {
         return exports::writeWorkbook(path, data);
     },
     [](const RunOutcome& data) { return exports::workbook(data); }},
};

RunOutcome example() {
    CalculationInput input;
    input.brand = "НЦ-0135";
    input.method = "Пневматический";
    return runOutcomeOf(input);
}

TEST(ExportFiles, NewFileFollowsTheUmask) {
    const RunOutcome data = example();
    for (const Export& e : kExports) {
        for (const mode_t mask : {022, 027, 077, 002}) {
            SCOPED_TRACE(std::string(e.name) + " under umask 0" + std::to_string(mask));
            ScratchFolder scratch;
            const fs::path path = scratch.path() / e.name;
            // The umask belongs to the whole process, so it is put back right after the write,
            // before an ASSERT can leave the test and pass it on to later ones.
            const mode_t before = ::umask(mask);
            const bool written = e.write(path.string(), data);
            ::umask(before);
            ASSERT_TRUE(written);
            // Mask 027 gives 0640 and 077 gives 0600; a file left at mkstemp's 0600 would match
            // only the latter.
            EXPECT_EQ(modeOf(path), 0666 & ~mask);
            // Written through a temporary file and a rename: nothing else is left beside it.
            EXPECT_EQ(snapshotOf(scratch.path()).size(), 1u);
            EXPECT_EQ(readFile(path), e.bytes(data).value_or("-"));
        }
    }
}

TEST(ExportFiles, ReplacedFileKeepsItsMode) {
    const RunOutcome data = example();
    for (const Export& e : kExports) {
        SCOPED_TRACE(e.name);
        ScratchFolder scratch;
        const fs::path path = scratch.path() / e.name;
        writeFile(path, "the previous export");
        // 0640 differs from the 0644 a new file gets under the common umask 022, so a mode made
        // afresh would show.
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        ASSERT_TRUE(e.write(path.string(), data));
        EXPECT_EQ(modeOf(path), 0640u);
        // Zip packages begin with PK; the old text does not.
        EXPECT_EQ(readFile(path).substr(0, 2), "PK");
        EXPECT_EQ(snapshotOf(scratch.path()).size(), 1u);
    }
}

TEST(ExportFiles, UnwritablePathFailsAndChangesNothing) {
    const RunOutcome data = example();
    for (const Export& e : kExports) {
        SCOPED_TRACE(e.name);
        ScratchFolder scratch;
        fs::create_directory(scratch.path() / "a folder");
        const FolderSnapshot before = snapshotOf(scratch.path());
        // One target lacks its parent folder, the other is itself a folder; the equal snapshots
        // show that neither attempt left a temporary file behind.
        EXPECT_FALSE(e.write((scratch.path() / "missing" / e.name).string(), data));
        EXPECT_FALSE(e.write((scratch.path() / "a folder").string(), data));
        EXPECT_EQ(snapshotOf(scratch.path()), before);
    }
}

}  // namespace
}  // namespace tarvesko
