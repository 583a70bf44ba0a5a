// SPDX-License-Identifier: MIT
// The project file against other programs that change it: a schema of theirs is refused before
// anything of it runs, a save never overwrites what they put there, and a material saved in the
// file has to meet the materials files' rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "project/file/project_file.h"
#include "project/file/project_schema.h"
#include "tests/project/project_samples.h"
#include "tests/support/foreign_schemas.h"
#include "tests/support/run_sql.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko::project {
namespace {

namespace fs = std::filesystem;
using testsupport::differenceOf;
using testsupport::ForeignSchema;
using testsupport::kForeignSchemas;
using testsupport::readFile;
using testsupport::runSql;
using testsupport::sampleProject;
using testsupport::ScratchFolder;
using testsupport::writeFile;

// A project file as this program writes it, of 3 sources of 2 uses each.
class TrustedFile : public ::testing::Test {
  protected:
    // Each test gets its own folder and file. `opened` goes out of scope at the end, so the file
    // is closed before a test changes it from outside. The save has put the ids into project_,
    // which therefore matches the file.
    void SetUp() override {
        path_ = (scratch_.path() / "plant.tarvesko").string();
        project_ = sampleProject(3, 2, 1);
        OpenOutcome opened = openProjectFile(path_, OpenIntent::CreateIfMissing);
        ASSERT_TRUE(opened.file) << opened.message;
        std::string message;
        ASSERT_TRUE(opened.file->save(project_, message)) << message;
    }

    // Uses OpenExisting, so that a file a test has lost by mistake is reported and not quietly
    // created empty.
    std::unique_ptr<ProjectFile> open() {
        OpenOutcome opened = openProjectFile(path_, OpenIntent::OpenExisting);
        EXPECT_TRUE(opened.file) << opened.message;
        return std::move(opened.file);
    }

    // The file is refused at the open, saying `says` and naming it, and left byte for byte.
    void expectRefused(const std::string& says) {
        // Takes in the whole folder, so a journal or temporary left beside the file fails the test
        // too.
        const testsupport::FolderSnapshot before = testsupport::entriesOf(scratch_.path());
        for (OpenIntent intent : {OpenIntent::OpenExisting, OpenIntent::CreateIfMissing}) {
            const OpenOutcome opened = openProjectFile(path_, intent);
            EXPECT_FALSE(opened.file);
            EXPECT_NE(opened.message.find(path_), std::string::npos) << opened.message;
            EXPECT_NE(opened.message.find(says), std::string::npos) << opened.message;
        }
        EXPECT_EQ(testsupport::entriesOf(scratch_.path()), before);
    }

