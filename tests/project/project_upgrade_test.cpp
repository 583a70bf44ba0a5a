// SPDX-License-Identifier: MIT
// A project file of the first version, as that version wrote it: read as it is, and brought to
// this version by the first save of a change.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <functional>
#include <span>

#include "project/file/project_file.h"
#include "project/file/project_schema.h"
#include "project/file/schema_check.h"
#include "tests/project/project_samples.h"
#include "tests/support/run_sql.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko::project {
namespace {

using testsupport::differenceOf;
using testsupport::readFile;
using testsupport::runSql;
using testsupport::ScratchFolder;
using testsupport::version1Project;
using testsupport::version1Sql;

// Checks what opening, reading, refusing and saving do to a project file laid out by the first
// version's SQL. SetUp builds that file; the tests then work on it through openProjectFile and the
// ProjectFile it returns, or through migrateSchema on a bare SQLite connection. The helpers look
// at the result past the program's own file class, on read-only connections, so looking can't
// change what is compared; userVersionOf gives -1 when no version can be read. A file that must
// stay untouched is compared byte by byte, a loaded project by differenceOf with ids, and two
// upgraded files by dumpOf.
std::int64_t userVersionOf(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
    const std::int64_t version =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return version;
}

// Reads the layout with the program's own readSchema, in a form that two files can be compared by
// with ==. A failed read marks the test as failed but doesn't stop it.
Schema schemaOf(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    Schema schema;
    EXPECT_EQ(readSchema(db, schema), SQLITE_OK);
    sqlite3_close(db);
    return schema;
}

// Every row of the file with the type of each value, the schema and the version: two files with
// the same dump hold the same project the same way.
std::string dumpOf(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string dump;
    // sqlite_sequence holds SQLite's AUTOINCREMENT counters: with equal rows but different
    // counters, two files would give the next row different ids. Sorting by the first column keeps
    // the dump independent of the order in which rows are stored.
    for (const char* table : {"plant", "sources", "uses", "sqlite_sequence"}) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM " + std::string(table) + " ORDER BY 1").c_str(), -1,
                           &statement, nullptr);
        dump += std::string(table) + ":\n";
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const unsigned char* text = sqlite3_column_text(statement, c);
                // SQLite returns a null pointer for NULL, which is written as no text; the type
                // number in front still tells it from an empty string: "name=5:" for NULL,
                // "name=3:" for empty text.
                dump += std::string(sqlite3_column_name(statement, c)) + "=" +
                        std::to_string(sqlite3_column_type(statement, c)) + ":" +
                        (text ? reinterpret_cast<const char*>(text) : "") + " ";
            }
            dump += "\n";
        }
        sqlite3_finalize(statement);
    }
    Schema schema;
    readSchema(db, schema);
    for (const SchemaObject& object : schema.objects) dump += object.sql + "\n";
    sqlite3_close(db);
    return dump + "user_version " + std::to_string(userVersionOf(path));
}

class ProjectUpgrade : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test and calls this before its body, so every test
    // here starts from a version 1 file, whatever another one did to its own.
    void SetUp() override { runSql(path_, version1Sql()); }

    ScratchFolder scratch_;
    const std::string path_ = (scratch_.path() / "old.tarvesko").string();
};

