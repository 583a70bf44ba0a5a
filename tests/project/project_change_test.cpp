// SPDX-License-Identifier: MIT
// A change of a saved project writes the rows it touches and leaves every other row as it was,
// under the rules of a whole save: one transaction, another program's change never overwritten,
// no id given twice.
#include "project/project_change.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "project/file/project_file.h"
#include "tests/project/project_samples.h"
#include "tests/support/run_sql.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko::project {
namespace {

namespace fs = std::filesystem;
using testsupport::differenceOf;
using testsupport::readFile;
using testsupport::runSql;
using testsupport::sampleProject;
using testsupport::ScratchFolder;

using Positions = std::vector<std::optional<std::int64_t>>;
using Writes = std::vector<std::pair<std::size_t, std::int64_t>>;

// Rows keep the position they hold while it is above that of the row before; otherwise they get
// the previous one plus one, or 0 at the start. A change thus rewrites rows only up to the next
// gap that is wide enough.
TEST(RowPositions, KeepAsManyAsTheyCanAndRiseStrictly) {
    // No position can follow this one, so "the previous one plus one" cannot be formed. The last
    // case expects every row numbered anew from 0 then, even the row that held 7.
    constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* what;
        // One entry for each row in its wanted order; nullopt is a row that has no position yet.
        Positions held;
        // Pairs of row index and new position, by rising row. The lists are compared whole, so
        // writing a position that a row already holds fails the case too.
        Writes written;
    };
    // Traced for "up to the next gap": row 0 keeps 0, the new row gets 1, the row that held 1 gets
    // 2, and 5 is already above 2, so it and 6 stay.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"a row appended", {0, 1, 2, std::nullopt}, {{3, 3}}},
        {"a row removed leaves a gap", {0, 2, 3}, {}},
        {"a row inserted moves the rows after it",
         {0, 1, std::nullopt, 2, 3},
         {{2, 2}, {3, 3}, {4, 4}}},
        {"up to the next gap", {0, std::nullopt, 1, 5, 6}, {{1, 1}, {2, 2}}},
        {"a row inserted first", {std::nullopt, 0, 1}, {{0, 0}, {1, 1}, {2, 2}}},
        {"two rows swapped", {1, 0}, {{1, 2}}},
        {"another program's equal positions", {3, 3, 3}, {{1, 4}, {2, 5}}},
        {"another program's negative ones", {-5, std::nullopt}, {{1, -4}}},
        {"the highest there is: all afresh", {kHighest, std::nullopt, 7}, {{0, 0}, {1, 1}, {2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Writes writes = positionsToWrite(c.held);
        EXPECT_EQ(writes, c.written);
        // Whatever the case, the positions the rows end with rise strictly.
        Positions after = c.held;
        // The writes laid over the held positions must fill every nullopt, because the next loop
        // reads each value.
        for (const auto& [row, position] : writes) after[row] = position;
        // Strictly, since two rows with equal positions would have no order between them. Starting
        // at 1 leaves nothing to compare for an empty list or a single row.
        for (std::size_t i = 1; i < after.size(); ++i) EXPECT_LT(*after[i - 1], *after[i]);
    }
}

// Every row of the file's tables, by table and id: its position and the rest of its columns.
struct Row {
    // Kept apart from the other columns so that a case may let a source move and still require the
    // rest of its row to be unchanged.
    std::int64_t position = 0;
    std::string rest;
    // Compares position and content together, as the checks of the plant's row and of the uses
    // need.
    bool operator==(const Row&) const = default;
};
using Rows = std::map<std::pair<std::string, std::int64_t>, Row>;

// Reads through a connection of its own, past ProjectFile, so the tests see what is really in the
// tables and not what the code under test reports. EXPECT is used because a fatal assertion cannot
// return from a function with a result.
Rows rowsOf(const std::string& path) {
    Rows rows;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    for (const char* table : {"plant", "sources", "uses"}) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, (std::string("SELECT * FROM ") + table).c_str(), -1,
                                     &statement, nullptr),
                  SQLITE_OK);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            Row row;
            // Column 0 is taken as the id and goes into the key instead of the content.
            for (int column = 1; column < sqlite3_column_count(statement); ++column) {
                // Found by name, so its place in the table does not matter; a table without such a
                // column leaves the position at 0.
                if (std::string_view(sqlite3_column_name(statement, column)) == "position") {
                    row.position = sqlite3_column_int64(statement, column);
                    continue;
                }
                // SQLite gives a null pointer for NULL and for a value of no bytes, hence the
                // empty string put in its place below.
                const auto* bytes =
                    static_cast<const char*>(sqlite3_column_blob(statement, column));
                // The type code tells apart values with the same bytes: NULL becomes "5:|" and an
                // empty text "3:|". The explicit length keeps zero bytes inside a value.
                row.rest += std::to_string(sqlite3_column_type(statement, column)) + ":" +
                            std::string(bytes ? bytes : "",
                                        std::size_t(sqlite3_column_bytes(statement, column))) +
                            "|";
            }
            // The table is part of the key because a source and a use may have the same id.
            rows[{table, sqlite3_column_int64(statement, 0)}] = row;
        }
        // Must come before the close: sqlite3_close refuses to close a connection that still has
        // statements.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// A plant of 5 sources of 3 uses saved in a file of its own, open for changes.
