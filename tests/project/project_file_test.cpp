// SPDX-License-Identifier: MIT
#include "project/file/project_file.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <span>

#include "project/file/project_rows.h"
#include "project/file/project_schema.h"
#include "tests/project/project_samples.h"
#include "tests/support/run_sql.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko::project {
namespace {

namespace fs = std::filesystem;
using testsupport::differenceOf;
using testsupport::oddProject;
using testsupport::readFile;
using testsupport::runSql;
using testsupport::sampleProject;
using testsupport::ScratchFolder;
using testsupport::snapshotOf;
using testsupport::writeFile;

std::unique_ptr<ProjectFile> openForChanges(const std::string& path) {
    OpenOutcome opened = openProjectFile(path, OpenIntent::CreateIfMissing);
    EXPECT_TRUE(opened.file) << opened.message;
    EXPECT_EQ(opened.message, "");
    return std::move(opened.file);
}

// Loads and expects success. After a failed load an empty project is returned, so the caller's
// comparison reports the difference instead of reading an empty optional.
Project loaded(const ProjectFile& file) {
    std::string message;
    std::optional<Project> project = file.load(message);
    EXPECT_TRUE(project) << message;
    return project.value_or(Project{});
}

// The project is taken by non-const reference because the save fills in its ids. Afterwards it can
// be compared, ids included, with what a load returns.
void saved(ProjectFile& file, Project& project) {
    std::string message;
    EXPECT_TRUE(file.save(project, message)) << message;
    EXPECT_EQ(message, "");
}

// Gathers the ids of sources and uses in one set. The two tables number their rows separately, so
// source 3 and use 3 go in as 3 and -3. A set drops duplicates: fewer ids than rowCount means that
// two rows share one.
std::set<std::int64_t> idsOf(const Project& project) {
    std::set<std::int64_t> ids;
    for (const Source& source : project.sources) {
        // 0 is the id of a row not yet saved, so a saved row has to be above it. The split by sign
        // in this set rests on that too.
        EXPECT_GT(source.id, 0);
        ids.insert(source.id);
        for (const MaterialUse& use : source.uses) {
            EXPECT_GT(use.id, 0);
            ids.insert(-use.id);  // uses apart from sources
        }
    }
    return ids;
}

// Rows that carry an id: 3 sources of 2 uses each give 3 + 6 = 9. The plant is left out, as idsOf
// leaves it out.
std::size_t rowCount(const Project& project) {
    std::size_t count = project.sources.size();
    for (const Source& source : project.sources) count += source.uses.size();
    return count;
}

// Every column of the file's tables, as SQLite itself lists them.
std::vector<std::string> tableColumns(const std::string& path, std::string_view table) {
    sqlite3* db = nullptr;
    std::vector<std::string> columns;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const std::string sql = "SELECT name FROM pragma_table_info('" + std::string(table) + "')";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW)
                columns.emplace_back(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        // Finalizing a null statement does nothing, so this also serves when the prepare failed.
        // It has to come before the close, which SQLite refuses while a statement is still alive.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return columns;
}

// A column added to the layout must be read too: the reads use every column of every table.
TEST(ProjectFile, ReadsEveryColumnOfItsTables) {
    ScratchFolder scratch;
    const std::string path = (scratch.path() / "завод.tarvesko").string();
    // The returned file is dropped at the end of the statement. Opening has already made the
    // tables, and the columns are then listed through a connection of the test's own.
    openForChanges(path);
    const std::vector<TableColumns> read = readColumns();
    std::set<std::string> tables;
    for (const TableColumns& table : read) {
        SCOPED_TRACE(table.table);
        tables.insert(std::string(table.table));
        std::vector<std::string> inFile = tableColumns(path, table.table);
        std::vector<std::string> readOnes = table.columns;
        // The reads may name columns in another order than the table declares them, so only the
        // sets of names are compared.
        std::sort(inFile.begin(), inFile.end());
        std::sort(readOnes.begin(), readOnes.end());
        // A file that can't be opened or a table that doesn't exist gives an empty list. Without
        // this check two empty lists would pass as equal.
        EXPECT_FALSE(inFile.empty());
        EXPECT_EQ(readOnes, inFile);
    }
    // The loop sees only tables that readColumns names. Comparing with the fixed set catches a
    // table it leaves out altogether.
    EXPECT_EQ(tables, (std::set<std::string>{"plant", "sources", "uses"}));
}

// Whole or a source at a time, a project is read by one decoder of each row: every field of
// every kind comes back either way.
TEST(ProjectFile, ReadASourceAtATimeGivesEveryFieldAsTheWholeRead) {
    ScratchFolder scratch;
    const std::string path = (scratch.path() / "завод.tarvesko").string();
    Project project = oddProject();
    // This file closes at the end of the statement, so the reads below go through a new connection
    // and not the one that wrote.
    saved(*openForChanges(path), project);
    const auto file = openForChanges(path);
    EXPECT_EQ(differenceOf(project, loaded(*file), true), "");
    Project read;
    std::string message;
    ASSERT_TRUE(file->readEach([&read](const Plant& plant) { read.plant = plant; },
                               [&read](Source& source) {
                                   // The source is copied out, and returning true asks for the
                                   // next one.
                                   read.sources.push_back(source);
                                   return true;
                               },
                               message))
        << message;
    EXPECT_EQ(differenceOf(project, read, true), "");
}

TEST(ProjectFile, KeepsEveryByteAndBitOfAProjectAndItsIdsAcrossSaves) {
    ScratchFolder scratch;
    const std::string path = (scratch.path() / "завод.tarvesko").string();
    Project project = oddProject();
    // Copied before the first save, to show afterwards that the save altered nothing but ids.
    const Project typed = project;
    {
        const auto file = openForChanges(path);
        saved(*file, project);
        EXPECT_EQ(differenceOf(typed, project, false), "") << "a save changes only the ids";
        EXPECT_EQ(idsOf(project).size(), rowCount(project)) << "every row has an id of its own";
    }
    const auto file = openForChanges(path);
    const Project first = loaded(*file);
    EXPECT_EQ(differenceOf(project, first, true), "");

    // Reordered, one source gone, one new, a use moved to another source, and a copy that came
    // with the id of the source it was copied from.
    Project changed = first;
    // With the sources A, B, C of `first`: the swap gives C, B, A; C takes over A's last use; B is
    // erased; a new source N and a copy of C are appended. The result is C, A, N, C, where the
    // last C brings ids already in use.
    std::swap(changed.sources[0], changed.sources[2]);
    changed.sources[0].uses.push_back(changed.sources[2].uses.back());
    changed.sources[2].uses.pop_back();
    changed.sources.erase(changed.sources.begin() + 1);
    changed.sources.push_back(sampleProject(1, 2, 5).sources[0]);
    changed.sources.push_back(changed.sources[0]);
    changed.plant.name = "Другое";
    saved(*file, changed);
    const Project second = loaded(*file);
    EXPECT_EQ(differenceOf(changed, second, true), "");
    EXPECT_EQ(second.sources[0].id, first.sources[2].id) << "a kept source keeps its id";
    // The use that went from A to C keeps its id, though its source is now another one.
    EXPECT_EQ(second.sources[0].uses.back().id, first.sources[0].uses.back().id);
    EXPECT_EQ(idsOf(second).size(), rowCount(second)) << "the copy got ids of its own";
    // A deleted row's id is never given again: it would name another row in a stale window.
    const std::set<std::int64_t> before = idsOf(first);
    // The set's last element is the highest source id and its first is the highest use id negated.
    // If `before` ran from -6 to 3, a new source would need an id above 3 and a new use an entry
    // below -6, that is an id of 7 or more. Rows kept from `first` are skipped.
    for (std::int64_t id : idsOf(second)) {
        if (before.count(id)) continue;
        if (id > 0) {
            EXPECT_GT(id, *before.rbegin()) << "a new source's id";
        } else {
            EXPECT_LT(id, *before.begin()) << "a new use's id";
        }
    }
    EXPECT_FALSE(idsOf(second).count(first.sources[1].id));
}

TEST(ProjectFile, ANewProjectIsAWholeFileOrNone) {
    ScratchFolder scratch;
    const std::string path = (scratch.path() / "новый.tarvesko").string();
    // OpenExisting on a missing path has to fail without leaving an empty file behind, which
    // SQLite would make if simply told to create one.
    OpenOutcome missing = openProjectFile(path, OpenIntent::OpenExisting);
    EXPECT_FALSE(missing.file);
    EXPECT_NE(missing.message.find(path), std::string::npos) << missing.message;
    EXPECT_TRUE(fs::is_empty(scratch.path()));

    // Only the file may be created, not the folder it should lie in.
    const std::string nowhere = (scratch.path() / "нет папки" / "x.tarvesko").string();
    OpenOutcome noFolder = openProjectFile(nowhere, OpenIntent::CreateIfMissing);
    EXPECT_FALSE(noFolder.file);
    EXPECT_NE(noFolder.message.find(nowhere), std::string::npos) << noFolder.message;

    {
        const auto file = openForChanges(path);
        const Project empty = loaded(*file);
        // A file just created loads as a default-constructed project, so nothing has to be saved
        // before the first load.
        EXPECT_EQ(differenceOf(Project{}, empty, true), "");
    }
    // Nothing but the file: the temporary it was made under is gone.
    EXPECT_EQ(snapshotOf(scratch.path()).size(), 1u);
    const std::string bytes = readFile(path);
    // SQLite's header text ends with a zero byte that counts among its 16. The explicit length
    // keeps it in the string, which would otherwise stop at 15.
    EXPECT_EQ(bytes.substr(0, 16), std::string("SQLite format 3\0", 16));
    // Opening and closing a file of this version writes nothing.
    openForChanges(path).reset();
    EXPECT_EQ(readFile(path), bytes);
}

TEST(ProjectFile, PathsAreFileNamesNotAddresses) {
    ScratchFolder scratch;
    const fs::path before = fs::current_path();
    // The names have to reach the open as they stand. With the folder put before them they would
    // no longer begin with `file:` or equal `:memory:`, and the test would show nothing.
    fs::current_path(scratch.path());
    // SQLite can read each of these as something other than a file name: a URI, a database in
    // memory, and a name with a query and a fragment.
    for (const std::string name : {"file:plant.tarvesko", ":memory:", "a?mode=ro#x.tarvesko"}) {
        SCOPED_TRACE(name);
        Project project = sampleProject(2, 1, 1);
        saved(*openForChanges(name), project);
        // A database in memory would accept the save as well, so the file is looked for on disk.
        EXPECT_TRUE(fs::is_regular_file(scratch.path() / name));
        EXPECT_EQ(differenceOf(project, loaded(*openForChanges(name)), true), "");
    }
    // The working directory belongs to the whole process, and later tests would otherwise run in
    // the scratch folder.
    fs::current_path(before);
}

// A good file of a few pages, as this program writes it.
std::string goodFileBytes(const fs::path& folder) {
    const std::string path = (folder / "good.tarvesko").string();
    // 40 sources with 5 uses each, 200 uses in all, spread the file over enough pages for one in
    // the middle to be damaged.
    Project project = sampleProject(40, 5, 2);
    saved(*openForChanges(path), project);
    std::string bytes = readFile(path);
    fs::remove(path);
    return bytes;
}

// Replaces `copy` with `original` as a program killed halfway through a save would have left it:
// some pages written, the old ones in a journal beside it. SQLite, let near it with a
// connection that may write, would roll the journal back into the file and remove it.
void copyMidTransaction(const std::string& original, const std::string& copy) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(original.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // A cache of a few pages has to spill changed pages to the file before the commit.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA cache_size = 2; BEGIN; UPDATE uses SET brand = brand || 'x'; "
                           "UPDATE sources SET notes = notes || randomblob(500)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Both files are read while the transaction is open: the main file then holds some changed
    // pages and the journal the old ones. The close below puts the file back and ends the journal.
    const std::string file = readFile(original), journal = readFile(original + "-journal");
    sqlite3_close(db);  // rolls back
    ASSERT_GT(journal.size(), 512u);
    // The file is back to its old state here. If the bytes taken earlier equal it, no changed page
    // had been spilled and the copy would not be half written.
    ASSERT_NE(file, readFile(original)) << "no page reached the file before the commit";
    // Callers pass one path as both original and copy. That works because both contents are in
    // memory and are written only after the close, whose rollback would otherwise undo them.
    writeFile(copy, file);
    writeFile(copy + "-journal", journal);
}

void makeSqliteFile(const std::string& path, const std::string& sql) { runSql(path, sql); }

// One unfit file: `make` builds it at a path where nothing exists yet, from the bytes of a good
// file if it needs them, and `says` is a part of the message the refusal must contain.
struct Refusal {
    const char* what;
    std::function<void(const std::string& path, const std::string& good)> make;
    const char* says;
};

TEST(ProjectFile, RefusesWhatIsNotAWholeProjectOfThisVersionAndLeavesItAlone) {
    // The lambdas below hold this by reference, so it has to live until the last of them has run.
    const std::string newer = std::to_string(kSchemaVersion + 1);
    const Refusal refusals[] = {
        {"a zero-byte file", [](auto& path, auto&) { writeFile(path, ""); }, "пуст (0 байт)"},
        {"a text file", [](auto& path, auto&) { writeFile(path, "источник;марка\n6001;ПФ-115\n"); },
         "это не база данных SQLite"},
        {"less than SQLite's header",
         [](auto& path, auto& good) { writeFile(path, good.substr(0, 60)); },
         "это не база данных SQLite"},
        {"a truncated copy",
         [](auto& path, auto& good) { writeFile(path, good.substr(0, good.size() / 2 + 100)); },
         "поврежден"},
        {"a page overwritten",
         [](auto& path, auto& good) {
             std::string bytes = good;
             // Overwrites bytes 8200 to 12287: the third page of 4096 bytes without its first 8,
             // where a b-tree page keeps its type and cell count. The length and the first page
             // stay right, so the damage shows only when that page is examined.
             std::fill(bytes.begin() + 2 * 4096 + 8, bytes.begin() + 3 * 4096, '\x5a');
             writeFile(path, bytes);
         },
         "поврежден"},
        {"another program's database",
         [](auto& path, auto&) {
             makeSqliteFile(path,
                            "CREATE TABLE sources (id, name); INSERT INTO sources VALUES (1, 'x')");
         },
         "база данных другой программы"},
        {"our mark without our tables",
         [](auto& path, auto&) {
             // The application id is right and only the table differs, so the mark alone must not
             // be enough to accept a file.
             makeSqliteFile(path, "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                      "; PRAGMA user_version = 1; CREATE TABLE plant (x)");
         },
         "изменен другой программой"},
        {"a newer version",
         [&newer](auto& path, auto& good) {
             writeFile(path, good);
             // The added table is unknown to this version, yet the message has to speak of a newer
             // version and not of another program's change. The version therefore has to be judged
             // before the tables.
             runSql(path, "PRAGMA user_version = " + newer + "; CREATE TABLE later (x)");
         },
         "более новой версией"},
        {"a newer version with a save left unfinished",
         [&newer](auto& path, auto& good) {
             writeFile(path, good);
             runSql(path, "PRAGMA user_version = " + newer);
             // The journal left beside the file invites SQLite to roll it back. The version has to
             // be found out without that, or the folder would differ after the refusal.
             copyMidTransaction(path, path);
         },
         "более новой версией"},
        {"a folder", [](auto& path, auto&) { fs::create_directory(path); }, "на папку"},
        {"a FIFO", [](auto& path, auto&) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
         "не на обычный файл"},
    };
    ScratchFolder scratch;
    const std::string good = goodFileBytes(scratch.path());
    // The overwritten page ends at byte 12288. More than 16384 bytes guarantee that it lies inside
    // the file.
    ASSERT_GT(good.size(), 4 * 4096u);
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        // A new folder for each case: the comparison covers the whole folder, and making a folder
        // or a FIFO needs a path not yet taken.
        ScratchFolder folder;
        const std::string path = (folder.path() / "plant.tarvesko").string();
        refusal.make(path, good);
        const testsupport::FolderSnapshot before = testsupport::entriesOf(folder.path());
        // CreateIfMissing is tried as well, because an unfit file must not be taken for a missing
        // one and made anew.
        for (OpenIntent intent : {OpenIntent::OpenExisting, OpenIntent::CreateIfMissing}) {
            const OpenOutcome opened = openProjectFile(path, intent);
            EXPECT_FALSE(opened.file);
            EXPECT_NE(opened.message.find(path), std::string::npos) << opened.message;
            EXPECT_NE(opened.message.find(refusal.says), std::string::npos) << opened.message;
            EXPECT_EQ(testsupport::entriesOf(folder.path()), before);
        }
    }
}

TEST(ProjectFile, ASaveLeftUnfinishedIsUndoneWhenTheFileIsOpened) {
    ScratchFolder scratch;
    const std::string path = (scratch.path() / "plant.tarvesko").string();
    Project project = sampleProject(40, 5, 3);
    saved(*openForChanges(path), project);
    copyMidTransaction(path, path);

    // Opening rolls the journal back, so the load gives the last completed save. A brand with the
    // added 'x' or longer notes would show as a difference.
    EXPECT_EQ(differenceOf(project, loaded(*openForChanges(path)), true), "");
    EXPECT_FALSE(fs::exists(path + "-journal"));
}

TEST(ProjectFile, ASecondProgramReadsWhileTheFirstChanges) {
    ScratchFolder scratch;
    const std::string path = (scratch.path() / "plant.tarvesko").string();
    auto first = openForChanges(path);
    Project project = sampleProject(3, 2, 1);
    saved(*first, project);

    // `first` is still open and holds the right to change the file, though both belong to one
    // process here. The second open succeeds, but its message is not empty: it tells why the file
    // is only readable.
    OpenOutcome second = openProjectFile(path, OpenIntent::CreateIfMissing);
    ASSERT_TRUE(second.file) << second.message;
    EXPECT_TRUE(second.file->readOnly());
    EXPECT_FALSE(first->readOnly());
    EXPECT_NE(second.message.find(path), std::string::npos);
    EXPECT_NE(second.message.find("открыт для изменения другой программой"), std::string::npos)
        << second.message;
    EXPECT_NE(second.message.find("только для чтения"), std::string::npos);
    EXPECT_EQ(differenceOf(project, loaded(*second.file), true), "");

    const std::string bytes = readFile(path);
    Project other = sampleProject(1, 1, 2);
    std::string message;
    EXPECT_FALSE(second.file->save(other, message));
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find("не сохранен"), std::string::npos) << message;
    EXPECT_EQ(other.sources[0].id, 0) << "a refused save gives no ids";
    EXPECT_EQ(readFile(path), bytes);