TEST_F(ProjectUpgrade, AFileOfTheFirstVersionIsReadAsItIsAndLeftByteForByte) {
    ASSERT_EQ(userVersionOf(path_), 1);
    const std::string bytes = readFile(path_);
    const Project expected = version1Project();
    // Guards the sample itself: if this field were empty in the expected project, the comparisons
    // below would also pass for a reader that drops it.
    ASSERT_EQ(expected.sources[0].uses[0].input.paintingMinutes, "30");
    {
        // The inner scope closes both program files before the last comparison of bytes, so that
        // one covers anything written on closing as well.
        const OpenOutcome opened = openProjectFile(path_, OpenIntent::OpenExisting);
        ASSERT_TRUE(opened.file) << opened.message;
        EXPECT_FALSE(opened.file->readOnly());
        // The message is filled although the open succeeded: here it is a notice about the file's
        // version, not an error.
        EXPECT_NE(opened.message.find(path_), std::string::npos) << opened.message;
        EXPECT_NE(opened.message.find("прежней версией программы (версия файла 1"),
                  std::string::npos)
            << opened.message;
        std::string message;
        const std::optional<Project> read = opened.file->load(message);
        ASSERT_TRUE(read) << message;
        EXPECT_EQ(differenceOf(expected, *read, true), "");
        // Puts the project together a second way, from the plant and the sources handed over one
        // at a time, to hold readEach to the same result as load.
        Project streamed;
        ASSERT_TRUE(opened.file->readEach([&](const Plant& plant) { streamed.plant = plant; },
                                          [&](Source& source) {
                                              streamed.sources.push_back(source);
                                              return true;
                                          },
                                          message))
            << message;
        EXPECT_EQ(differenceOf(expected, streamed, true), "");
        EXPECT_EQ(readFile(path_), bytes) << "while it is open";

        // A second program gets it read-only, reads it all the same, and saves nothing.
        const OpenOutcome second = openProjectFile(path_, OpenIntent::OpenExisting);
        ASSERT_TRUE(second.file) << second.message;
        EXPECT_TRUE(second.file->readOnly());
        EXPECT_NE(second.message.find("прежней версией программы"), std::string::npos);
        EXPECT_NE(second.message.find("уже открыт для изменения"), std::string::npos)
            << second.message;
        const std::optional<Project> again = second.file->load(message);
        ASSERT_TRUE(again) << message;
        EXPECT_EQ(differenceOf(expected, *again, true), "");
        // A real change, so that the save is refused for want of write access and not passed over
        // because there is nothing to write.
        Project changed = *again;
        changed.plant.name = "Другое";
        EXPECT_FALSE(second.file->save(changed, message));
        // rfind with position 0 tries only the start of the text, so this checks that the message
        // begins with these words.
        EXPECT_EQ(message.rfind("Проект не сохранен в файл " + path_, 0), 0u) << message;
    }
    EXPECT_EQ(readFile(path_), bytes);
    EXPECT_EQ(userVersionOf(path_), 1);
}

TEST_F(ProjectUpgrade, AFileOfTheFirstVersionThatBreaksTheRulesIsRefusedAndLeftAsItWas) {
    // Written straight into the row by SQL, past the program's own saving. The row is the «ПФ-115»
    // material that the messages below name.
    runSql(path_, "UPDATE uses SET volatile_share = 150 WHERE id = 11");
    const std::string bytes = readFile(path_);
    {
        const OpenOutcome opened = openProjectFile(path_, OpenIntent::OpenExisting);
        // The open still succeeds: the rules are applied when the rows are read, so it is load and
        // readEach that refuse.
        ASSERT_TRUE(opened.file) << opened.message;
        std::string message;
        EXPECT_FALSE(opened.file->load(message));
        EXPECT_NE(message.find("поврежден: у материала «ПФ-115»"), std::string::npos) << message;
        EXPECT_NE(message.find("Файл оставлен как есть"), std::string::npos) << message;
        // The callbacks accept whatever they are given, so false can come only from readEach
        // itself.
        EXPECT_FALSE(
            opened.file->readEach([](const Plant&) {}, [](Source&) { return true; }, message));
        EXPECT_NE(message.find("поврежден: у материала «ПФ-115»"), std::string::npos) << message;
    }
    EXPECT_EQ(readFile(path_), bytes);
}

