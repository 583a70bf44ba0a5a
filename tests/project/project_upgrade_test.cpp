// SPDX-License-Identifier: MIT
// A project file of the first version, as that version wrote it, brought to this one.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <span>

#include "project/project_file.h"
#include "project/project_schema.h"
#include "project/schema_check.h"
#include "tests/project/project_samples.h"
#include "tests/support/run_sql.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko::project {
namespace {

using testsupport::differenceOf;
using testsupport::readFile;
using testsupport::runSql;
using testsupport::ScratchFolder;

// Every column of every table of version 1 filled, by the first step's own SQL.
std::string version1Sql() {
    // Each name is added with its comma in front, so the list can be spliced straight after
    // `volatile_share`. The values and zeros below are built the same way and must have as many
    // items.
    std::string contents;
    // Appends in two steps because a `std::string` and a `std::string_view` cannot be joined with
    // `+` in C++20 and earlier.
    for (std::string_view column : kContentColumns) (contents += ", ") += column;
    std::string values, zeros;
    for (std::size_t i = 0; i < kContentColumns.size(); ++i) {
        // Gives 1.25, 2.25, 3.25 and so on: a different number in each column, so two swapped
        // columns show up, and each exact in binary, so a comparison by bits holds.
        values += ", " + std::to_string(i + 1) + ".25";
        zeros += ", 0";
    }
    // The order here must match the two rows of values below, item by item.
    const std::string useColumns =
        "id, source, position, brand, method, annual_mass, painting_hours, painting_minutes, "
        "working_days, drying_hours, drying_minutes, split, material_brand, material_kind, "
        "volatile_share" +
        contents + ", has_reference_data, origin, user_source";
    // The first step has to run before the rows, as it lays out the tables. The plant is changed
    // by UPDATE, which relies on that step having put its row there. Source 7 is inserted ahead of
    // source 3 though its position is 1 against 0, so a reader that goes by row order or by
    // insertion order instead of position is not mistaken for a right one. The version is set
    // last, once the contents are complete.
    return "PRAGMA application_id = " + std::to_string(kApplicationId) + ";" +
           std::string(projectMigrations()[0]) +
           "UPDATE plant SET name = 'ОАО «Завод»', notes = 'Инвентаризация 2024';"
           "INSERT INTO sources (id, position, number, name, workshop, simultaneous, notes) "
           "VALUES (7, 1, '6002', 'Камера 2', 'Цех 1', 0, ''), "
           "(3, 0, '6001', 'Камера 1', 'Цех 2', 1, 'Вытяжка');"
           "INSERT INTO uses (" +
           useColumns +
           ") VALUES (11, 3, 0, 'ПФ-115', 'Пневматический', '470.5', '4', '30', '250', '24', "
           "'0', 1, 'ПФ-115', 'enamel', 45.5" +
           values +
           ", 1, 'user', 'Паспорт качества'), "
           "(12, 7, 0, 'Марка', 'Пневматический', '1', '2', '3', '4', '5', '6', 0, 'Марка', "
           "'none', 0" +
           zeros +
           ", 0, 'no-data', '');"
           "PRAGMA user_version = 1;";
}

// What the first version's file holds, as this version reads it: nothing of the new values.
Project version1Project() {
    Project project;
    project.plant.name = "ОАО «Завод»";
    project.plant.notes = "Инвентаризация 2024";
    // Source 3 comes first because its position is 0, although the SQL inserts it second.
    Source& first = project.sources.emplace_back();
    first.id = 3;
    first.number = "6001";
    first.name = "Камера 1";
    first.workshop = "Цех 2";
    first.simultaneous = true;
    first.notes = "Вытяжка";
    MaterialUse& use = first.uses.emplace_back();
    use.id = 11;
    // The empty seventh value is the input that has no column in version 1: the SQL goes from 250
    // working days straight to 24 drying hours.
    use.input = {"ПФ-115", "Пневматический", "470.5", "4", "30", "250", "", "24", "0", true};
    use.material.brand = "ПФ-115";
    use.material.kind = MaterialKind::Enamel;
    use.material.volatileShare = 45.5;
    // The same numbers as in the SQL, where column `i` holds `i + 1` and a quarter.
    for (std::size_t i = 0; i < use.material.content.size(); ++i)
        use.material.content[i] = static_cast<double>(i + 1) + 0.25;
    use.material.hasReferenceData = true;
    use.material.origin = MaterialOrigin::User;
    use.material.userSource = "Паспорт качества";
    // Adding a source may move the ones already in the list, so `first` must not be used after
    // this.
    Source& second = project.sources.emplace_back();
    second.id = 7;
    second.number = "6002";
    second.name = "Камера 2";
    second.workshop = "Цех 1";
    MaterialUse& other = second.uses.emplace_back();
    other.id = 12;
    // What is not set for this use stays at its default, which has to equal what the SQL stores:
    // the kind 'none', a zero share, zero contents and an empty user's source.
    other.input = {"Марка", "Пневматический", "1", "2", "3", "4", "", "5", "6", false};
    other.material.brand = "Марка";
    other.material.origin = MaterialOrigin::NoData;
    return project;
}

// Asks SQLite directly and read-only, because opening the file as a project would upgrade it and
// change the very number being read. Returns -1 when no row comes back.
std::int64_t userVersionOf(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
    const std::int64_t version =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    // The statement has to go first: `sqlite3_close` refuses to close a connection that still has
    // one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return version;
}

Schema schemaOf(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    Schema schema;
    EXPECT_EQ(readSchema(db, schema), SQLITE_OK);
    sqlite3_close(db);
    return schema;
}

TEST(ProjectUpgrade, AFileOfTheFirstVersionKeepsEveryValueAndTakesTheNewOnes) {
    ScratchFolder scratch;
    const std::string path = (scratch.path() / "old.tarvesko").string();
    runSql(path, version1Sql());
    // Without this the test could pass on a file that never needed an upgrade.
    ASSERT_EQ(userVersionOf(path), 1);
    // Sanity of the fixture: the uses' values as the first version read them.
    const Project expected = version1Project();
    ASSERT_EQ(expected.sources[0].uses[0].input.paintingMinutes, "30");
    {
        // The block ends the life of the opened file, so it is closed before the layouts are
        // compared below.
        OpenOutcome opened = openProjectFile(path, OpenIntent::OpenExisting);
        ASSERT_TRUE(opened.file) << opened.message;
        EXPECT_EQ(opened.message, "");
        // The upgrade belongs to opening: the version has already changed before anything is
        // loaded.
        EXPECT_EQ(userVersionOf(path), kSchemaVersion);
        std::string message;
        std::optional<Project> read = opened.file->load(message);
        ASSERT_TRUE(read) << message;
        // Ids are compared too, so sources 3 and 7 and uses 11 and 12 must keep theirs. Values
        // that version 1 did not have must read as the defaults of a newly made Project.
        EXPECT_EQ(differenceOf(expected, *read, true), "");

        // The new values are stored beside the old ones.
        Project changed = *read;
        // Sets new values on the plant, on a source and on a use, so that the columns added at
        // each of these levels are written and read back.
        changed.plant.address = "г. Тула";
        changed.plant.performer = "Иванов И. И.";
        changed.sources[1].parameters.kind = SourceKind::Organised;
        changed.sources[1].parameters.height = 12.5;
        changed.sources[1].parameters.diameter = 0.4;
        changed.sources[1].cleaning = GasCleaning{"Гидрофильтр", 90, 0, 80};
        changed.sources[0].uses[0].workshop = "Цех 2";
        changed.sources[0].uses[0].section = "Участок окраски";
        ASSERT_TRUE(opened.file->save(changed, message)) << message;
        read = opened.file->load(message);
        ASSERT_TRUE(read) << message;
        EXPECT_EQ(differenceOf(changed, *read, true), "");
    }
    const std::string fresh = (scratch.path() / "new.tarvesko").string();
    ASSERT_TRUE(openProjectFile(fresh, OpenIntent::CreateIfMissing).file);
    EXPECT_EQ(schemaOf(path), schemaOf(fresh)) << "the upgraded file is laid out as a new one";
}

TEST(ProjectUpgrade, IsOneTransactionThatAFailureAfterItUndoesWhole) {
    ScratchFolder scratch;
    const std::string path = (scratch.path() / "old.tarvesko").string();
    runSql(path, version1Sql());
    // The whole file as bytes, taken before the attempt, so that even a change no query would show
    // counts as a difference.
    const std::string version1 = readFile(path);
    // The steps of this version, then one that fails: nothing of the steps before it may stay.
    const std::span<const std::string_view> steps = projectMigrations();
    // Fixes the number of steps that the array below copies by index. When a step is added, the
    // test stops here until that array includes it.
    ASSERT_EQ(steps.size(), 2u);
    // The last step names a table that the file does not have, so SQLite rejects it after the real
    // steps have had their turn.
    const std::array<std::string_view, 3> failing = {steps[0], steps[1],
                                                     "ALTER TABLE missing ADD COLUMN x"};
    sqlite3* db = nullptr;
    // Opened through SQLite itself, since `openProjectFile` takes no steps of the caller's
    // choosing.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_NE(migrateSchema(db, failing), SQLITE_OK);
    // Closed before the bytes are read, so the comparison sees the file as the connection finally
    // leaves it.
    sqlite3_close(db);
    EXPECT_EQ(readFile(path), version1);
    EXPECT_EQ(userVersionOf(path), 1);
    // This time the program's own steps run, which shows that the failed attempt left nothing that
    // would stand in the way of a real upgrade.
    const auto file = openProjectFile(path, OpenIntent::OpenExisting).file;
    ASSERT_TRUE(file) << "the file is still one the program upgrades";
    std::string message;
    const std::optional<Project> read = file->load(message);
    ASSERT_TRUE(read) << message;
    EXPECT_EQ(differenceOf(version1Project(), *read, true), "");
}

}  // namespace
}  // namespace tarvesko::project