    ScratchFolder scratch_;
    std::string path_;
    Project project_;
};

TEST_F(TrustedFile, ASchemaOfAnotherProgramIsRefusedAndNeverRunNorWritten) {
    const std::string good = readFile(path_);
    for (const ForeignSchema& foreign : kForeignSchemas) {
        SCOPED_TRACE(foreign.what);
        // Each foreign schema is put on the good file afresh. Otherwise the first one would still
        // be there and could be the reason for the later refusals.
        writeFile(path_, good);
        runSql(path_, foreign.sql);
        expectRefused("изменен другой программой");
    }
}

TEST_F(TrustedFile, OurSchemaInAnotherEncodingIsRefused) {
    // Texts of a UTF-16 file would come back as other bytes than were saved.
    fs::remove(path_);
    // The encoding has to be set first, because SQLite fixes it once the database has content. The
    // mark, the first migration's tables and the version follow, which leaves the encoding as the
    // thing to refuse.
    runSql(path_, "PRAGMA encoding = 'UTF-16le'; PRAGMA application_id = " +
                      std::to_string(kApplicationId) + "; " + std::string(projectMigrations()[0]) +
                      "; PRAGMA user_version = 1");
    expectRefused("изменен другой программой");
}

TEST_F(TrustedFile, AForeignSchemaPutInPlaceAfterTheOpenIsNeitherReadNorWritten) {
    // Opened while the schema was still good, so the check made at the open can't notice the
    // change. Load and save each have to look again.
    const auto file = open();
    runSql(path_, kForeignSchemas[0].sql);
    const std::string changed = readFile(path_);
    std::string message;
    EXPECT_FALSE(file->load(message));
    EXPECT_NE(message.find("изменен другой программой"), std::string::npos) << message;
    // A save may write ids into its argument, so a copy is passed and project_ keeps the state of
    // the file as SetUp left it.
    Project project = project_;
    EXPECT_FALSE(file->save(project, message));
    // The reason is also kept as a value, so a caller can tell a changed file from a replaced or
    // vanished one without reading the message.
    EXPECT_EQ(file->lastSaveRefusal(), SaveRefusal::Changed);
    EXPECT_EQ(readFile(path_), changed);
}

TEST_F(TrustedFile, ASaveNeverOverwritesWhatAnotherProgramPutThere) {
    const std::string backup = (scratch_.path() / "backup.tarvesko").string();
    fs::copy_file(path_, backup);
    const auto file = open();
    std::string message;
    Project project = file->load(message).value();
    // The window's own saves follow one another freely.
    project.plant.name = "Первое";
    // Two saves in a row without a load between them: the program's own change must not be taken
    // for somebody else's.
    ASSERT_TRUE(file->save(project, message)) << message;
    // The backup still has this source. After the restore the file holds 3 sources and the project
    // in memory 2.
    project.sources.erase(project.sources.begin());
    ASSERT_TRUE(file->save(project, message)) << message;

    // A backup copied over the open file, as `cp` does: the same file, other contents.
    fs::copy_file(backup, path_, fs::copy_options::overwrite_existing);
    project.plant.name = "Второе";
    // Letting this save through would delete the restored source again, so it has to be refused
    // although the file itself is sound.
    EXPECT_FALSE(file->save(project, message));
    EXPECT_EQ(file->lastSaveRefusal(), SaveRefusal::Changed);
    EXPECT_NE(message.find(path_), std::string::npos) << message;
    EXPECT_NE(message.find("изменен другой программой"), std::string::npos) << message;
    EXPECT_NE(message.find("Перечитайте"), std::string::npos) << message;
    EXPECT_EQ(readFile(path_), readFile(backup)) << "the restore stays, the deleted source too";

    // Read again, the file is this program's to change once more.
    Project restored = file->load(message).value();
    EXPECT_EQ(differenceOf(project_, restored, false), "");
    restored.plant.name = "Второе";
    EXPECT_TRUE(file->save(restored, message)) << message;
    // A save that succeeds clears the reason left by the refused one.
    EXPECT_EQ(file->lastSaveRefusal(), SaveRefusal::None);
}

TEST_F(TrustedFile, AFileReplacedMovedOrDeletedIsToldAsSuchAndNothingWritten) {
    // One way for the file to vanish from under the open connection. `change` is a plain function
    // pointer, so its lambdas capture nothing and get the path as an argument.
    struct Case {
        const char* what;
        void (*change)(const fs::path& file);
        SaveRefusal refusal;
        const char* says;
    };
    const Case cases[] = {
        {"another file renamed into its place",
         [](const fs::path& file) {
             // The copy has the same bytes but is a different file, so a check of the contents
             // alone would let the save through, into a file that no longer has this name.
             fs::copy_file(file, file.string() + ".copy");
             fs::rename(file.string() + ".copy", file);
         },
         SaveRefusal::Replaced, "заменен другой программой"},
        {"moved into another folder",
         [](const fs::path& file) {
             fs::create_directory(file.parent_path() / "elsewhere");
             // The open connection still reaches the file in its new folder, while nothing lies at
             // the path the user knows.
             fs::rename(file, file.parent_path() / "elsewhere" / file.filename());
         },
         SaveRefusal::Gone, "больше нет на месте"},
        {"deleted", [](const fs::path& file) { fs::remove(file); }, SaveRefusal::Gone,
         "больше нет на месте"},
    };
    const std::string good = readFile(path_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the moving case left, so that each case starts from the same folder.
        fs::remove_all(scratch_.path() / "elsewhere");
        writeFile(path_, good);
        const auto file = open();
        std::string message;
        Project project = file->load(message).value();
        c.change(path_);
        // Taken after the change, so that only what the save does is measured. A file created anew
        // at the empty path would show here.
        const testsupport::FolderSnapshot before = testsupport::snapshotOf(scratch_.path());
        project.plant.name = "Другое";
        EXPECT_FALSE(file->save(project, message));
        EXPECT_EQ(file->lastSaveRefusal(), c.refusal);
        EXPECT_NE(message.find(path_), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        // A failed write could also be explained by write protection, which would send the user
        // after the wrong cause.
        EXPECT_EQ(message.find("защищен"), std::string::npos) << message;
        EXPECT_EQ(testsupport::snapshotOf(scratch_.path()), before);
    }
}

TEST_F(TrustedFile, IdsRunningOutAreToldAsSuchNotAsAFullDisk) {
    for (const char* table : {"sources", "uses"}) {
        SCOPED_TRACE(table);
        // For AUTOINCREMENT tables SQLite keeps the highest id given out in sqlite_sequence.
        // 9223372036854775807 is the largest 64-bit id, so the next insert without an id fails
        // with SQLITE_FULL, the same code that a full disk gives.
        runSql(path_, std::string("UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE "
                                  "name = '") +
                          table + "'");
        const auto file = open();
        std::string message;
        Project project = file->load(message).value();
        // Saved again as it is, every row keeps its id: nothing new is needed.
        EXPECT_TRUE(file->save(project, message)) << message;
        project.sources.back().uses.push_back(project.sources.front().uses.front());
        // With id 0 the copied use counts as a new row. Together with the new source below, both
        // tables need new ids, whichever of them has run out.
        project.sources.back().uses.back().id = 0;
        project.sources.push_back(sampleProject(1, 1, 4).sources[0]);
        const std::string kept = readFile(path_);
        EXPECT_FALSE(file->save(project, message));
        EXPECT_NE(message.find(path_), std::string::npos) << message;
        EXPECT_NE(message.find("не осталось номеров"), std::string::npos) << message;
        EXPECT_EQ(message.find("диск полон"), std::string::npos) << message;
        // Some rows may have been written before the one that got no id. Equal bytes show that the
        // save was undone as a whole.
        EXPECT_EQ(readFile(path_), kept);
    }
}

// One spoilt row: `set` goes into an UPDATE as its list of assignments, and `says` is the part of
// the message that tells the broken rule.
struct BadMaterial {
    const char* what;
    const char* set;  // of the second use of the second source
    const char* says;
};

TEST_F(TrustedFile, AMaterialAgainstTheMaterialsRulesIsRefusedNamingItsSourceAndUse) {
    // Each case changes one stored use. 9e999 is beyond a double, and SQLite reads it as infinity.
    // In the sum case 50 + 50 + 0.06 = 100.06 while each content alone is within 0 to 100, and the
    // rest are set to 0, so only the total can be refused.
    const BadMaterial cases[] = {
        {"the reported values", "volatile_share = -50, xylene = -400, toluene = 250",
         "volatile_share"},
        {"a content above 100", "toluene = 250", "toluene"},
        {"a negative content", "xylene = -0.5", "xylene"},
        {"an infinite share", "volatile_share = 9e999", "volatile_share"},
        {"a share of 0 with data", "volatile_share = 0", "volatile_share"},
        {"contents adding up to more than 100",
         "acetone = 50, xylene = 50, toluene = 0.06, butanol = 0, ethanol = 0, "
         "cyclohexanone = 0, white_spirit = 0, solvent_naphtha = 0, isobutanol = 0, "
         "butyl_acetate = 0, ethyl_acetate = 0, ethylcellosolve = 0, "
         "ethylene_glycol_acetate = 0",
         "в сумме"},
        {"a thinner not wholly volatile", "material_kind = 'thinner', volatile_share = 50",
         "растворитель"},
        {"a user's entry without its source", "user_source = ''", "source"},
        {"a brand of no list with a composition", "material_kind = 'none'", "нет в справочнике"},
    };
    // The second use of the second source is a user's entry with its data (see sampleProject).
    ASSERT_EQ(project_.sources[1].uses[1].material.origin, MaterialOrigin::User);
    const std::string good = readFile(path_);
    for (const BadMaterial& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path_, good);
        // Positions are stored from 0, so position 1 is the second. The inner query finds the
        // source by its place, the outer one the use within it, and no id has to be known.
        runSql(path_, std::string("UPDATE uses SET ") + c.set +
                          " WHERE id = (SELECT id FROM uses WHERE source = (SELECT id FROM "
                          "sources WHERE position = 1) AND position = 1)");
        const std::string bytes = readFile(path_);
        // The open succeeds although a row is bad: the values are judged when they are loaded.
        const auto file = open();
        ASSERT_TRUE(file);
        std::string message;
        EXPECT_FALSE(file->load(message));
        EXPECT_NE(message.find(path_), std::string::npos) << message;
        EXPECT_NE(message.find("поврежден"), std::string::npos) << message;
        // The message counts uses from 1, so stored position 1 appears as 2, and names the source
        // by the number the user gave it.
        EXPECT_NE(message.find("материал № 2 источника № " + project_.sources[1].number),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(readFile(path_), bytes);
    }
}

// A source's parameters and cleaning are read as every other column is: a value of another type
// than this program writes is a damaged row, and a number against the rules that typed values
// and imports are held to is refused naming the source.
TEST_F(TrustedFile, ASourcesParametersAndCleaningAreHeldToTheirRules) {
    // One spoilt row of the sources table. A null `set` means that the plant's address is spoilt
    // instead.
    struct Case {
        const char* what;
        const char* set;   // of the second source
        const char* says;  // in part
    };
    // Two kinds of fault are mixed here. A value of the wrong type, an unknown kind or a
    // half-filled cleaning unit gets one general phrase, while a well-typed number that breaks a
    // rule is answered with the field and the rule it breaks.
    const Case cases[] = {
        {"a kind of no list", "kind = 'organized'", "недопустимые значения"},
        {"a number as text", "height = '12.5'", "недопустимые значения"},
        {"a number as bytes", "volume = X'00'", "недопустимые значения"},
        {"a unit without its figures", "cleaning_unit = 'Фильтр'", "недопустимые значения"},
        {"figures without their unit",
         "cleaning_aerosol = 90, cleaning_solvents = 0, cleaning_coverage = 100",
         "недопустимые значения"},
        {"a unit's name as bytes",
         "cleaning_unit = X'41', cleaning_aerosol = 90, cleaning_solvents = 0, "
         "cleaning_coverage = 100",
         "недопустимые значения"},
        {"a plant's address as bytes", nullptr, "недопустимые значения"},
        {"a negative height", "height = -1", "Высота, м: должно быть от 0 до 1000"},
        {"an infinite coordinate", "x1 = 9e999, y1 = 0", "X1, м: должно быть конечным"},
        {"round and rectangular", "diameter = 1, length = 1, width = 1", "Диаметр устья"},
        {"an efficiency above 100",
         "cleaning_unit = 'Фильтр', cleaning_aerosol = 101, cleaning_solvents = 0, "
         "cleaning_coverage = 100",
         "η по аэрозолю, %: должно быть от 0 до 100"},
        {"an unnamed unit",
         "cleaning_unit = '', cleaning_aerosol = 1, cleaning_solvents = 0, "
         "cleaning_coverage = 100",
         "не указано название"},
    };
    const std::string good = readFile(path_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path_, good);
        // Position 1 is the second source, whose number the message is checked for below.
        runSql(path_, c.set ? std::string("UPDATE sources SET ") + c.set + " WHERE position = 1"
                            : std::string("UPDATE plant SET address = X'41'"));
        const std::string bytes = readFile(path_);
        const auto file = open();
        ASSERT_TRUE(file);
        std::string message;
        EXPECT_FALSE(file->load(message));
        EXPECT_NE(message.find(path_), std::string::npos) << message;
        EXPECT_NE(message.find("поврежден"), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        // Only the messages about rules have to name the source; the general phrase also covers
        // the plant, which has none. Making a string_view compares the characters, where two const
        // char pointers would compare addresses.
        if (std::string_view(c.says) != "недопустимые значения") {
            EXPECT_NE(message.find("источника № " + project_.sources[1].number), std::string::npos)
                << message;
        }
        EXPECT_EQ(readFile(path_), bytes);
    }
}

// A number written by an older program or another one, with a mark that makes it look like
// another: refused as the parameters are, the mark named, the file as it was.
TEST_F(TrustedFile, ASourceNumberWithAnInvisibleMarkIsRefusedNamingIt) {
    // E2 80 8B is the UTF-8 form of U+200B, a zero-width space. Appended to the number it changes
    // the text but not what is seen.
    runSql(path_, "UPDATE sources SET number = number || X'E2808B' WHERE position = 1");
    const std::string bytes = readFile(path_);
    const auto file = open();
    ASSERT_TRUE(file);
    std::string message;
    EXPECT_FALSE(file->load(message));
    EXPECT_NE(message.find(path_), std::string::npos) << message;
    // The number is quoted as it looks, without the mark, and the mark is named by its code point,
    // since printing it would show nothing.
    EXPECT_NE(message.find("поврежден: номер источника выглядит как «" +
                           project_.sources[1].number + "», но в нем есть невидимый знак U+200B"),
              std::string::npos)
        << message;
    EXPECT_EQ(readFile(path_), bytes);
    std::string each;
    // Reading source by source has to refuse with the same text as load.
    EXPECT_FALSE(file->readEach([](const Plant&) {}, [](Source&) { return true; }, each));
    EXPECT_EQ(each, message);
}

// The project read a source at a time: as load gives it, or refused as load refuses it, with
// load's very message; a stop from the reader ends the reading there.
TEST_F(TrustedFile, ReadASourceAtATimeItIsWhatLoadGivesOrRefuses) {
    // Collects what readEach hands over into a Project. The default stopAfter is the largest
    // size_t, which no count of sources reaches, so the whole file is read.
    const auto readEach = [](const ProjectFile& file, Project& read, std::string& message,
                             std::size_t stopAfter = std::size_t(-1)) {
        return file.readEach([&read](const Plant& plant) { read.plant = plant; },
                             [&read, stopAfter](Source& source) {
                                 read.sources.push_back(source);
                                 // Asks for more while fewer than stopAfter sources have come.
                                 // With 1, the size after the first is 1, 1 < 1 is false, and the
                                 // reading stops there.
                                 return read.sources.size() < stopAfter;
                             },
                             message);
    };
    const std::string good = readFile(path_);
    {
        const auto file = open();
        ASSERT_TRUE(file);
        std::string message;
        Project read;
        ASSERT_TRUE(readEach(*file, read, message)) << message;
        EXPECT_EQ(differenceOf(file->load(message).value(), read, true), "");
        Project first;
        // A stop asked for by the reader counts as success, not as a failed read.
        ASSERT_TRUE(readEach(*file, first, message, 1)) << message;
        EXPECT_EQ(first.sources.size(), 1u);
    }
    struct Spoilt {
        const char* what;
        const char* sql;
    };
    // SetUp saved 3 sources, so 999 names none of them. Foreign keys are switched off for that
    // update, as SQLite would otherwise refuse to store such a reference.
    const Spoilt cases[] = {
        {"a material against the rules",
         "UPDATE uses SET toluene = 250 WHERE id = (SELECT max(id) FROM uses)"},
        {"a use of no source",
         "PRAGMA foreign_keys = OFF; UPDATE uses SET source = 999 WHERE id = (SELECT min(id) FROM "
         "uses)"},
        {"a text for a number",
         "UPDATE uses SET volatile_share = 'много' WHERE id = (SELECT "
         "max(id) FROM uses)"},
    };
    for (const Spoilt& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path_, good);
        runSql(path_, c.sql);
        const auto file = open();
        ASSERT_TRUE(file);
        std::string loadSays, readSays;
        EXPECT_FALSE(file->load(loadSays));
        Project read;
        // `read` is not looked at after the refusal: sources may already have been handed over
        // before the bad row came up, so what was collected counts only when the call returns
        // true.
        EXPECT_FALSE(readEach(*file, read, readSays));
        // Two empty messages would be equal as well, so the refusal must be shown to say
        // something.
        EXPECT_NE(readSays, "");
        EXPECT_EQ(readSays, loadSays);
    }
}

}  // namespace
}  // namespace tarvesko::project