// The first save brings the file up to date with the change, in one transaction; what it then
// holds is row for row what the open used to make of it (the steps run on the file as it was)
// with the same save after.
TEST_F(ProjectUpgrade, TheFirstSaveBringsItUpToDateAsTheOpenOnceDid) {
    // Kept in memory because each round of the loop overwrites both files with it and so starts
    // from version 1 again.
    const std::string original = readFile(path_);
    const std::string reference = (scratch_.path() / "reference.tarvesko").string();
    // Each save runs twice, once on the old file and once on the reference, and must do the same
    // to both; that is why it works only from its arguments and fixed values.
    const struct {
        const char* what;
        std::function<bool(ProjectFile&, const Project&, std::string&)> save;
    } saves[] = {
        {"a whole save with the new values",
         [](ProjectFile& file, const Project& read, std::string& message) {
             Project changed = read;
             changed.plant.address = "г. Тула";
             changed.plant.performer = "Иванов И. И.";
             changed.sources[1].parameters.kind = SourceKind::Organised;
             changed.sources[1].parameters.height = 12.5;
             changed.sources[1].parameters.diameter = 0.4;
             changed.sources[1].cleaning = GasCleaning{"Гидрофильтр", 90, 0, 80};
             changed.sources[0].uses[0].workshop = "Цех 2";
             changed.sources[0].uses[0].section = "Участок окраски";
             // The standard allows push_back of an element of the same vector, even when the
             // storage has to grow.
             changed.sources.push_back(changed.sources[0]);
             // Id 0 marks a source that has no row yet; the save is to give it one.
             changed.sources.back().id = 0;
             changed.sources.back().number = "6003";
             if (!file.save(changed, message)) return false;
             std::optional<Project> again = file.load(message);
             // Ids are compared too. The added source went in with id 0, so this passes only if
             // save has also put the id it gave into `changed`.
             return again && differenceOf(changed, *again, true).empty();
         }},
        {"a change of the plant's fields, as the window saves it",
         [](ProjectFile& file, const Project& read, std::string& message) {
             ProjectChange change;
             // The change carries a whole plant, not single fields, so it starts from the one read
             // and alters just the performer.
             change.plant = read.plant;
             change.plant->performer = "Петров П. П.";
             ChangeIds ids;
             return file.saveChange(read, change, ids, message);
         }},
        {"a source added by a change",
         [](ProjectFile& file, const Project& read, std::string& message) {
             Source added = read.sources[0];
             added.id = 0;
             // The uses were copied with the ids of existing rows; they are cleared so that the
             // copies go in as new rows along with their source.
             for (MaterialUse& use : added.uses) use.id = 0;
             added.number = "6009";
             ProjectChange change;
             change.inserted.push_back({2, std::move(added)});
             ChangeIds ids;
             return file.saveChange(read, change, ids, message);
         }},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.what);
        testsupport::writeFile(path_, original);
        testsupport::writeFile(reference, original);
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open_v2(reference.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr),
                      SQLITE_OK);
            // The reference is brought up to date by the steps alone, before the program opens it.
            // The file at path_ stays at version 1, so its upgrade can come only from the save
            // below.
            EXPECT_EQ(migrateSchema(db, projectMigrations()), SQLITE_OK);
            sqlite3_close(db);
        }
        std::string message;
        for (const std::string& file : {path_, reference}) {
            const OpenOutcome opened = openProjectFile(file, OpenIntent::OpenExisting);
            ASSERT_TRUE(opened.file) << opened.message;
            const std::optional<Project> read = opened.file->load(message);
            ASSERT_TRUE(read) << message;
            // Holds for both files: upgraded or not, the same project is read, so the steps add no
            // values of their own.
            EXPECT_EQ(differenceOf(version1Project(), *read, true), "");
            EXPECT_TRUE(save.save(*opened.file, *read, message)) << message;
            const std::string& note = opened.file->lastSaveNote();
            // Only the file that was still of version 1 has an upgrade to report. The reference
            // was already up to date when saved, so its note must be empty.
            if (file == path_) {
                EXPECT_NE(note.find(path_), std::string::npos) << note;
                EXPECT_NE(note.find("обновлен до версии " + std::to_string(kSchemaVersion)),
                          std::string::npos)
                    << note;
                // A later save has nothing more to tell.
                ChangeIds ids;
                // Loaded again because saveChange is given the project as it stands before the
                // change, and the save above has moved it on from `read`.
                std::optional<Project> now = opened.file->load(message);
                ASSERT_TRUE(now) << message;
                // An empty change still counts as a save: it succeeds and replaces the earlier
                // note with an empty one.
                EXPECT_TRUE(opened.file->saveChange(*now, ProjectChange{}, ids, message))
                    << message;
                EXPECT_EQ(opened.file->lastSaveNote(), "");
            } else {
                EXPECT_EQ(note, "");
            }
        }
        EXPECT_EQ(userVersionOf(path_), kSchemaVersion);
        // Both files are closed by now. Equal dumps mean the same rows, id counters, schema text
        // and version, whether the steps ran within the save or ahead of it.
        EXPECT_EQ(dumpOf(path_), dumpOf(reference));
    }
    const std::string fresh = (scratch_.path() / "new.tarvesko").string();
    ASSERT_TRUE(openProjectFile(fresh, OpenIntent::CreateIfMissing).file);
    // Compares the file left by the last round with one created from nothing, so an upgrade step
    // and the layout of a new file can't drift apart unnoticed.
    EXPECT_EQ(schemaOf(path_), schemaOf(fresh)) << "the upgraded file is laid out as a new one";
}

