// SPDX-License-Identifier: MIT
// A plant's tables saved by LibreOffice as .xlsx, .ods and .xls import through tarvesko-calc into
// the project the CSVs give: the same summary.csv and sources.csv. A source number typed as
// "0013" comes back from the spreadsheet as the number 13, taken with a warning; a sheet named
// that the book has not stops the command naming the file. Skipped without LibreOffice.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/exports/libre_office.h"
#include "tests/support/scratch_folder.h"
#include "tests/workbook/compound_bytes.h"
#include "tests/workbook/zip_bytes.h"

extern char** environ;

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

constexpr const char* kUses =
    "source_number,source_name,simultaneous,brand,method,annual_mass,painting_hours,"
    "painting_minutes,drying_hours,drying_minutes,working_days,split\n"
    "1,Окрасочная камера,0,НЦ-0135,Пневматический,470,4,00,24,00,180,0\n"
    "2,Участок сушки,1,МС-17,Окунание,120.5,2,30,8,00,250,1\n"
    "2,Участок сушки,1,НЦ-0135,Безвоздушный,35,1,00,24,00,250,0\n"
    "3а,Пост,0,МС-17,Безвоздушный,0.75,0,45,1,30,12,1\n";

constexpr const char* kSources =
    "source_number,source_name,type,height,diameter,length,width,x1,y1,x2,y2,velocity,volume,"
    "temperature,cleaning_unit,cleaning_aerosol_pct,cleaning_solvents_pct,coverage_pct\n"
    "1,Окрасочная камера,организованный,12,0.4,,,10.5,-3,,,5,,25,,,,\n"
    "3а,Пост,неорганизованный,,,6,4,,,,,,,,Гидрофильтр,90,0,80\n";

constexpr const char* kZeros =
    "source_number,source_name,simultaneous,brand,method,annual_mass,painting_hours,"
    "painting_minutes,drying_hours,drying_minutes,working_days,split\n"
    "0013,Камера,0,НЦ-0135,Пневматический,470,4,00,24,00,180,0\n";

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs `program` with `args` and the environment `environment`, its output in files of `folder`.
Outcome runProgram(const std::vector<std::string>& command,
                   const std::vector<std::string>& environment, const fs::path& folder) {
    const fs::path out = folder / "out.txt", err = folder / "err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args = command, env = environment;
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    Outcome run;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = readFile(out);
    run.err = readFile(err);
    return run;
}

// The test's own environment (its locale among it) with a scratch home and data folder.
std::vector<std::string> environmentWith(const fs::path& home) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string variable = *e;
        if (variable.rfind("HOME=", 0) != 0 && variable.rfind("XDG_", 0) != 0)
            environment.push_back(variable);
    }
    environment.push_back("HOME=" + home.string());
    environment.push_back("XDG_DATA_HOME=" + (home / "data").string());
    environment.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    return environment;
}

class WorkbookImport : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        scratch_ = new testsupport::ScratchFolder;
        const fs::path soffice = testsupport::findLibreOffice();
        if (soffice.empty()) return;
        const fs::path& folder = scratch_->path();
        fs::create_directories(folder / "home");
        writeFile(folder / "uses.csv", kUses);
        writeFile(folder / "sources.csv", kSources);
        writeFile(folder / "zeros.csv", kZeros);
        // LibreOffice reads the CSVs as UTF-8 with commas (filter options 44, 34, 76) and types
        // each field as a person typing it would: numbers become number cells.
        const std::vector<std::string> environment = {
            "HOME=" + (folder / "home").string(), "TMPDIR=" + folder.string(), "LANG=C.UTF-8",
            "SAL_USE_VCLPLUGIN=svp",
            std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin")};
        for (const char* format : {"xlsx", "ods", "xls"}) {
            const Outcome run = runProgram(
                {soffice.string(), "-env:UserInstallation=file://" + (folder / "profile").string(),
                 "--headless", "--norestore", "--nologo", "--infilter=CSV:44,34,76", "--convert-to",
                 format, "--outdir", folder.string(), (folder / "uses.csv").string(),
                 (folder / "sources.csv").string(), (folder / "zeros.csv").string()},
                environment, folder);
            if (run.status != 0) conversionLog_ += run.out + run.err;
        }
        converted_ = conversionLog_.empty();
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }

    void SetUp() override {
        if (testsupport::findLibreOffice().empty())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed; Debian's "
                            "libreoffice-calc-nogui saves the tables as workbooks";
        ASSERT_TRUE(converted_) << conversionLog_;
    }

    static fs::path in(const std::string& name) { return scratch_->path() / name; }

    // tarvesko-calc --project PROJECT ARGS... in a home of the test's own.
    Outcome calc(const std::string& project, std::vector<std::string> args) {
        args.insert(args.begin(), {TARVESKO_CALC, "--project", in(project).string()});
        fs::create_directories(in("run"));
        return runProgram(args, environmentWith(in("home")), in("run"));
    }

    static testsupport::ScratchFolder* scratch_;
    static bool converted_;
    static std::string conversionLog_;
};