class ChangeSave : public ::testing::Test {
  protected:
    // A failed ASSERT here keeps the test body from running, so the tests can use file_ without
    // checking it.
    void SetUp() override {
        path_ = (scratch_.path() / "plant.tarvesko").string();
        OpenOutcome opened = openProjectFile(path_, OpenIntent::CreateIfMissing);
        ASSERT_TRUE(opened.file) << opened.message;
        file_ = std::move(opened.file);
        project_ = sampleProject(5, 3, 1);
        std::string message;
        // The save also puts the new ids into project_; the tests later find rows by them.
        ASSERT_TRUE(file_->save(project_, message)) << message;
    }

    // Saves `change` and applies it to the project, as the window does.
    bool save(ProjectChange change, std::string& message) {
        // The ids given to new rows come back here and are passed on to applyChange. The change is
        // moved only after saveChange has read it, and a refusal leaves project_ as it was.
        ChangeIds ids;
        if (!file_->saveChange(project_, change, ids, message)) return false;
        applyChange(project_, std::move(change), ids);
        return true;
    }

    // Opens the file a second time while file_ still has it, so the project comes from the disk
    // and not from memory. If that fails, the result is an empty project, which shows up as a
    // difference in the caller's comparison.
    Project loaded() {
        std::string message;
        OpenOutcome reader = openProjectFile(path_, OpenIntent::OpenExisting);
        EXPECT_TRUE(reader.file) << reader.message;
        return reader.file ? reader.file->load(message).value_or(Project{}) : Project{};
    }

    // Declared first and so destroyed last, after file_ has let go of the file inside the folder.
    ScratchFolder scratch_;
    std::string path_;
    std::unique_ptr<ProjectFile> file_;
    Project project_;
};

