// SPDX-License-Identifier: MIT
// The user's materials file on disk: read, changed without losing anything, imported from the
// tables office suites save. Every composition here is made-up test data.
#include "desktop/user_materials.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "report/windows1251.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_entries.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::snapshotOf;
using testsupport::testEntry;
using testsupport::writeFile;

// Saves, reads and refuses changes to a materials file in a scratch folder, then checks how
// foreign tables are imported. The file tests save through the fixture's change(), which keeps the
// resulting state and message, and then read the file again or compare its bytes. The import tests
// need no disk: they hand bytes to readMaterialsImport and look at the rows taken and refused.
// Both kinds build their expected or input text on the one header below.
constexpr const char* kHeader =
    "brand,kind,volatile_share,ethylene_glycol_acetate,cyclohexanone,white_spirit,acetone,xylene,"
    "solvent_naphtha,butanol,isobutanol,ethanol,butyl_acetate,ethyl_acetate,toluene,"
    "ethylcellosolve,source\n";

// The vector keeps the order of userEntries(), so comparing it checks the order of the entries as
// well as their presence.
std::vector<std::string> brandsOf(const MaterialsFileState& state) {
    std::vector<std::string> brands;
    for (const MaterialEntry* e : state.loaded.materials.userEntries()) brands.push_back(e->brand);
    return brands;
}

using Brands = std::vector<std::string>;

class UserMaterials : public ::testing::Test {
  protected:
    // Members are initialised in the order they are declared: folder_ is built from scratch_ and
    // path_ from folder_, so these three must stay in this order.
    testsupport::ScratchFolder scratch_;
    const fs::path folder_ = scratch_.path() / "share" / "tarvesko";
    const std::string path_ = (folder_ / "materials.csv").string();
    // The file after the last change, and why that change was not saved.
    MaterialsFileState changed_;
    std::string message_;

    // Each call overwrites changed_ and message_, so they tell of the last change only. A change
    // lists the brands to remove first and the entries to put second.
    bool change(const MaterialsChange& change) {
        return changeMaterialsFile(path_, change, changed_, message_);
    }
};

TEST_F(UserMaterials, ChangesMakeTheFileAndKeepItsOrder) {
    EXPECT_FALSE(readMaterialsFile(path_).present);
    EXPECT_TRUE(readMaterialsFile(path_).problem.empty());
    // The first save makes the folder and the file.
    ASSERT_TRUE(change({{}, {testEntry("ПФ-115"), testEntry("Т-1")}})) << message_;
    EXPECT_EQ(brandsOf(changed_), (Brands{"ПФ-115", "Т-1"}));
    EXPECT_EQ(readFile(path_), std::string(kHeader) +
                                   "ПФ-115,эмаль,45,,,,,100,,,,,,,,,Тестовые данные\n"
                                   "Т-1,эмаль,45,,,,,100,,,,,,,,,Тестовые данные\n");
    // The same brand replaces its entry in place; a renamed entry is one removed and one put.
    MaterialEntry richer = testEntry("ПФ-115");
    richer.volatileShare = 50;
    // From ПФ-115, Т-1 this takes out Т-1, replaces ПФ-115 where it stands and adds Т-2 at the
    // end.
    ASSERT_TRUE(change({{"Т-1"}, {richer, testEntry("Т-2")}})) << message_;
    // Read again from the disk, so the checks below cover what was written and not the state that
    // change() handed back.
    const MaterialsFileState read = readMaterialsFile(path_);
    EXPECT_EQ(brandsOf(read), (Brands{"ПФ-115", "Т-2"}));
    EXPECT_EQ(read.loaded.materials.find("ПФ-115").volatileShare, 50);
    EXPECT_EQ(read.loaded.materials.originOf("ПФ-115"), MaterialOrigin::User);
    // Nothing but the file and its lock file: no temporary file stays.
    EXPECT_EQ(snapshotOf(folder_).size(), 2u);
    EXPECT_TRUE(fs::exists(path_ + ".lock"));
}