    Project changed = sampleProject(4, 1, 3);
    saved(*first, changed);
    // The reader loads again through the connection it already had, so it must not answer from
    // what it read before.
    EXPECT_EQ(differenceOf(changed, loaded(*second.file), true), "") << "the reader sees saves";

    // Closing gives up the right to change the file, and the next open gets it. `second` is not
    // promoted, even though the file was free for a moment.
    first.reset();  // as the first program ends
    const OpenOutcome third = openProjectFile(path, OpenIntent::OpenExisting);
    ASSERT_TRUE(third.file) << third.message;
    EXPECT_FALSE(third.file->readOnly());
    EXPECT_EQ(third.message, "");
    EXPECT_TRUE(second.file->readOnly()) << "a reader stays a reader";
}

// The program asks whether a path it is given is the project it has open: any spelling of that
// file is, a copy or a file put in its place is not.
TEST(ProjectFile, KnowsItsOwnFileUnderAnyName) {
    ScratchFolder scratch;
    const fs::path folder = scratch.path();
    const std::string path = (folder / "plant.tarvesko").string();
    auto file = openForChanges(path);
    Project project = sampleProject(1, 1, 1);
    saved(*file, project);
    fs::create_directory(folder / "sub");
    fs::create_symlink(path, folder / "link.tarvesko");
    fs::create_hard_link(path, folder / "second-name.tarvesko");
    fs::copy_file(path, folder / "copy.tarvesko");
    // The hard link is the same file under an unrelated path, and the copy has the same bytes but
    // is another file. Comparing paths fails on the first, comparing contents on the second.
    const struct {
        std::string path;
        bool same;
    } cases[] = {
        {path, true},
        {(folder / "sub" / ".." / "plant.tarvesko").string(), true},
        {(folder / "link.tarvesko").string(), true},
        {(folder / "second-name.tarvesko").string(), true},
        {(folder / "copy.tarvesko").string(), false},
        {(folder / "missing.tarvesko").string(), false},
        {folder.string(), false},
        {"", false},
    };
    for (const auto& one : cases) EXPECT_EQ(file->isAt(one.path), one.same) << one.path;

    // Renamed, it is still the open file; whatever is then put under its old name is not.
    fs::rename(path, folder / "renamed.tarvesko");
    fs::copy_file(folder / "copy.tarvesko", path);
    // The answer follows the file that was opened, not the name it was opened under.
    EXPECT_TRUE(file->isAt((folder / "renamed.tarvesko").string()));
    EXPECT_FALSE(file->isAt(path));
}