// The cases run one after another on the same file, each starting from what the last one left.
// Each takes the project and the rows beforehand, saves, compares the reloaded project, then
// compares the rows of every source outside the touched ones.
TEST_F(ChangeSave, WritesTheRowsItTouchesAndNoOthers) {
    struct Case {
        const char* what;
        // Built from the project of that moment, since earlier cases have already changed its
        // sources.
        std::function<ProjectChange(const Project&)> change;
        std::set<std::size_t> touched;  // sources (before the change) whose rows may differ
        // Even when true, the content of the other sources and the whole rows of their uses must
        // stay equal.
        bool moves;                     // whether other sources' positions may change
    };
    const Project other = sampleProject(2, 4, 2);
    const Case cases[] = {
        {"the plant's fields",
         [](const Project&) {
             ProjectChange change;
             change.plant = Plant{"Другой завод", "другие примечания", "", "", 2028, 2.5};
             return change;
         },
         {},
         false},
        {"a use changed",
         [](const Project& p) {
             ProjectChange change;
             Source source = p.sources[2];
             source.uses[1].input.annualMass = "999.5";
             change.changed.push_back({2, source});
             return change;
         },
         {2},
         false},
        {"a use inserted in the middle, another deleted, a copy with its original's id",
         [&other](const Project& p) {
             ProjectChange change;
             Source source = p.sources[1];
             // With uses u0, u1, u2 the insertion gives u0, new, u1, u2; erasing index 3 drops u2;
             // the copy at the end gives u0, new, u1, u0. Two uses then carry one id, and the file
             // has to hold both.
             source.uses.insert(source.uses.begin() + 1, other.sources[0].uses[0]);
             source.uses.erase(source.uses.begin() + 3);
             source.uses.push_back(source.uses[0]);
             change.changed.push_back({1, source});
             return change;
         },
         {1},
         false},
        {"a source's fields and its uses' order, two sources at once",
         [](const Project& p) {
             ProjectChange change;
             for (std::size_t s : {0, 4}) {
                 Source source = p.sources[s];
                 source.name = "Новое имя";
                 // The ids stay the same and only their order differs, so this checks that a new
                 // order of existing uses is stored.
                 std::swap(source.uses[0], source.uses[2]);
                 change.changed.push_back({s, source});
             }
             return change;
         },
         {0, 4},
         false},
        {"a source removed",
         [](const Project&) {
             ProjectChange change;
             // An index into the project before the change. The removed source leaves a gap, so
             // the others need no new positions.
             change.removed = 1;
             return change;
         },
         {1},
         false},
        {"a source appended",
         [&other](const Project& p) {
             ProjectChange change;
             // An index equal to the number of sources means the end; nothing comes after it, so
             // nothing has to move.
             change.inserted.push_back({p.sources.size(), other.sources[1]});
             return change;
         },
         {},
         false},
        {"a source inserted in the middle",
         [&other](const Project&) {
             ProjectChange change;
             // There may be no free position between two neighbours, so the sources behind the new
             // one may move.
             change.inserted.push_back({2, other.sources[0]});
             return change;
         },
         {},
         true},
        {"a source removed and two inserted, one of them in its place",
         [&other](const Project&) {
             ProjectChange change;
             change.removed = 0;
             change.inserted.push_back({0, other.sources[0]});
             change.inserted.push_back({3, other.sources[1]});
             return change;
         },
         {0},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because save changes project_; the checks below need the old indexes and ids.
        const Project before = project_;
        const Rows rowsBefore = rowsOf(path_);
        std::string message;
        ASSERT_TRUE(save(c.change(project_), message)) << message;
        EXPECT_EQ(differenceOf(project_, loaded(), true), "") << "the file holds the change";

        const Rows rowsAfter = rowsOf(path_);
        std::set<std::int64_t> touchedIds;
        // Indexes shift when sources are removed or inserted, while ids stay, so rows are matched
        // by id.
        for (std::size_t s : c.touched) touchedIds.insert(before.sources[s].id);
        for (std::size_t s = 0; s < before.sources.size(); ++s) {
            const Source& source = before.sources[s];
            if (touchedIds.count(source.id)) continue;
            const auto after = rowsAfter.find({"sources", source.id});
            // Fatal, because the lines below read through the iterator.
            ASSERT_NE(after, rowsAfter.end());
            const Row& held = rowsBefore.at({"sources", source.id});
            EXPECT_EQ(after->second.rest, held.rest) << "source " << s;
            if (!c.moves) {
                EXPECT_EQ(after->second.position, held.position) << "source " << s;
            }
            for (const MaterialUse& use : source.uses)
                EXPECT_EQ(rowsAfter.at({"uses", use.id}), rowsBefore.at({"uses", use.id}))
                    << "a use of source " << s;
        }
        // The change is built a second time, from the old project, only to see whether it sets the
        // plant; the first one was given away to save.
        if (!c.change(before).plant) {
            EXPECT_EQ(rowsAfter.at({"plant", 1}), rowsBefore.at({"plant", 1}));
        }
    }
}

// Removes rows first and adds new ones in a second save. Numbering from the highest id still
// present would fail here: with sources 1 to 5, removing 5 would make 5 the next id again.
TEST_F(ChangeSave, NeverGivesAnIdTwice) {
    std::int64_t highestSource = 0, highestUse = 0;
    for (const Source& source : project_.sources) {
        highestSource = std::max(highestSource, source.id);
        for (const MaterialUse& use : source.uses) highestUse = std::max(highestUse, use.id);
    }
    std::string message;
    // The last source and the last use of the first go, then new ones come.
    ProjectChange removal;
    removal.removed = project_.sources.size() - 1;
    ASSERT_TRUE(save(removal, message)) << message;
    ProjectChange additions;
    Source first = project_.sources[0];
    // One use goes and another comes within the same change, so the freed id must not pass to the
    // new use there either.
    first.uses.pop_back();
    first.uses.push_back(sampleProject(1, 1, 3).sources[0].uses[0]);
    additions.changed.push_back({0, first});
    additions.inserted.push_back({project_.sources.size(), sampleProject(1, 2, 4).sources[0]});
    ASSERT_TRUE(save(additions, message)) << message;
    // Measured against the highest ids before the removal, so ids of deleted rows count as used.
    EXPECT_GT(project_.sources.back().id, highestSource);
    for (const MaterialUse& use : project_.sources.back().uses) EXPECT_GT(use.id, highestUse);
    EXPECT_GT(project_.sources[0].uses.back().id, highestUse);
    EXPECT_EQ(differenceOf(project_, loaded(), true), "");
}

// Each case starts from the same good bytes, meddles with the file before or after it is read, and
// then expects the refusal, its message and an untouched file.
TEST_F(ChangeSave, IsRefusedWhereAWholeSaveIsAndLeavesTheFileAsItWas) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> meddle;
        // Running out of ids is set up before the reading; done afterwards it would count as
        // another program's change and be refused for that reason.
        bool sinceRead;  // whether it comes after this program read the file
        SaveRefusal refusal;
        const char* says;
    };
    const Case cases[] = {
        {"another program's change",
         [](const std::string& path) { runSql(path, "UPDATE plant SET name = 'Чужое'"); }, true,
         SaveRefusal::Changed, "изменен другой программой"},
        {"ids run out",
         [](const std::string& path) {
             // SQLite keeps the last id given to an AUTOINCREMENT table here. This is the largest
             // 64-bit integer, so no higher id can follow.
             runSql(path, "UPDATE sqlite_sequence SET seq = 9223372036854775807");
         },
         false, SaveRefusal::Other, "не осталось номеров"},
    };
    // Lets go of the file before its bytes are replaced, and so that the cases can open it for
    // changes themselves.
    file_.reset();
    const std::string good = readFile(path_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeFile(path_, good);
        if (!c.sinceRead) c.meddle(path_);
        OpenOutcome opened = openProjectFile(path_, OpenIntent::OpenExisting);
        ASSERT_TRUE(opened.file) << opened.message;
        std::string message;
        const Project project = opened.file->load(message).value();
        if (c.sinceRead) c.meddle(path_);
        // Taken after the meddling: a refused save must also keep what the other program wrote.
        const std::string kept = readFile(path_);
        ProjectChange change;
        // The plant's fields need no new id but the inserted source does, so when ids run out this
        // part must be undone with the rest.
        change.plant = Plant{"Свое", "", "", "", {}, 1};
        change.inserted.push_back({1, sampleProject(1, 1, 5).sources[0]});
        ChangeIds ids;
        EXPECT_FALSE(opened.file->saveChange(project, change, ids, message));
        EXPECT_EQ(opened.file->lastSaveRefusal(), c.refusal);
        EXPECT_NE(message.find(path_), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(readFile(path_), kept);
    }

    // A second program has the file read-only: its change is refused, nothing written.
    testsupport::writeFile(path_, good);
    // Stays open to the end of the test; that is what makes the second opening read-only.
    OpenOutcome opened = openProjectFile(path_, OpenIntent::OpenExisting);
    ASSERT_TRUE(opened.file);
    const OpenOutcome second = openProjectFile(path_, OpenIntent::OpenExisting);
    ASSERT_TRUE(second.file && second.file->readOnly()) << second.message;
    std::string message;
    const Project project = second.file->load(message).value();
    ProjectChange change;
    change.removed = 0;
    ChangeIds ids;
    EXPECT_FALSE(second.file->saveChange(project, change, ids, message));
    EXPECT_NE(message.find("Проект не сохранен в файл"), std::string::npos) << message;
    EXPECT_EQ(readFile(path_), good);
}

}  // namespace
}  // namespace tarvesko::project