// A file the program cannot take as a whole is never written: it stays byte for byte, and the
// good entries of a faulty one still count.
TEST_F(UserMaterials, AFaultyOrUnreadableFileIsLeftAsItIs) {
    fs::create_directories(folder_);
    writeFile(path_, std::string(kHeader) +
                         "Т-1,эмаль,45,,,,,100,,,,,,,,,Тестовые данные\n"
                         "Т-2,эмаль,145,,,,,100,,,,,,,,,Тестовые данные\n"
                         "НЦ-11,эмаль,45,,,,,100,,,,,,,,,Тестовые данные\n");
    const testsupport::FolderSnapshot before = snapshotOf(folder_);
    const MaterialsFileState state = readMaterialsFile(path_);
    EXPECT_EQ(brandsOf(state), Brands{"Т-1"});
    EXPECT_NE(state.problem.find(path_ + ":3: поле volatile_share: "), std::string::npos);
    EXPECT_NE(state.problem.find(path_ + ":4: поле brand: "), std::string::npos);
    EXPECT_FALSE(change({{}, {testEntry("Т-3")}}));
    EXPECT_EQ(message_, state.problem);
    testsupport::FolderSnapshot after = snapshotOf(folder_);
    // The refused change may leave its lock file behind, which the first snapshot does not have;
    // without it the two must be equal.
    after.erase("materials.csv.lock");
    EXPECT_EQ(after, before);

    // A folder where the file should be.
    fs::remove(path_);
    // A folder cannot be read as a file even by root, so this case does not depend on who runs the
    // test, as taking away permissions would.
    fs::create_directory(path_);
    const MaterialsFileState unreadable = readMaterialsFile(path_);
    EXPECT_TRUE(unreadable.unreadable);
    EXPECT_NE(unreadable.problem.find(path_), std::string::npos);
    EXPECT_FALSE(change({{}, {testEntry("Т-3")}}));
    EXPECT_TRUE(fs::is_directory(path_));
}

TEST_F(UserMaterials, AChangeTheSetRefusesSavesNothing) {
    ASSERT_TRUE(change({{}, {testEntry("Т-1")}}));
    const std::string before = readFile(path_);
    // Removing Т-1 would be accepted alone, but НЦ-11 is refused, and a change is saved whole or
    // not at all: Т-1 must still be in the file.
    EXPECT_FALSE(change({{"Т-1"}, {testEntry("НЦ-11")}}));
    EXPECT_NE(message_.find("«НЦ-11»"), std::string::npos);
    EXPECT_EQ(readFile(path_), before);
}