testsupport::ScratchFolder* WorkbookImport::scratch_ = nullptr;
bool WorkbookImport::converted_ = false;
std::string WorkbookImport::conversionLog_;

TEST_F(WorkbookImport, PlantSavedAsEachWorkbookGivesTheFilesOfItsCsv) {
    const Outcome fromCsv = calc("csv.tarvesko", {"--import-sources=" + in("sources.csv").string(),
                                                  "--import-uses=" + in("uses.csv").string(),
                                                  "--output-dir=" + in("csv-files").string()});
    ASSERT_EQ(fromCsv.status, 0) << fromCsv.out << fromCsv.err;
    for (const std::string format : {"xlsx", "ods", "xls"}) {
        SCOPED_TRACE(format);
        const std::string uses = in("uses." + format).string();
        const Outcome run =
            calc(format + ".tarvesko",
                 {"--import-sources=" + in("sources." + format).string(), "--import-uses=" + uses,
                  "--output-dir=" + in(format + "-files").string()});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("imported sources: 2\nimported: 4\n"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("refused: "), std::string::npos) << run.out;
        // The numbers 1 and 2 of the source_number column came as number cells; 3а as text.
        EXPECT_NE(run.out.find("warning: " + uses + ":2: поле source_number: в ячейке число 1,"),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(run.out.find("warning: " + uses + ":5:"), std::string::npos) << run.out;
        for (const char* file : {"summary.csv", "sources.csv"})
            EXPECT_EQ(readFile(in(format + "-files") / file), readFile(in("csv-files") / file))
                << file;
    }
}

TEST_F(WorkbookImport, SourceNumberThatLostItsZerosIsTakenWithAWarning) {
    for (const std::string format : {"xlsx", "ods", "xls"}) {
        SCOPED_TRACE(format);
        const std::string zeros = in("zeros." + format).string();
        const Outcome run =
            calc("zeros-" + format + ".tarvesko",
                 {"--import-uses=" + zeros, "--output-dir=" + in("zeros-" + format).string()});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1),
                  "warning: " + zeros +
                      ":2: поле source_number: в ячейке число 13, взято как «13»; ведущие нули, "
                      "если они были, таблица не сохранила — задайте столбцу текстовый формат\n");
        EXPECT_NE(run.out.find("source: 13\n"), std::string::npos) << run.out;
    }
}