// A save that fails after the steps undoes them with it; the next one brings the file up to date.
TEST_F(ProjectUpgrade, ASaveThatFailsLeavesTheFileOfItsVersion) {
    // This is the largest 64-bit signed integer. With the counter there, SQLite has no next
    // AUTOINCREMENT id for `sources`, so adding a source must fail while the rows already there
    // can still be read and changed.
    runSql(path_, "UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'sources'");
    const std::string bytes = readFile(path_);
    const OpenOutcome opened = openProjectFile(path_, OpenIntent::OpenExisting);
    ASSERT_TRUE(opened.file) << opened.message;
    std::string message;
    const std::optional<Project> read = opened.file->load(message);
    ASSERT_TRUE(read) << message;
    Project more = *read;
    more.sources.push_back(more.sources[0]);
    // With id 0 the copy needs a new id, the one thing this file can't give.
    more.sources.back().id = 0;
    more.sources.back().number = "6003";
    EXPECT_FALSE(opened.file->save(more, message));
    EXPECT_NE(message.find("не осталось номеров"), std::string::npos) << message;
    // No note, since the upgrade was undone along with the save that failed.
    EXPECT_EQ(opened.file->lastSaveNote(), "");
    // Checked while the file is still open, so the undoing can't be left to the closing.
    EXPECT_EQ(readFile(path_), bytes);
    EXPECT_EQ(userVersionOf(path_), 1);

    // Goes through the same open file after the failure. It touches only the plant and needs no
    // new source id, so it succeeds with the counter still at its limit; `*read` is still the
    // right starting point because the failed save changed nothing.
    ProjectChange change;
    change.plant = read->plant;
    change.plant->name = "Новое название";
    ChangeIds ids;
    EXPECT_TRUE(opened.file->saveChange(*read, change, ids, message)) << message;
    EXPECT_NE(opened.file->lastSaveNote().find("обновлен"), std::string::npos);
    EXPECT_EQ(userVersionOf(path_), kSchemaVersion);
    const std::optional<Project> saved = opened.file->load(message);
    ASSERT_TRUE(saved) << message;
    Project expected = *read;
    expected.plant.name = "Новое название";
    EXPECT_EQ(differenceOf(expected, *saved, true), "");
}

TEST_F(ProjectUpgrade, IsOneTransactionThatAFailureAfterItUndoesWhole) {
    const std::string& path = path_;
    const std::string version1 = readFile(path);
    // The steps of this version, then one that fails: nothing of the steps before it may stay.
    const std::span<const std::string_view> steps = projectMigrations();
    // The steps are listed by hand below, so a step added to projectMigrations() must be added
    // there too; this stops the test until it is.
    ASSERT_EQ(steps.size(), 3u);
    // The last step names a table that doesn't exist, so it fails after the three real ones have
    // run, when there is the most to undo.
    const std::array<std::string_view, 4> failing = {steps[0], steps[1], steps[2],
                                                     "ALTER TABLE missing ADD COLUMN x"};
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_NE(migrateSchema(db, failing), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(readFile(path), version1);
    EXPECT_EQ(userVersionOf(path), 1);
    // Equal bytes are not the end of it: the program must also still open the file and read the
    // same project from it.
    const auto file = openProjectFile(path, OpenIntent::OpenExisting).file;
    ASSERT_TRUE(file) << "the file is still one the program upgrades";
    std::string message;
    const std::optional<Project> read = file->load(message);
    ASSERT_TRUE(read) << message;
    EXPECT_EQ(differenceOf(version1Project(), *read, true), "");
}

}  // namespace
}  // namespace tarvesko::project