// Two processes save at the same time, each entries of its own: the file ends with all of them.
TEST_F(UserMaterials, ConcurrentSavesFromTwoProcessesLoseNoEntry) {
    constexpr int kSaves = 40;
    std::vector<pid_t> children;
    for (const char* prefix : {"А-", "Б-"}) {
        // Each child gets its own copy of the fixture, changed_ and message_ included; what the
        // two share is the file and its lock on disk.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit, so it runs neither the fixture's destructors nor the
        // remaining tests, which belong to the parent.
        if (child == 0) {
            bool all = true;
            // The call stands to the left of &&, so a failed save does not stop the later ones
            // from being tried.
            for (int i = 0; i < kSaves; ++i)
                all = change({{}, {testEntry(prefix + std::to_string(i))}}) && all;
            ::_exit(all ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A failure inside a child reaches the parent only as its exit status, which has a meaning
        // only if the child exited by itself and was not killed by a signal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const MaterialsFileState state = readMaterialsFile(path_);
    EXPECT_TRUE(state.problem.empty()) << state.problem;
    const Brands brands = brandsOf(state);
    // A set, because the order in which the two processes interleave is not fixed. All 2 × 40 = 80
    // brands must be there; a save made from a reading older than the other process's last save
    // would drop an entry.
    EXPECT_EQ(std::set<std::string>(brands.begin(), brands.end()).size(), 2u * kSaves);
}

// What a Russian office suite saves, and what the import makes of it.
TEST(MaterialsImport, TakesEachDialect) {
    // Row one is good, with xylene 40 and toluene 60 making 100; row two has a brand that is
    // refused, and row three has no volatile share.
    const std::string utf8Rows =
        "Т-1,эмаль,45.5,,,,,40,,,,,,,60,,Тестовые данные\n"
        "НЦ-11,эмаль,45,,,,,100,,,,,,,,,Тестовые данные\n"
        "Т-2,эмаль,,,,,,100,,,,,,,,,Тестовые данные\n";
    std::string semicolons = std::string(kHeader) +
                             "Т-1;эмаль;45,5;;;;;40;;;;;;;60;;Тестовые данные\r\n"
                             "НЦ-11;эмаль;45;;;;;100;;;;;;;;;Тестовые данные\r\n"
                             "Т-2;эмаль;;;;;;100;;;;;;;;;Тестовые данные\r\n";
    // Only the header's commas become semicolons. The loop stops where the rows begin, since the
    // comma in 45,5 is a decimal one and must stay.
    for (std::size_t i = 0; i < std::string(kHeader).size(); ++i)
        if (semicolons[i] == ',') semicolons[i] = ';';
    // The quotes keep 45,5 one field; bare, it would split in two and shift every later column.
    const std::string quotedCommas = std::string(kHeader) +
                                     "Т-1,эмаль,\"45,5\",,,,,40,,,,,,,60,,Тестовые данные\r\n"
                                     "НЦ-11,эмаль,45,,,,,100,,,,,,,,,Тестовые данные\r\n"
                                     "Т-2,эмаль,,,,,,100,,,,,,,,,Тестовые данные\r\n";
    const std::pair<const char*, std::string> dialects[] = {
        {"UTF-8, commas", kHeader + utf8Rows},
        {"UTF-8 with BOM, semicolons, decimal commas", "\xEF\xBB\xBF" + semicolons},
        {"Windows-1251, semicolons, decimal commas", utf8ToWindows1251(semicolons)},
        {"Windows-1251, commas, quoted decimal commas", utf8ToWindows1251(quotedCommas)},
    };
    // Nothing has been put into this set, so the refusal of НЦ-11 cannot come from an entry of the
    // user's.
    const MaterialSet current;
    for (const auto& [dialect, bytes] : dialects) {
        const MaterialsImport import = readMaterialsImport(bytes, current);
        ASSERT_EQ(import.taken.size(), 1u) << dialect;
        EXPECT_EQ(import.taken[0].line, 2) << dialect;
        EXPECT_EQ(import.taken[0].entry.brand, "Т-1") << dialect;
        EXPECT_EQ(import.taken[0].entry.volatileShare, 45.5) << dialect;
        EXPECT_EQ(import.taken[0].entry.source, "Тестовые данные") << dialect;
        ASSERT_EQ(import.refused.size(), 2u) << dialect;
        EXPECT_EQ(import.refused[0].line, 3) << dialect;
        EXPECT_EQ(import.refused[0].column, "brand") << dialect;  // the methodology's row
        EXPECT_EQ(import.refused[1].line, 4) << dialect;
        EXPECT_EQ(import.refused[1].column, "volatile_share") << dialect;
    }
}

TEST(MaterialsImport, ExportReadsBackAsAnImport) {
    MaterialSet materials;
    ASSERT_TRUE(materials.put(testEntry("ПФ-115")));
    // This brand holds both a semicolon and a comma, so it comes back whole only if the export
    // quotes it and the import does not split inside the quotes.
    ASSERT_TRUE(materials.put(testEntry("Т-1; «вариант», 2")));
    const std::string bytes = materialsExportBytes(materials);
    // rfind from position 0 can match only at the very start, so this asks whether the bytes begin
    // with the BOM and the header.
    EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF" + std::string(kHeader), 0), 0u);
    const MaterialsImport import = readMaterialsImport(bytes, MaterialSet());
    EXPECT_TRUE(import.refused.empty());
    ASSERT_EQ(import.taken.size(), 2u);
    EXPECT_EQ(import.taken[1].entry.brand, "Т-1; «вариант», 2");
}

}  // namespace
}  // namespace tarvesko