std::int64_t pragmaOf(const std::string& path, const std::string& pragma) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, ("PRAGMA " + pragma).c_str(), -1, &statement, nullptr);
    const std::int64_t value =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// Applies the steps through a connection of its own, then returns the rows of t as text with a
// space after each value, or "error" and the result code. It closes before returning, so callers
// can read the finished file.
std::string migrated(const std::string& path, std::span<const std::string_view> steps) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const int rc = migrateSchema(db, steps);
    std::string rows;
    sqlite3_exec(
        db, "SELECT * FROM t",
        [](void* text, int columns, char** values, char**) {
            for (int i = 0; i < columns; ++i)
                *static_cast<std::string*>(text) +=
                    std::string(values[i] ? values[i] : "NULL") + " ";
            // Any value but 0 would make sqlite3_exec stop after this row.
            return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK ? rows : "error " + std::to_string(rc);
}

TEST(ProjectSchema, StepsBringAFileUpToDateInOneTransactionOrNotAtAll) {
    ScratchFolder scratch;
    const std::string path = (scratch.path() / "steps.db").string();
    constexpr std::string_view kFirst = "CREATE TABLE t (a); INSERT INTO t VALUES (1)";
    constexpr std::string_view kSecond = "ALTER TABLE t ADD COLUMN b DEFAULT 2";
    constexpr std::string_view kBroken = "ALTER TABLE missing ADD COLUMN b";
    const std::array<std::string_view, 2> two = {kFirst, kSecond};
    // Shares its first step with `two`, so a file brought to version 1 by either list can go on
    // with the other.
    const std::array<std::string_view, 2> broken = {kFirst, kBroken};

    // A list cut to its first step stands for a program that knows only version 1.
    EXPECT_EQ(migrated(path, std::span(two).first(1)), "1 ");
    EXPECT_EQ(pragmaOf(path, "user_version"), 1);
    // A row added between the versions shows that the next step keeps existing data and fills the
    // new column for it.
    runSql(path, "INSERT INTO t VALUES (3)");
    const std::string version1 = readFile(path);
    EXPECT_EQ(migrated(path, broken).substr(0, 5), "error");
    EXPECT_EQ(readFile(path), version1) << "a failed step undoes the ones before it";
    // The rows 1 and 3 each get the default 2 in column b, which reads "1 2 3 2 ". Had the first
    // step run again, creating t a second time would have failed.
    EXPECT_EQ(migrated(path, two), "1 2 3 2 ") << "only the missing step runs";
    EXPECT_EQ(pragmaOf(path, "user_version"), 2);
    const std::string version2 = readFile(path);
    // The file is at version 2 and the list knows one step, so there is nothing to apply and the
    // file has to be refused untouched.
    EXPECT_EQ(migrated(path, std::span(two).first(1)).substr(0, 5), "error") << "a newer file";
    EXPECT_EQ(readFile(path), version2);

    const std::string project = (scratch.path() / "plant.tarvesko").string();
    openForChanges(project).reset();
    EXPECT_EQ(pragmaOf(project, "user_version"), kSchemaVersion);
    EXPECT_EQ(pragmaOf(project, "application_id"), kApplicationId);
}

}  // namespace
}  // namespace tarvesko::project