TEST_F(WorkbookImport, SheetTheBookHasNotStopsTheCommandNamingTheFile) {
    const std::string uses = in("uses.ods").string();
    const Outcome run = calc("sheet.tarvesko", {"--import-uses=" + uses, "--sheet=Расход"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tarvesko-calc: в книге " + uses + " нет листа «Расход» (листы: «uses»)\n");
    EXPECT_FALSE(fs::exists(in("sheet.tarvesko")));
    const Outcome chosen = calc("sheet.tarvesko", {"--import-uses=" + uses, "--sheet=uses"});
    EXPECT_EQ(chosen.status, 0) << chosen.out << chosen.err;
}

// tarvesko-calc copied into a folder of its own with a reader beside it that misbehaves as the
// fake's mode file says: whatever it does, the command stops naming the book, and the project
// is byte for byte as it was.
class BrokenXlsReader : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path built = fs::path(TARVESKO_CALC).parent_path();
        fs::create_directories(bin());
        fs::create_directories(folder() / "home");
        for (const char* file : {"tarvesko-calc", "tarvesko-calc-projects-exports.so"})
            fs::copy_file(built / file, bin() / file);
        fs::copy_file(TARVESKO_FAKE_XLS_READER, bin() / "tarvesko-xls-reader");
        writeFile(folder() / "uses.csv", kUses);
        writeFile(folder() / "sources.csv", kSources);
        writeFile(folder() / "book.xls",
                  std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "книга");
        const Outcome made = calc({"--import-sources=" + (folder() / "sources.csv").string(),
                                   "--import-uses=" + (folder() / "uses.csv").string()});
        ASSERT_EQ(made.status, 0) << made.out << made.err;
    }

    fs::path folder() const { return scratch_.path(); }
    fs::path bin() const { return scratch_.path() / "bin"; }

    Outcome calc(std::vector<std::string> args) {
        args.insert(args.begin(), {(bin() / "tarvesko-calc").string(), "--project",
                                   (folder() / "plant.tarvesko").string()});
        fs::create_directories(folder() / "run");
        return runProgram(args, environmentWith(folder() / "home"), folder() / "run");
    }

    // The command's import of the book with the reader behaving as `mode` says: the refusal of
    // a damaged book, or of a sheet for `sheetProblem`.
    void expectRefused(const std::string& mode, const std::string& sheetProblem,
                       std::vector<std::string> options = {"--import-uses=", "--import-sources="}) {
        writeFile(bin() / "fake-xls-reader-mode", mode);
        const std::string before = readFile(folder() / "plant.tarvesko");
        const std::string book = (folder() / "book.xls").string();
        for (const std::string& option : options) {
            SCOPED_TRACE(mode + " " + option);
            const Outcome run = calc({option + book});
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            const std::string why =
                sheetProblem.empty()
                    ? "не удалось прочитать книгу " + book +
                          " как книгу Excel 97-2003 (.xls): файл поврежден, зашифрован или "
                          "другого формата"
                    : "не удалось прочитать лист «Лист1» книги " + book + ": " + sheetProblem;
            EXPECT_EQ(run.err, "tarvesko-calc: " + why + "\n");
            EXPECT_EQ(readFile(folder() / "plant.tarvesko"), before);
        }
    }

    testsupport::ScratchFolder scratch_;
};

TEST_F(BrokenXlsReader, CrashOrBrokenAnswerOrTooManyCellsStopTheImportAndLeaveTheProject) {
    expectRefused("crash", "");
    expectRefused("abort", "");
    expectRefused("exit", "");
    expectRefused("answer 4e0100", "");
    expectRefused("cells 4000001", "заполненных ячеек больше 4000000");
    // The fake itself, answering a whole sheet, is taken: it is the reader the command runs.
    writeFile(bin() / "fake-xls-reader-mode", "unread");
    const Outcome read = calc({"--import-uses=" + (folder() / "book.xls").string()});
    EXPECT_EQ(read.status, 1) << read.out << read.err;
    EXPECT_NE(read.out.find("refused: "), std::string::npos) << read.out;
}

// Killed at the end of the reader's time, 30 s.
TEST_F(BrokenXlsReader, HangingReaderIsKilledAndTheImportStops) {
    expectRefused("silent-hang", "", {"--import-uses="});
}

// The book that makes FreeXL write outside its stack buffer, imported by the command of the
// build with its own reader: refused by name, the project as it was (built with
// AddressSanitizer, the reader dies of it).
TEST(XlsReaderOfTheBuild, BookThatFreeXlOverrunsStopsTheImportAndLeavesTheProject) {
    const testsupport::ScratchFolder scratch;
    const fs::path& folder = scratch.path();
    fs::create_directories(folder / "home");
    fs::create_directories(folder / "run");
    writeFile(folder / "uses.csv", kUses);
    const std::string book = (folder / "book.xls").string();
    writeFile(book, testsupport::compoundFileBytes(0x8012));
    const std::string project = "--project=" + (folder / "plant.tarvesko").string();
    const Outcome made =
        runProgram({TARVESKO_CALC, project, "--import-uses=" + (folder / "uses.csv").string()},
                   environmentWith(folder / "home"), folder / "run");
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    const std::string before = readFile(folder / "plant.tarvesko");
    const Outcome run = runProgram({TARVESKO_CALC, project, "--import-uses=" + book},
                                   environmentWith(folder / "home"), folder / "run");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tarvesko-calc: не удалось прочитать книгу " + book +
                           " как книгу Excel 97-2003 (.xls): файл поврежден, зашифрован или "
                           "другого формата\n");
    EXPECT_EQ(readFile(folder / "plant.tarvesko"), before);
}

}  // namespace
}  // namespace tarvesko
