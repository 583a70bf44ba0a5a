// SPDX-License-Identifier: MIT
// tarvesko-calc --project: the files it writes are those of the library's functions, uses
// imported from CSV all or nothing, report names that collide, a project another program holds,
// a project file that is missing or damaged, or that another program changed, or one of an earlier
// version.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "project/file/project_file.h"
#include "project/file/project_schema.h"
#include "project/outputs/plant_source_report.h"
#include "project/outputs/plant_summary.h"
#include "project/project_run.h"
#include "report/windows1251.h"
#include "tests/project/project_samples.h"
#include "tests/support/foreign_schemas.h"
#include "tests/support/package_reader.h"
#include "tests/support/private_mounts.h"
#include "tests/support/run_sql.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using project::Project;
using testsupport::readFile;
using testsupport::writeFile;

// Runs the --project command inside the test process and checks its exit status, both output
// streams and the files it leaves. A test writes a table or saves a project, calls run(), compares
// outLines() and err_ with exact text, then reads the project back with load(). Expected reports
// and summaries come from the library's own functions applied to the stored project, so a change
// of layout there needs no new literals here. The scratch folder starts without a project, which
// the tests of refused calls rely on. run() empties both streams, so output has to be examined
// before the next call.
constexpr const char* kHeader =
    "source_number,source_name,simultaneous,brand,method,annual_mass,painting_hours,"
    "painting_minutes,drying_hours,drying_minutes,working_days,split\n";

// Three uses at two sources; the second source's uses run at the same time.
constexpr const char* kUses =
    "1,Окрасочная камера,0,НЦ-0135,Пневматический,470,4,00,24,00,180,0\n"
    "2,Участок сушки,1,МС-17,Окунание,120.5,2,30,8,00,250,1\n"
    "2,Участок сушки,1,НЦ-0135,Безвоздушный,35,1,00,24,00,250,0\n";

// GoogleTest builds a new fixture for each test, so every test starts with its own scratch folder
// and no project, table or output folder in it. Tests may therefore assert that something was not
// created, and must make what they need themselves.
class ProjectCommand : public ::testing::Test {
  protected:
    // Fixes what a run would otherwise take from its surroundings: the separator, the footer and
    // the default paths. The comparisons with renderSourceReport() pass the same footer, so the
    // expected and the written reports agree on it.
    void SetUp() override {
        // The tests that recompute a plant pass ',' to computePlant() themselves; changing the
        // separator here means changing it there and in the expected "0,02012731".
        defaults_.decimalSeparator = ',';
        defaults_.reportPath = (folder_ / "tarvesko.htm").string();
        defaults_.footer = {"version", "http://example.org/", "a@example.org"};
        // The fixture does not create this file. ARefusedCallOfBothTablesLeavesNoFileOrTheOldOne
        // counts exactly two entries in the folder, so a run must not create it either.
        defaults_.materialsPath = (folder_ / "materials.csv").string();
    }

    // Calls the command as a function, so the result is the exit status itself and not a wait
    // status to decode. `args` starts with the first option, without a program name.
    int run(const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        return runCommandLine(args, out_, err_, defaults_);
    }

    // A project of the uses in `csv`, through the command itself.
    void importUses(const std::string& csv) {
        writeFile(csvPath_, kHeader + csv);
        ASSERT_EQ(run({"--project", projectPath_, "--import-uses", csvPath_}), kExitReport)
            << out_.str() << err_.str();
    }

    // Returns a value, so the fatal ASSERT macros, which need a void function, cannot be used. A
    // failure is recorded with EXPECT and an empty Project comes back, so check the number of
    // sources before indexing them. The opened file is local and is let go on return; a later
    // run() can then open the project for changes.
    Project load() const {
        project::OpenOutcome opened =
            project::openProjectFile(projectPath_, project::OpenIntent::OpenExisting);
        EXPECT_TRUE(opened.file) << opened.message;
        if (!opened.file) return {};
        std::string message;
        std::optional<Project> loaded = opened.file->load(message);
        EXPECT_TRUE(loaded) << message;
        return loaded.value_or(Project{});
    }

    // Takes the project by value, so whatever saving does to its argument stays in this copy. A
    // test that needs the project as stored reads it back with load().
    void save(Project project) const {
        project::OpenOutcome opened =
            project::openProjectFile(projectPath_, project::OpenIntent::CreateIfMissing);
        ASSERT_TRUE(opened.file) << opened.message;
        std::string message;
        ASSERT_TRUE(opened.file->save(project, message)) << message;
    }

    // Counts line ends, not pieces of text: a message without its final newline counts as 0.
    // Expecting 1 thus checks both that there is a single line and that it is terminated.
    std::ptrdiff_t errLines() const {
        const std::string err = err_.str();
        return std::count(err.begin(), err.end(), '\n');
    }

    // Splits at '\n', so "imported: 3\noutcome: imported\n" gives two lines and no empty third.
    // Blank lines in the middle are kept, but a missing last newline does not show here; compare
    // out_.str() where that matters.
    std::vector<std::string> outLines() const {
        std::vector<std::string> lines;
        std::istringstream in(out_.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    testsupport::ScratchFolder scratch_;
    // A reference into scratch_, and the paths below are built from it. Members are initialised in
    // the order they are declared, so scratch_ has to stay first and folder_ before the paths.
    const fs::path& folder_ = scratch_.path();
    // The Cyrillic names take non-ASCII paths through the arguments, the messages and the file
    // system in nearly every test.
    const std::string projectPath_ = (folder_ / "завод.tarvesko").string();
    const std::string csvPath_ = (folder_ / "расход.csv").string();
    const fs::path outputDir_ = folder_ / "отчеты";
    CommandLineDefaults defaults_;
    std::ostringstream out_, err_;
};

using Lines = std::vector<std::string>;

// Another program with the project open for changes, until released or gone.
class HoldingProcess {
  public:
    // Forks a child that opens the project itself, so that the hold belongs to another process.
    // The constructor waits for the child's answer: when it returns, the hold is in place or
    // holds() is false. Tests assert holds() first, since without the hold they would check
    // nothing.
    explicit HoldingProcess(const std::string& path) {
        // `ready` carries one byte from the child, telling whether it holds the project. `release`
        // carries no data: the child waits on it until the parent's end is closed.
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        // The child has to close its own copy of release[1]. With a write end still open in the
        // child, its read would not see the end of the pipe when the parent closes, and the child
        // would wait on itself. It leaves through _exit so that the exit handlers and buffered
        // output copied from the test runner are not run a second time.
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            project::OpenOutcome opened =
                project::openProjectFile(path, project::OpenIntent::OpenExisting);
            // A project opened read-only does not count as held, because it would not keep the
            // command from changing the file. The child answers '0' for that and for a failed
            // open.
            const char held = opened.file && !opened.file->readOnly() ? '1' : '0';
            char any;
            if (::write(ready[1], &held, 1) == 1) (void)!::read(release[0], &any, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char held = '0';
        // Blocks until the child has written its byte. The parent has closed its own ready[1], so
        // a child that dies before writing makes read return 0 and holds_ false instead of leaving
        // the test hanging. After a failed fork pid_ is -1 and nothing is read.
        holds_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1 && held == '1';
        ::close(ready[0]);
    }
    // Also ends the child when a failed ASSERT leaves the test early, before its own call of
    // release().
    ~HoldingProcess() { release(); }
    // A copy would close the same descriptor and wait for the same child a second time.
    HoldingProcess(const HoldingProcess&) = delete;
    HoldingProcess& operator=(const HoldingProcess&) = delete;

    // Tells what happened at construction; release() does not reset it.
    bool holds() const { return holds_; }
    // Closing the pipe lets the holder end, and its hold goes with it.
    void release() {
        // The close has to come before the wait, since the child stays in its read until this end
        // is gone. Both fields go back to -1, so the destructor does nothing after an explicit
        // release().
        if (release_ >= 0) ::close(release_);
        release_ = -1;
        // Waiting for the child to end, and not just to be told, means its hold is gone when
        // release() returns and the next open finds the project free.
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holds_ = false;
};

// Every cell of a sheet as a line: row, column, what it holds.
Lines cellsOf(const testsupport::Sheet& sheet) {
    // Turning cells into text lets EXPECT_EQ on two lists print the cells that differ, with their
    // zero-based row and column, where comparing whole sheets would only say that they are
    // unequal.
    Lines cells;
    for (std::size_t r = 0; r < sheet.rows.size(); ++r)
        for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
            const testsupport::SheetCell& cell = sheet.rows[r][c];
            // Seventeen significant digits tell any two doubles apart: 0.1 prints as
            // 0.10000000000000001. The longest such text, "-1.7976931348623157e+308", has 24
            // characters, so 32 are enough.
            char number[32];
            std::snprintf(number, sizeof number, "%.17g", cell.number);
            cells.push_back(std::to_string(r) + "," + std::to_string(c) + ": " +
                            std::to_string(static_cast<int>(cell.kind)) + " " + cell.text + " " +
                            number + " " + cell.numberFormat);
        }
    return cells;
}

// The command's files are byte for byte what the library's functions give for the project as
// saved: the same files as the window writes.
TEST_F(ProjectCommand, WritesEachSourcesReportAndTheSummary) {
    // The import writes its options as two words and the run below uses the "=" form, so both
    // spellings are exercised.
    importUses(kUses);
    EXPECT_EQ(out_.str(), "imported: 3\noutcome: imported\n");
    // An import without --output-dir stores the uses and computes nothing.
    EXPECT_FALSE(fs::exists(outputDir_));

    EXPECT_EQ(run({"--project=" + projectPath_, "--output-dir=" + outputDir_.string()}),
              kExitReport);
    EXPECT_EQ(err_.str(), "");
    const std::string dir = outputDir_.string();
    // The order is part of what is checked: the sources as the project has them, each "source:"
    // line before its report, then the plant's files, and the outcome last.
    EXPECT_EQ(outLines(),
              (Lines{"source: 1", "report: " + dir + "/source-1.htm", "source: 2",
                     "report: " + dir + "/source-2.htm", "summary: " + dir + "/summary.csv",
                     "summary: " + dir + "/summary.xlsx", "summary: " + dir + "/inventory.xlsx",
                     "summary: " + dir + "/Отчет по предприятию.odt",
                     "summary: " + dir + "/Отчет по предприятию.htm",
                     "summary: " + dir + "/sources.csv", "summary: " + dir + "/emissions.csv",
                     "summary: " + dir + "/payment.csv", "outcome: report"}));

    const Project project = load();
    // The three lines make two sources because uses with the same source_number share one: number
    // 1 gets one use, number 2 gets two. Fatal, since the lines below index both sources.
    ASSERT_EQ(project.sources.size(), 2u);
    EXPECT_EQ(project.sources[1].uses.size(), 2u);
    EXPECT_TRUE(project.sources[1].simultaneous);
    // Computed from the project as read back, with the separator the command got through
    // defaults_. Another separator here would make the byte comparison of the reports fail.
    const project::PlantOutcome outcome = project::computePlant(project, ',');
    for (std::size_t s = 0; s < 2; ++s)
        EXPECT_EQ(
            readFile(outputDir_ / ("source-" + std::to_string(s + 1) + ".htm")),
            project::renderSourceReport(project.sources[s], outcome.sources[s], defaults_.footer))
            << s;
    const std::string csv = readFile(outputDir_ / "summary.csv");
    EXPECT_EQ(csv, project::summaryCsv(project, outcome));
    // rfind with position 0 can match only at the start, so this is a test for a prefix; it is
    // used that way throughout.
    EXPECT_EQ(csv.rfind("source_number,code,substance,gross_t_per_year,max_g_per_s,", 0), 0u);
    const std::optional<std::string> workbook = project::summaryWorkbook(project, outcome);
    ASSERT_TRUE(workbook);
    // Workbooks are compared by sheet names and cells, not by bytes: the archive holds the time it
    // was made, which may differ between the command's file and the one made here.
    const testsupport::Workbook written =
        testsupport::readWorkbook(readFile(outputDir_ / "summary.xlsx"));
    const testsupport::Workbook made = testsupport::readWorkbook(*workbook);
    // Fatal, because the loop uses one index for both lists of sheets.
    ASSERT_EQ(written.sheets.size(), made.sheets.size());
    for (std::size_t i = 0; i < made.sheets.size(); ++i) {
        EXPECT_EQ(written.sheets[i].name, made.sheets[i].name);
        EXPECT_EQ(cellsOf(written.sheets[i]), cellsOf(made.sheets[i])) << made.sheets[i].name;
    }
    // The separator the reports are written with is the locale's unless the option names one.
    EXPECT_NE(windows1251ToUtf8(readFile(outputDir_ / "source-1.htm")).find("0,02012731"),
              std::string::npos);
}

// A use with an input error is told with its messages, in the order the run shows them; its
// source's report is written all the same, and the exit status is the run's input error.
TEST_F(ProjectCommand, TellsTheMessagesOfEachUse) {
    // The first use is good. The second has a drying time of 0 hours 00 minutes, and the third a
    // brand the catalogue has no composition for. The import takes all three; the faults show up
    // when the source is computed.
    importUses(
        "7,,0,МС-17,Окунание,470,4,00,24,00,180,0\n"
        "7,,0,МС-17,Окунание,470,4,00,0,00,180,0\n"
        "7,,0,ПФ-115,Окунание,470,4,00,24,00,180,0\n");
    EXPECT_EQ(run({"--project", projectPath_, "--output-dir", outputDir_.string()}),
              kExitInputError);
    const std::string dir = outputDir_.string();
    // Uses are numbered by their place in the source, so the good first use prints nothing and the
    // messages begin at "use 2". The report line comes after the messages of its source.
    EXPECT_EQ(outLines(),
              (Lines{"source: 7", "use 2: message: Время сушки не может быть 0 !!!",
                     "use 3: message: Для этой марки нет данных о составе в справочнике !!!",
                     "report: " + dir + "/source-7.htm", "summary: " + dir + "/summary.csv",
                     "summary: " + dir + "/summary.xlsx", "summary: " + dir + "/inventory.xlsx",
                     "summary: " + dir + "/Отчет по предприятию.odt",
                     "summary: " + dir + "/Отчет по предприятию.htm",
                     "summary: " + dir + "/sources.csv", "summary: " + dir + "/emissions.csv",
                     "summary: " + dir + "/payment.csv", "outcome: error"}));
}

TEST_F(ProjectCommand, RefusedLinesAddNothingUnlessSkipped) {
    writeFile(csvPath_, std::string(kHeader) + kUses +
                            "3,Стол,0,НЦ-9999,Окунание,1,1,00,1,00,1,0\n"
                            "3,Стол,2,МС-17,Окунание,1,1,00,1,00,1,0\n");
    const std::string refused =
        "refused: " + csvPath_ +
        ":5: поле brand: марки «НЦ-9999» нет ни в справочнике методики, ни среди материалов "
        "пользователя";
    const std::string refusedToo =
        "refused: " + csvPath_ + ":6: поле simultaneous: должно быть 0 или 1 (указано: «2»)";
    // The call asks for reports as well, which shows that a refused import also stops the
    // computing that would have followed it.
    EXPECT_EQ(run({"--project", projectPath_, "--import-uses", csvPath_, "--output-dir",
                   outputDir_.string()}),
              kExitInputError);
    EXPECT_EQ(outLines(), (Lines{refused, refusedToo, "imported: 0", "outcome: error"}));
    // Nothing at all: no project made, nothing computed.
    EXPECT_FALSE(fs::exists(projectPath_));
    EXPECT_FALSE(fs::exists(outputDir_));

    // Skipping bad lines stores the three good uses but still ends with the input error status, so
    // a script can tell that the table was not taken whole.
    EXPECT_EQ(run({"--project", projectPath_, "--import-uses", csvPath_, "--skip-bad-lines"}),
              kExitInputError);
    EXPECT_EQ(outLines(), (Lines{refused, refusedToo, "imported: 3", "outcome: error"}));
    const Project project = load();
    ASSERT_EQ(project.sources.size(), 2u);
    EXPECT_EQ(project.sources[0].uses.size() + project.sources[1].uses.size(), 3u);

    // A second import adds to the sources there are.
    writeFile(csvPath_, std::string(kHeader) + "2,,1,МС-17,Окунание,1,1,00,1,00,1,0\n");
    EXPECT_EQ(run({"--project", projectPath_, "--import-uses", csvPath_}), kExitReport);
    // Source 2 had two uses and gets a third. The new line leaves source_name empty, and an empty
    // name is no contradiction of the one stored.
    EXPECT_EQ(load().sources[1].uses.size(), 3u);
}

// What a Russian office suite saves: Windows-1251, semicolons, CR LF.
TEST_F(ProjectCommand, ImportsAnOfficeSuitesTable) {
    // Replacing every comma is right here because no field of kUses contains one: 120.5 is written
    // with a point. The loops work on single bytes of UTF-8, where ',' and '\n' do not occur
    // inside a longer character.
    std::string table = std::string(kHeader) + kUses;
    for (char& c : table)
        if (c == ',') c = ';';
    std::string crlf;
    for (char c : table) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Converted last, after the separators and line ends are changed, so the whole file is in
    // Windows-1251.
    writeFile(csvPath_, utf8ToWindows1251(crlf));
    EXPECT_EQ(run({"--project", projectPath_, "--import-uses", csvPath_}), kExitReport)
        << out_.str();
    const Project project = load();
    ASSERT_EQ(project.sources.size(), 2u);
    EXPECT_EQ(project.sources[0].name, "Окрасочная камера");
    // The mass is kept as the text from the table, hence the comparison with a string.
    EXPECT_EQ(project.sources[1].uses[0].input.annualMass, "120.5");
}

// Numbers whose report names are one: each report keeps a file of its own, and the output says
// which.
TEST_F(ProjectCommand, ReportNamesThatCollideGetASuffix) {
    // Saved directly and not imported, because an import would gather the two "1_2" lines into one
    // source and there would be no such collision to test.
    Project project;
    for (const char* number : {"1/2", "1_2", "A", "a", "1_2"}) {
        project::Source source;
        source.number = number;
        project.sources.push_back(source);
    }
    save(project);
    EXPECT_EQ(run({"--project", projectPath_, "--output-dir", outputDir_.string()}), kExitReport)
        << out_.str();
    const std::string dir = outputDir_.string() + "/";
    Lines reports;
    // "report: " has 8 characters, so substr(8) leaves the bare path, which is opened further
    // down.
    for (const std::string& line : outLines())
        if (line.rfind("report: ", 0) == 0) reports.push_back(line.substr(8));
    // "1/2" becomes source-1_2, so the real "1_2" gets "-2" and the second one "-3". "A" and "a"
    // do not collide: names that differ in case count as different.
    EXPECT_EQ(reports,
              (Lines{dir + "source-1_2.htm", dir + "source-1_2-2.htm", dir + "source-A.htm",
                     dir + "source-a.htm", dir + "source-1_2-3.htm"}));
    // Uses the stored project, the one the command read, and not the one built above.
    const Project saved = load();
    const project::PlantOutcome outcome = project::computePlant(saved, ',');
    for (std::size_t s = 0; s < reports.size(); ++s)
        EXPECT_EQ(readFile(reports[s]), project::renderSourceReport(
                                            saved.sources[s], outcome.sources[s], defaults_.footer))
            << reports[s];
}

// Another program has the project open for changes: an import is refused and changes nothing;
// the reports are made from the project read as it is.
TEST_F(ProjectCommand, AProjectAnotherProgramHolds) {
    importUses(kUses);
    // Taken before the holder opens the file, so a change by the holder's open itself would be
    // noticed too.
    const std::string before = readFile(projectPath_);
    HoldingProcess holder(projectPath_);
    ASSERT_TRUE(holder.holds());

    writeFile(csvPath_, std::string(kHeader) + "3,,0,МС-17,Окунание,1,1,00,1,00,1,0\n");
    // A busy project has a status of its own, apart from usage and input errors. Nothing goes to
    // standard output, not even an outcome line; the reason is one line on stderr.
    EXPECT_EQ(run({"--project", projectPath_, "--import-uses", csvPath_}), kExitProjectBusy);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(err_.str().rfind("tarvesko-calc: ", 0), 0u);
    EXPECT_NE(err_.str().find(projectPath_), std::string::npos) << err_.str();
    EXPECT_EQ(errLines(), 1);

    // Computing needs no right to change the project, so the run succeeds. The first line of its
    // output warns that the project was read while another program holds it.
    EXPECT_EQ(run({"--project", projectPath_, "--output-dir", outputDir_.string()}), kExitReport);
    const Lines lines = outLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("message: ", 0), 0u) << out_.str();
    EXPECT_NE(lines[0].find(projectPath_), std::string::npos) << lines[0];
    EXPECT_EQ(lines.back(), "outcome: report");
    EXPECT_TRUE(fs::exists(outputDir_ / "source-2.htm"));

    // The bytes are compared once the holder has ended, so this is the state both programs leave
    // behind.
    holder.release();
    EXPECT_EQ(readFile(projectPath_), before);
    EXPECT_EQ(load().sources.size(), 2u);
}

// A project file that is not there, or not a project, is named on stderr, is a usage error, and
// is never written.
TEST_F(ProjectCommand, AMissingOrDamagedProjectFile) {
    writeFile(csvPath_, std::string(kHeader) + kUses);
    // A missing project is made for an import, but a run that only computes refuses it and leaves
    // neither a project nor an output folder.
    EXPECT_EQ(run({"--project", projectPath_, "--output-dir", outputDir_.string()}), kExitUsage);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(err_.str().rfind("tarvesko-calc: ", 0), 0u);
    EXPECT_NE(err_.str().find(projectPath_), std::string::npos) << err_.str();
    EXPECT_FALSE(fs::exists(projectPath_));
    EXPECT_FALSE(fs::exists(outputDir_));

    // Three kinds of damage: plain text, 8192 bytes without SQLite's signature, and the right
    // signature with junk after it. The signature ends in a zero byte, so its length of 16 is
    // given; without it the string would stop one byte short.
    const std::string damaged[] = {"not a project at all\n", std::string(8192, '\xA5'),
                                   std::string("SQLite format 3\0", 16) + std::string(4000, 'x')};
    for (const std::string& bytes : damaged) {
        writeFile(projectPath_, bytes);
        // Both ways of using a project are tried on each damaged file: computing from it and
        // importing into it. The import must not take the file for a missing one and write a new
        // project over it.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--project", projectPath_, "--output-dir",
                                       outputDir_.string()},
              std::vector<std::string>{"--project", projectPath_, "--import-uses", csvPath_}}) {
            // args[2] is the option after the project path, --output-dir or --import-uses, and
            // tells in a failure which of the two calls it was.
            EXPECT_EQ(run(args), kExitUsage) << args[2];
            EXPECT_EQ(out_.str(), "") << args[2];
            EXPECT_NE(err_.str().find(projectPath_), std::string::npos) << err_.str();
            EXPECT_EQ(errLines(), 1) << err_.str();
            EXPECT_EQ(readFile(projectPath_), bytes);
        }
    }
    EXPECT_FALSE(fs::exists(outputDir_));
}

// Files that cannot be written are named; the others are written all the same.
// Refused before anything of the file is run or written: the import stores nothing, the
// reports are not written, the command says why in one line and ends with the usage status.
TEST_F(ProjectCommand, AProjectFileAnotherProgramChangedIsRefused) {
    importUses(kUses);
    // Each change below starts from these bytes, so the changes do not pile up and their order
    // does not matter.
    const std::string good = readFile(projectPath_);
    struct Change {
        std::string what, sql, says;
    };
    std::vector<Change> changes;
    for (const testsupport::ForeignSchema& foreign : testsupport::kForeignSchemas)
        changes.push_back({foreign.what, foreign.sql, "изменен другой программой"});
    // This one leaves the schema as it was and spoils only values, so it has to be found by
    // reading the materials. Its message names the brand and where the use stands, material 1 of
    // source 1.
    changes.push_back({"the reported material values",
                       "UPDATE uses SET volatile_share = -50, xylene = -400, toluene = 250",
                       "поврежден: у материала «НЦ-0135» (материал № 1 источника № 1)"});
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        writeFile(projectPath_, good);
        testsupport::runSql(projectPath_, change.sql);
        // Read after the SQL has run: the file to be left untouched is the changed one, not
        // `good`.
        const std::string bytes = readFile(projectPath_);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--project", projectPath_, "--output-dir",
                                       outputDir_.string()},
              std::vector<std::string>{"--project", projectPath_, "--import-uses", csvPath_}}) {
            EXPECT_EQ(run(args), kExitUsage) << args[2];
            EXPECT_EQ(out_.str(), "") << args[2];
            // The message has to begin with the kind of file and its path, so the user sees which
            // file is meant before the reason.
            EXPECT_EQ(err_.str().rfind("tarvesko-calc: Файл проекта " + projectPath_, 0), 0u)
                << err_.str();
            EXPECT_NE(err_.str().find(change.says), std::string::npos) << err_.str();
            EXPECT_EQ(errLines(), 1) << err_.str();
            EXPECT_EQ(readFile(projectPath_), bytes);
        }
        EXPECT_FALSE(fs::exists(outputDir_));
    }
}

TEST_F(ProjectCommand, IdsRunningOutAreNotAFullDisk) {
    importUses(kUses);
    // sqlite_sequence keeps the largest id given so far for AUTOINCREMENT tables, and
    // 9223372036854775807 is the largest a 64-bit id can be. The next insert fails in SQLite with
    // SQLITE_FULL, the same code a full disk gives, so the command has to tell the two cases
    // apart.
    testsupport::runSql(projectPath_, "UPDATE sqlite_sequence SET seq = 9223372036854775807");
    const std::string bytes = readFile(projectPath_);
    writeFile(csvPath_, std::string(kHeader) + kUses);
    EXPECT_EQ(run({"--project", projectPath_, "--import-uses", csvPath_}), kExitInputError);
    EXPECT_NE(out_.str().find("не осталось номеров"), std::string::npos) << out_.str();
    EXPECT_EQ(out_.str().find("диск полон"), std::string::npos) << out_.str();
    // The failed import leaves no trace, not even in the counters changed above.
    EXPECT_EQ(readFile(projectPath_), bytes);
}

TEST_F(ProjectCommand, FilesThatCannotBeWritten) {
    importUses(kUses);
    // A folder in the report's place stops the write for root as well, which missing permissions
    // would not.
    fs::create_directories(outputDir_ / "source-1.htm");
    EXPECT_EQ(run({"--project", projectPath_, "--output-dir", outputDir_.string()}),
              kExitInputError);
    const std::string dir = outputDir_.string();
    // The failed report takes the place of its "report:" line and the run goes on with source 2
    // and the summaries. One failure is enough to turn the outcome into an error.
    EXPECT_EQ(
        outLines(),
        (Lines{"source: 1",
               "message: Не удалось записать отчет в файл " + dir + "/source-1.htm !!!",
               "source: 2", "report: " + dir + "/source-2.htm", "summary: " + dir + "/summary.csv",
               "summary: " + dir + "/summary.xlsx", "summary: " + dir + "/inventory.xlsx",
               "summary: " + dir + "/Отчет по предприятию.odt",
               "summary: " + dir + "/Отчет по предприятию.htm", "summary: " + dir + "/sources.csv",
               "summary: " + dir + "/emissions.csv", "summary: " + dir + "/payment.csv",
               "outcome: error"}));
    // A folder that cannot be made: a file in its place.
    const fs::path file = folder_ / "a-file";
    writeFile(file, "x");
    // Here the folder itself fails, so the command stops before the first source: there is no
    // "source:" line, unlike in the case above.
    EXPECT_EQ(run({"--project", projectPath_, "--output-dir", file.string()}), kExitInputError);
    EXPECT_EQ(outLines(), (Lines{"message: Не удалось создать папку " + file.string() + " !!!",
                                 "outcome: error"}));
    // A table that is not there is a usage error.
    EXPECT_EQ(run({"--project", projectPath_, "--import-uses", (folder_ / "none.csv").string()}),
              kExitUsage);
    // A table that does not exist is told on stderr as a usage error, while faults inside a table
    // are told on standard output and end with the input error status.
    EXPECT_EQ(err_.str(),
              "tarvesko-calc: файл " + (folder_ / "none.csv").string() + " не найден\n");
}

// Each of the plant's own files it cannot write is named in the one wording of such a failure,
// and the others are written all the same: here every one of them a folder in the file's place.
TEST_F(ProjectCommand, EachPlantFileNotWrittenIsNamedInTheUsualWording) {
    importUses(kUses);
    // In the order the command writes the files, because the expected lines are built by walking
    // this list.
    const std::vector<std::string> names = {"inventory.xlsx",
                                            "Отчет по предприятию.odt",
                                            "Отчет по предприятию.htm",
                                            "sources.csv",
                                            "emissions.csv",
                                            "payment.csv"};
    // The inner folder keeps the obstacle from being empty, and its survival is checked at the
    // end, so a run that cleared the way for its own file would be noticed.
    for (const std::string& name : names) fs::create_directories(outputDir_ / name / "held");

    EXPECT_EQ(run({"--project", projectPath_, "--output-dir", outputDir_.string()}),
              kExitInputError);
    const std::string dir = outputDir_.string();
    Lines expected = {"source: 1",
                      "report: " + dir + "/source-1.htm",
                      "source: 2",
                      "report: " + dir + "/source-2.htm",
                      "summary: " + dir + "/summary.csv",
                      "summary: " + dir + "/summary.xlsx"};
    // The wording here is "записать файл"; a source's report has "записать отчет в файл", and
    // summary.csv and summary.xlsx have "записать сводку в файл". A change to one does not cover
    // the others.
    for (const std::string& name : names)
        expected.push_back("message: Не удалось записать файл " + dir + "/" + name + " !!!");
    expected.push_back("outcome: error");
    EXPECT_EQ(outLines(), expected);
    for (const std::string& name : names) EXPECT_TRUE(fs::is_directory(outputDir_ / name / "held"));
}

// A project from someone else may come with links of the reports' names beside it: each is
// refused with the usual message, nothing it leads to is touched, the other files are written.
TEST_F(ProjectCommand, LinksInTheOutputFolderAreNeverFollowed) {
    importUses(kUses);
    const fs::path victim = folder_ / "victim";
    fs::create_directories(victim);
    writeFile(victim / "important.txt", "precious");
    writeFile(victim / ".bashrc", "rc");
    fs::create_directories(outputDir_);
    // A relative target is resolved from the folder the link is in, so from the output folder
    // "../victim" leads to folder_/victim.
    fs::create_symlink("../victim/important.txt", outputDir_ / "source-1.htm");
    fs::create_symlink("../victim/.bashrc", outputDir_ / "summary.csv");
    // Leads to a file that does not exist. Writing through it would create victim/new.xlsx, which
    // the snapshot of the folder would then show.
    fs::create_symlink("../victim/new.xlsx", outputDir_ / "summary.xlsx");
    const testsupport::FolderSnapshot victimBefore = testsupport::entriesOf(victim);

    EXPECT_EQ(run({"--project", projectPath_, "--output-dir", outputDir_.string()}),
              kExitInputError);
    const std::string dir = outputDir_.string();
    EXPECT_EQ(
        outLines(),
        (Lines{
            "source: 1", "message: Не удалось записать отчет в файл " + dir + "/source-1.htm !!!",
            "source: 2", "report: " + dir + "/source-2.htm",
            "message: Не удалось записать сводку в файл " + dir + "/summary.csv !!!",
            "message: Не удалось записать сводку в файл " + dir + "/summary.xlsx !!!",
            "summary: " + dir + "/inventory.xlsx", "summary: " + dir + "/Отчет по предприятию.odt",
            "summary: " + dir + "/Отчет по предприятию.htm", "summary: " + dir + "/sources.csv",
            "summary: " + dir + "/emissions.csv", "summary: " + dir + "/payment.csv",
            "outcome: error"}));
    EXPECT_EQ(testsupport::entriesOf(victim), victimBefore);
    // The link itself is still there, so it was neither followed nor replaced by a report.
    EXPECT_TRUE(fs::is_symlink(outputDir_ / "source-1.htm"));
    // symlink_status does not follow links, so this shows that the report is a regular file in its
    // own right and not a link to one.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(outputDir_ / "source-2.htm")));

    // The output folder itself a link: named, and nothing written where it leads.
    const fs::path linked = folder_ / "linked";
    fs::create_directory_symlink("victim", linked);
    // The trailing slash matters: with it the system resolves the link when the path is looked up,
    // and a check of the path as given would see an ordinary folder. Both forms must give the same
    // message, with the path shown without the slash.
    for (const std::string& given : {linked.string(), linked.string() + "/"}) {
        EXPECT_EQ(run({"--project", projectPath_, "--output-dir", given}), kExitInputError);
        EXPECT_EQ(outLines(),
                  (Lines{"message: Папка " + linked.string() +
                             " — символическая ссылка: в папку, которая ведет в другое место, "
                             "отчеты не записываются !!!",
                         "outcome: error"}));
        EXPECT_EQ(testsupport::entriesOf(victim), victimBefore);
    }
}

// A source the project has, described otherwise in the table, is refused as the table's own
// contradictions are: with --skip-bad-lines the other lines are added.
TEST_F(ProjectCommand, AnImportMustAgreeWithTheProjectsSources) {
    importUses(kUses);
    const std::string before = readFile(projectPath_);
    writeFile(csvPath_, std::string(kHeader) +
                            "2,Участок сушки,0,МС-17,Окунание,1,1,00,1,00,1,0\n"
                            "1,Стол,0,МС-17,Окунание,1,1,00,1,00,1,0\n"
                            "5,Новый,0,МС-17,Окунание,1,1,00,1,00,1,0\n");
    // Used for both calls below, since the refused lines read the same with and without
    // --skip-bad-lines; only the count after them differs.
    const Lines refused = {
        "refused: " + csvPath_ +
            ":2: поле simultaneous: у источника «2» в проекте simultaneous 1, а здесь 0",
        "refused: " + csvPath_ +
            ":3: поле source_name: у источника «1» в проекте название «Окрасочная камера», а "
            "здесь «Стол»"};
    EXPECT_EQ(run({"--project", projectPath_, "--import-uses", csvPath_}), kExitInputError);
    Lines expected = refused;
    expected.insert(expected.end(), {"imported: 0", "outcome: error"});
    EXPECT_EQ(outLines(), expected);
    EXPECT_EQ(readFile(projectPath_), before);

    EXPECT_EQ(run({"--project", projectPath_, "--import-uses", csvPath_, "--skip-bad-lines"}),
              kExitInputError);
    // Of three lines one goes in: source 5. The outcome stays an error because two were refused,
    // and sources 1 and 2 keep their names and their one and two uses.
    expected = refused;
    expected.insert(expected.end(), {"imported: 1", "outcome: error"});
    EXPECT_EQ(outLines(), expected);
    const Project project = load();
    EXPECT_EQ(project.sources[0].name, "Окрасочная камера");
    EXPECT_EQ(project.sources[0].uses.size(), 1u);
    EXPECT_TRUE(project.sources[1].simultaneous);
    EXPECT_EQ(project.sources[1].uses.size(), 2u);
    ASSERT_EQ(project.sources.size(), 3u);
    EXPECT_EQ(project.sources[2].name, "Новый");
}

// Eighteen columns, so a row needs seventeen commas however many fields are empty. In
// "1,,организованный,12,0.4,,,,,,,5,,25,,,," six empty fields lie between diameter 0.4 and
// velocity 5, one empty volume comes before temperature 25, and the last four empty fields are the
// cleaning columns.
constexpr const char* kSourcesHeader =
    "source_number,source_name,type,height,diameter,length,width,x1,y1,x2,y2,velocity,volume,"
    "temperature,cleaning_unit,cleaning_aerosol_pct,cleaning_solvents_pct,coverage_pct\n";

// The parameters and cleaning of the sources there are replaced, a new number is a new source;
// a table with any line refused changes nothing, and a missing project is not made for it.
TEST_F(ProjectCommand, ImportsSourcesParametersAllOrNothing) {
    const std::string sourcesCsv = (folder_ / "источники.csv").string();
    // The first row is good and the second has a height of -1, outside 0 to 1000. One bad row
    // refuses both, so the count is 0 and no project is made.
    writeFile(sourcesCsv, std::string(kSourcesHeader) +
                              "1,,организованный,12,0.4,,,,,,,5,,25,,,,\n"
                              "9,,организованный,-1,,,,,,,,,,,,,,\n");
    EXPECT_EQ(run({"--project", projectPath_, "--import-sources", sourcesCsv}), kExitInputError);
    EXPECT_EQ(outLines(), (Lines{"refused: " + sourcesCsv +
                                     ":3: поле height: должно быть от 0 до 1000 (указано: «-1»)",
                                 "imported sources: 0", "outcome: error"}));
    EXPECT_FALSE(fs::exists(projectPath_));

    importUses(kUses);
    // Against the project: a source of it under another name.
    writeFile(sourcesCsv, std::string(kSourcesHeader) +
                              "1,,организованный,12,0.4,,,,,,,5,,25,,,,\n"
                              "2,Стол,неорганизованный,,,,,,,,,,,,,,,\n");
    // The project exists this time, so all or nothing means that its bytes stay the same, although
    // the first row of the table would have been accepted.
    const std::string before = readFile(projectPath_);
    EXPECT_EQ(run({"--project", projectPath_, "--import-sources", sourcesCsv}), kExitInputError);
    EXPECT_EQ(outLines(),
              (Lines{"refused: " + sourcesCsv +
                         ":3: поле source_name: у источника «2» в проекте название «Участок "
                         "сушки», а здесь «Стол»",
                     "imported sources: 0", "outcome: error"}));
    EXPECT_EQ(readFile(projectPath_), before);

    writeFile(sourcesCsv, std::string(kSourcesHeader) +
                              "1,,организованный,12,0.4,,,,,,,5,,25,,,,\n"
                              "7;Сушка;неорганизованный;;;6;4;;;;;;;;Гидрофильтр;90;0;80\n");
    // One separator a file: the second line is one field, and refused.
    EXPECT_EQ(run({"--project", projectPath_, "--import-sources", sourcesCsv}), kExitInputError);
    // The quotes keep the comma of "6,5" inside one field, and the decimal comma is read as 6.5
    // for the length.
    writeFile(sourcesCsv, std::string(kSourcesHeader) +
                              "1,,организованный,12,0.4,,,,,,,5,,25,,,,\n"
                              "7,Сушка,неорганизованный,,,\"6,5\",4,,,,,,,,Гидрофильтр,90,0,80\n");
    // Importing and computing in one call: the sources go in first, and the reports already
    // include the new source 7.
    EXPECT_EQ(run({"--project", projectPath_, "--import-sources", sourcesCsv, "--output-dir",
                   outputDir_.string()}),
              kExitReport)
        << out_.str();
    const Lines lines = outLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "imported sources: 2");
    EXPECT_EQ(lines.back(), "outcome: report");
    const Project project = load();
    ASSERT_EQ(project.sources.size(), 3u);
    const project::Source& first = project.sources[0];
    // The table left the name of source 1 empty, so the project's name stays, and its use is kept:
    // an import of sources replaces parameters and cleaning, not the uses.
    EXPECT_EQ(first.name, "Окрасочная камера");
    EXPECT_EQ(first.uses.size(), 1u);
    EXPECT_EQ(first.parameters.kind, project::SourceKind::Organised);
    EXPECT_EQ(first.parameters.height, 12);
    EXPECT_EQ(first.parameters.diameter, 0.4);
    EXPECT_EQ(first.parameters.velocity, 5);
    EXPECT_EQ(first.parameters.temperature, 25);
    // With the cleaning columns empty the source has no cleaning. Source 7 below gives 0 for
    // solvents, which is a value and is stored.
    EXPECT_FALSE(first.cleaning);
    EXPECT_EQ(project.sources[1].uses.size(), 2u);
    const project::Source& added = project.sources[2];
    EXPECT_EQ(added.number, "7");
    EXPECT_EQ(added.name, "Сушка");
    EXPECT_EQ(added.parameters.length, 6.5);
    EXPECT_EQ(added.cleaning, (project::GasCleaning{"Гидрофильтр", 90, 0, 80}));
    EXPECT_TRUE(fs::exists(outputDir_ / "source-7.htm"));
}

// Both tables in one command go in with one save: the uses may name a source the table of
// sources makes.
TEST_F(ProjectCommand, ImportsSourcesAndTheirUsesTogether) {
    const std::string sourcesCsv = (folder_ / "источники.csv").string();
    writeFile(sourcesCsv, std::string(kSourcesHeader) + "3,Стол,организованный,5,,,,,,,,,,,,,,\n");
    writeFile(csvPath_, std::string(kHeader) + "3,Стол,0,МС-17,Окунание,1,1,00,1,00,1,0\n");
    EXPECT_EQ(run({"--project", projectPath_, "--import-sources", sourcesCsv, "--import-uses",
                   csvPath_, "--plant-name", "ОАО «Завод»"}),
              kExitReport)
        << out_.str();
    // The sources are counted first. The use of source 3 is accepted although the project did not
    // exist before the call, because the source comes from the other table.
    EXPECT_EQ(outLines(), (Lines{"imported sources: 1", "imported: 1", "outcome: imported"}));
    const Project project = load();
    EXPECT_EQ(project.plant.name, "ОАО «Завод»");
    ASSERT_EQ(project.sources.size(), 1u);
    EXPECT_EQ(project.sources[0].parameters.height, 5);
    EXPECT_EQ(project.sources[0].uses.size(), 1u);

    // A fault in either table: neither goes in.
    writeFile(csvPath_, std::string(kHeader) + "3,Стол,0,НЦ-9999,Окунание,1,1,00,1,00,1,0\n");
    // The fault is in the table of uses, yet the good table of sources and the --performer value
    // are held back as well: the bytes compared below cover all three.
    const std::string before = readFile(projectPath_);
    EXPECT_EQ(run({"--project", projectPath_, "--import-sources", sourcesCsv, "--import-uses",
                   csvPath_, "--performer", "Иванов"}),
              kExitInputError);
    // One refused line, the two counts and the outcome. Checked with a fatal assertion before the
    // second line is indexed.
    ASSERT_EQ(outLines().size(), 4u) << out_.str();
    EXPECT_EQ(outLines()[1], "imported sources: 0");
    EXPECT_EQ(readFile(projectPath_), before);
}

// The tables a plant's engineer fills for a new project: the sources' without simultaneous and
// with a name left empty, the uses' with both, the places of the uses, a percent with its sign.
constexpr const char* kEngineersSources =
    "0011,,Организованный,12,0.5,,,10,20,,,5,,20,ФВГ,85%,85 %,85\n"
    "0012,Сушка,неорганизованный,,,,,,,,,,,,,,,\n";
// Fourteen fields to a row, two more than kHeader names; kUsesWithPlaces supplies the two column
// names. The method in the first row starts with a small letter on purpose of the check below,
// which expects the spelling "Пневматический" in the stored use.
constexpr const char* kEngineersUses =
    "0011,Камера окраски рам,1,МС-17,пневматический,470,4,00,24,00,180,0,Цех 3,Окраска\n"
    "0011,Камера окраски рам,1,НЦ-0135,Пневматический,100,2,00,4,00,180,0,Цех 3,\n"
    "0012,,0,МС-17,Окунание,10,1,00,2,00,250,1,,Сушка рам\n";
constexpr const char* kUsesWithPlaces = ",workshop,section\n";

// Both tables in one call on a new project give the project two calls give: what one table
// leaves empty the other fills, and only given values conflict.
TEST_F(ProjectCommand, BothTablesInOneCallGiveTheProjectOfTwoCalls) {
    const std::string sourcesCsv = (folder_ / "источники.csv").string();
    writeFile(sourcesCsv, std::string(kSourcesHeader) + kEngineersSources);
    std::string usesHeader = kHeader;
    // Puts ",workshop,section\n" in place of the header's final newline, so the two names join the
    // same line and the rows start on the next one.
    usesHeader.replace(usesHeader.size() - 1, 1, kUsesWithPlaces);
    writeFile(csvPath_, usesHeader + kEngineersUses);
    ASSERT_EQ(
        run({"--project", projectPath_, "--import-sources", sourcesCsv, "--import-uses", csvPath_}),
        kExitReport)
        << out_.str();
    EXPECT_EQ(outLines(), (Lines{"imported sources: 2", "imported: 3", "outcome: imported"}));
    const Project together = load();
    ASSERT_EQ(together.sources.size(), 2u);
    const project::Source& first = together.sources[0];
    // Source 0011 has no name in the table of sources and gets it, with simultaneous, from the
    // uses. Source 0012 is the other way round: its name comes from the sources and is empty in
    // the uses.
    EXPECT_EQ(first.name, "Камера окраски рам");
    EXPECT_TRUE(first.simultaneous);
    EXPECT_EQ(first.parameters.kind, project::SourceKind::Organised);
    // The three percentages are typed as "85%", "85 %" and "85", and each is stored as 85.
    EXPECT_EQ(first.cleaning, (project::GasCleaning{"ФВГ", 85, 85, 85}));
    ASSERT_EQ(first.uses.size(), 2u);
    EXPECT_EQ(first.uses[0].input.method, "Пневматический");
    EXPECT_EQ(first.uses[0].workshop, "Цех 3");
    EXPECT_EQ(first.uses[0].section, "Окраска");
    EXPECT_EQ(first.uses[1].section, "");
    EXPECT_EQ(together.sources[1].name, "Сушка");
    EXPECT_FALSE(together.sources[1].simultaneous);
    EXPECT_EQ(together.sources[1].uses[0].section, "Сушка рам");

    // Two calls, the uses first: the second table then meets the sources the first made.
    fs::remove(projectPath_);
    // The project of the first call has been removed, so this import starts from nothing and the
    // comparison below is not between a project and additions to it.
    ASSERT_EQ(run({"--project", projectPath_, "--import-uses", csvPath_}), kExitReport)
        << out_.str();
    ASSERT_EQ(run({"--project", projectPath_, "--import-sources", sourcesCsv}), kExitReport)
        << out_.str();
    // The sources came second this time, so an equal result also shows that the order of the two
    // tables does not matter for these values.
    EXPECT_EQ(testsupport::differenceOf(together, load(), false), "");
}

// A call refused whole makes no new project, and leaves one there byte for byte; the lines are
// told against what the project would be.
TEST_F(ProjectCommand, ARefusedCallOfBothTablesLeavesNoFileOrTheOldOne) {
    const std::string sourcesCsv = (folder_ / "источники.csv").string();
    // Adds a nineteenth column, simultaneous, by replacing the newline at the end of the header,
    // found from its length.
    writeFile(
        sourcesCsv,
        std::string(kSourcesHeader).replace(std::strlen(kSourcesHeader) - 1, 1, ",simultaneous\n") +
            "0011,Другая камера,организованный,,,,,,,,,,,,,,,,0\n");
    writeFile(csvPath_, std::string(kHeader) +
                            "0011,Камера окраски рам,1,МС-17,Пневматический,470,4,00,24,00,180,0\n"
                            "0011,,0,МС-17,Пневматический,470,4,00,24,00,180,0\n");
    const Lines refused = {
        "refused: " + csvPath_ +
            ":2: поле source_name: у источника «0011» в таблице источников (строка 2) название "
            "«Другая камера», а здесь «Камера окраски рам»",
        "refused: " + csvPath_ +
            ":2: поле simultaneous: у источника «0011» в таблице источников (строка 2) "
            "simultaneous 0, а здесь 1",
        "refused: " + csvPath_ +
            ":3: поле simultaneous: у источника «0011» в строке 2 simultaneous 1, а здесь 0",
        "imported sources: 0",
        "imported: 0",
        "outcome: error"};
    const std::vector<std::string> call = {"--project", projectPath_,    "--import-sources",
                                           sourcesCsv,  "--import-uses", csvPath_};
    EXPECT_EQ(run(call), kExitInputError);
    EXPECT_EQ(outLines(), refused);
    EXPECT_FALSE(fs::exists(projectPath_)) << "a refused call makes no project";
    // Counts everything in the folder, so a journal or temporary file left by the refused call
    // would fail the test, not just a project.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2)
        << "nothing beside the two tables";

    // importUses() writes its own table to csvPath_, so the table for the refused call has to be
    // written after it.
    importUses("0011,Другая камера,0,МС-17,Окунание,1,1,00,1,00,1,0\n");
    writeFile(csvPath_,
              std::string(kHeader) +
                  "0011,Камера окраски рам,0,МС-17,Пневматический,470,4,00,24,00,180,0\n");
    const std::string before = readFile(projectPath_);
    EXPECT_EQ(run(call), kExitInputError);
    // The project and the table of sources give the same name here, and the contradiction is told
    // once, against the project. Simultaneous is 0 everywhere, so it brings no message.
    EXPECT_EQ(outLines(),
              (Lines{"refused: " + csvPath_ +
                         ":2: поле source_name: у источника «0011» в проекте название «Другая "
                         "камера», а здесь «Камера окраски рам»",
                     "imported sources: 0", "imported: 0", "outcome: error"}));
    EXPECT_EQ(readFile(projectPath_), before);
}

// A brand without data goes in with a line naming it and the way to complete it; a brand in
// Latin look-alike letters is refused with the catalogue's brand it looks like, as --brand does.
TEST_F(ProjectCommand, ABrandWithoutDataIsTakenWithAWarningALookAlikeGetsItsSuggestion) {
    writeFile(csvPath_, std::string(kHeader) + "5,Стол,0,ПФ-115,Пневматический,1,1,00,1,00,1,0\n");
    ASSERT_EQ(run({"--project", projectPath_, "--import-uses", csvPath_}), kExitReport)
        << out_.str();
    EXPECT_EQ(outLines(),
              (Lines{"warning: " + csvPath_ +
                         ":2: поле brand: у марки «ПФ-115» нет данных о составе в справочнике: "
                         "расход принят и будет рассчитан, когда состав внесен по паспорту "
                         "продукта в окне «Справочник материалов» (кнопка «Справочник…») или "
                         "строкой в файле материалов",
                     "imported: 1", "outcome: imported"}));
    // at() throws on a missing source or use, so a failed load ends the test with an error instead
    // of an access out of range.
    EXPECT_EQ(load().sources.at(0).uses.at(0).input.brand, "ПФ-115");

    // The brand in this table is in Latin letters, while the suggestion expected below is in
    // Cyrillic. They look the same on the screen, so take care when editing or retyping these
    // strings.
    writeFile(csvPath_, std::string(kHeader) + "5,Стол,0,MC-17,Пневматический,1,1,00,1,00,1,0\n");
    EXPECT_EQ(run({"--project", projectPath_, "--import-uses", csvPath_}), kExitInputError);
    ASSERT_FALSE(outLines().empty());
    const std::string suggestion = outLines()[0];
    EXPECT_NE(suggestion.find("марки «MC-17» нет"), std::string::npos) << suggestion;
    EXPECT_NE(suggestion.find("; похожие: МС-17"), std::string::npos) << suggestion;
    // The same mistake in --brand is a usage error on stderr, while in a table it is a refused
    // line on standard output with the input error status.
    EXPECT_EQ(run({"--brand=MC-17"}), kExitUsage);
    EXPECT_NE(err_.str().find("похожие: МС-17,"), std::string::npos) << err_.str();
}

TEST_F(ProjectCommand, SetsThePlantsFields) {
    // No project exists yet: setting a plant field creates one, without any table. The outcome is
    // then "saved", not "imported".
    EXPECT_EQ(run({"--project", projectPath_, "--plant-name", "ОАО «Завод»",
                   "--plant-address=г. Тула, ул. Заводская, 1", "--performer", "Иванов И. И."}),
              kExitReport)
        << out_.str() << err_.str();
    EXPECT_EQ(outLines(), Lines{"outcome: saved"});
    Project project = load();
    EXPECT_EQ(project.plant.name, "ОАО «Завод»");
    EXPECT_EQ(project.plant.address, "г. Тула, ул. Заводская, 1");
    EXPECT_EQ(project.plant.performer, "Иванов И. И.");

    // A field not named stays; an empty one is cleared.
    EXPECT_EQ(run({"--project", projectPath_, "--performer="}), kExitReport);
    project = load();
    EXPECT_EQ(project.plant.name, "ОАО «Завод»");
    EXPECT_EQ(project.plant.performer, "");
    // No year has been named so far, so it is absent, not 0, and the coefficient is at its default
    // of 1.
    EXPECT_FALSE(project.plant.paymentYear);
    EXPECT_EQ(project.plant.paymentCoefficient, 1);

    // The payment's year and coefficient, a decimal comma taken as typed.
    EXPECT_EQ(
        run({"--project", projectPath_, "--payment-year=2028", "--payment-coefficient", "2,5"}),
        kExitReport)
        << out_.str() << err_.str();
    project = load();
    EXPECT_EQ(project.plant.paymentYear, 2028);
    EXPECT_EQ(project.plant.paymentCoefficient, 2.5);
    EXPECT_EQ(project.plant.performer, "");

    // Held by another program: nothing changed, as for an import.
    const std::string before = readFile(projectPath_);
    HoldingProcess holder(projectPath_);
    ASSERT_TRUE(holder.holds());
    EXPECT_EQ(run({"--project", projectPath_, "--plant-name", "Другое"}), kExitProjectBusy);
    holder.release();
    EXPECT_EQ(readFile(projectPath_), before);
}

// Each file of a folder with its bytes; a workbook's or a document's parts but the time it was
// made (docProps/core.xml, meta.xml) and the parts' times in the archive, which two runs a
// second apart differ in.
std::map<std::string, std::string> filesOf(const fs::path& folder) {
    // Keys are file names, or "summary.xlsx/" and the part's name for the parts of an archive.
    // Comparing two such maps therefore also finds a file or part that only one side has. The
    // folder is not searched deeper, so it must hold plain files only.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = readFile(entry.path().string());
        if (entry.path().extension() != ".xlsx" && entry.path().extension() != ".odt") {
            files[name] = bytes;
            continue;
        }
        // Comparing the unpacked parts leaves out the archive's own time stamps; the two parts
        // that carry the time of making are skipped by name.
        for (const testsupport::ZipEntry& part : testsupport::unzip(bytes))
            if (part.name != "docProps/core.xml" && part.name != "meta.xml")
                files[name + "/" + part.name] = part.bytes;
    }
    return files;
}

// A file of the first version, as that version wrote it; `upgraded`: brought up to date as the
// command's open once did, by the steps themselves.
void writeVersion1(const std::string& path, bool upgraded) {
    testsupport::runSql(path, testsupport::version1Sql());
    if (!upgraded) return;
    // Opens the file through SQLite itself and applies the migration steps directly, so the
    // reference file does not depend on how the command decides when to update.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(project::migrateSchema(db, project::projectMigrations()), SQLITE_OK);
    sqlite3_close(db);
}

// A plain run reads a file of an earlier version and writes nothing into it; the files are those
// the file brought up to date gives. Only a change saved brings it up to date, and says so.
TEST_F(ProjectCommand, AFileOfAnEarlierVersionIsComputedAsItIsAndUpdatedByAChangeAlone) {
    const std::string reference = (folder_ / "обновленный.tarvesko").string();
    const fs::path referenceOutput = folder_ / "отчеты-обновленного";
    writeVersion1(projectPath_, false);
    // Two files with the same content, one left at version 1 and one updated. The outputs from the
    // second are what the first has to give.
    writeVersion1(reference, true);
    const std::string bytes = readFile(projectPath_);

    ASSERT_EQ(run({"--project", reference, "--output-dir", referenceOutput.string()}), kExitReport)
        << out_.str() << err_.str();
    EXPECT_EQ(outLines().front().rfind("source: ", 0), 0u) << "nothing to tell of it";
    ASSERT_EQ(run({"--project", projectPath_, "--output-dir", outputDir_.string()}), kExitReport)
        << out_.str() << err_.str();
    const Lines lines = outLines();
    EXPECT_EQ(lines.front(), "message: Файл проекта " + projectPath_ +
                                 " записан прежней версией программы (версия файла 1, эта "
                                 "программа пишет версию 3). Он прочитан без обновления и не "
                                 "изменен; обновлен он будет при первом сохранении изменения в "
                                 "нем, и тогда прежняя версия программы его уже не откроет.");
    EXPECT_EQ(lines.back(), "outcome: report");
    // The run left the old file as it was, byte for byte, as its message promises; the next
    // comparison shows that its outputs equal those of the updated file.
    EXPECT_EQ(readFile(projectPath_), bytes);
    EXPECT_EQ(filesOf(outputDir_), filesOf(referenceOutput));
    EXPECT_TRUE(fs::exists(outputDir_ / "source-6001.htm"));

    EXPECT_EQ(run({"--project", projectPath_, "--performer", "Иванов И. И."}), kExitReport)
        << out_.str() << err_.str();
    ASSERT_EQ(outLines().size(), 3u) << out_.str();
    // A change first tells that the old file was read as it is, then that saving updated it, then
    // the outcome. The updated reference file gets the outcome line alone.
    EXPECT_EQ(outLines()[0], lines.front());
    EXPECT_EQ(outLines()[1], "message: Файл проекта " + projectPath_ +
                                 ", записанный прежней версией программы (версия файла 1), при "
                                 "сохранении изменения обновлен до версии 3; прежняя версия "
                                 "программы его больше не откроет.");
    EXPECT_EQ(outLines()[2], "outcome: saved");
    EXPECT_EQ(run({"--project", reference, "--performer", "Иванов И. И."}), kExitReport);
    EXPECT_EQ(outLines(), Lines{"outcome: saved"});
    const std::string upgraded = readFile(projectPath_);
    EXPECT_NE(upgraded, bytes);
    Project read = load();
    EXPECT_EQ(read.plant.performer, "Иванов И. И.");
    EXPECT_EQ(run({"--project", projectPath_, "--output-dir", outputDir_.string()}), kExitReport);
    EXPECT_EQ(outLines().front().rfind("source: ", 0), 0u) << "of this version now";
    // Now that the file has the current version, a computing run neither mentions the version nor
    // writes to the file.
    EXPECT_EQ(readFile(projectPath_), upgraded);
}

// Root's permissions would not keep a file from being written: a read-only tmpfs does.
TEST_F(ProjectCommand, AWriteProtectedFileOfAnEarlierVersionIsComputed) {
    // Where the system does not allow a mount namespace the test is skipped with the reason, since
    // without a mount of its own it cannot make the read-only disk.
    if (const std::string why = testsupport::enterPrivateMounts(); !why.empty())
        GTEST_SKIP() << "no private mount namespace here, so no tmpfs of our own: " << why;
    const fs::path disk = folder_ / "диск";
    fs::create_directory(disk);
    ASSERT_EQ(testsupport::mountTmpfs(disk, "size=1m"), "");
    const std::string path = (disk / "завод.tarvesko").string();
    // The file has to be written before the remount; afterwards nothing on this disk can change.
    // The output folder lies outside it and stays writable.
    writeVersion1(path, false);
    ASSERT_EQ(testsupport::remountReadOnly(disk), "");
    const std::string bytes = readFile(path);

    ASSERT_EQ(run({"--project", path, "--output-dir", outputDir_.string()}), kExitReport)
        << out_.str() << err_.str();
    const Lines lines = outLines();
    // Two facts share one message: the file is of version 1 and was not updated, and it is
    // write-protected. The update promised for the first saved change is left out here, because no
    // change can be saved.
    EXPECT_EQ(lines.front(), "message: Файл проекта " + path +
                                 " записан прежней версией программы (версия файла 1) и прочитан "
                                 "без обновления. Файл проекта " +
                                 path +
                                 " защищен от записи, поэтому он открыт только для чтения: "
                                 "изменения в нем сохранить нельзя.");
    EXPECT_EQ(lines.back(), "outcome: report");
    EXPECT_EQ(err_.str(), "");
    EXPECT_TRUE(fs::exists(outputDir_ / "source-6002.htm"));
    EXPECT_TRUE(fs::exists(outputDir_ / "summary.csv"));

    // A change is refused as for any file that cannot be written.
    EXPECT_EQ(run({"--project", path, "--plant-name", "Другое"}), kExitProjectBusy);
    // The status is the one for a project held by another program; the text on stderr tells the
    // two cases apart.
    EXPECT_EQ(out_.str(), "");
    EXPECT_NE(err_.str().find("защищен от записи"), std::string::npos) << err_.str();
    EXPECT_EQ(readFile(path), bytes);
}

TEST_F(ProjectCommand, UsageErrors) {
    const std::string p = projectPath_, d = outputDir_.string();
    // Each entry has the arguments and the middle of the message; the loop adds the program's name
    // in front and the hint about --help behind. The years run from 2026 to 2030, so 2031 is the
    // first year past the range.
    const std::pair<std::vector<std::string>, const char*> wrong[] = {
        {{"--output-dir", d}, "параметр --output-dir действует только с --project"},
        {{"--import-uses=u.csv"}, "параметр --import-uses действует только с --project"},
        {{"--project", p},
         "с --project укажите --output-dir (папку для отчетов и сводки), --import-uses, "
         "--import-sources или --plant-name, --plant-address, --performer, --payment-year, "
         "--payment-coefficient"},
        {{"--project", p, "--payment-year=2031"},
         "для параметра --payment-year указан год «2031»: ставки платы есть на 2026–2030 годы"},
        {{"--project", p, "--payment-coefficient=-1"},
         "для параметра --payment-coefficient указан коэффициент «-1»: нужно число от 0 до 1000"},
        {{"--payment-year=2027"}, "параметр --payment-year действует только с --project"},
        {{"--import-sources", "s.csv"}, "параметр --import-sources действует только с --project"},
        {{"--performer=Иванов"}, "параметр --performer действует только с --project"},
        {{"--project", p, "--plant-name"}, "для параметра --plant-name не указано значение"},
        {{"--project", p, "--import-sources="},
         "для параметра --import-sources указан пустой путь"},
        {{"--project", p, "--output-dir", d, "--brand=МС-17"},
         "параметр --brand относится к одному расчету и с --project не действует"},
        {{"--report=r.htm", "--project", p, "--output-dir", d},
         "параметр --report относится к одному расчету и с --project не действует"},
        {{"--project", p, "--output-dir", d, "--skip-bad-lines"},
         "параметр --skip-bad-lines действует только с --import-uses или --import-sources"},
        {{"--project"}, "для параметра --project не указано значение"},
        {{"--project=", "--output-dir", d}, "для параметра --project указан пустой путь"},
        {{"--project", p, "--import-uses=u.csv", "--skip-bad-lines=1"},
         "параметр --skip-bad-lines не принимает значения"},
    };
    for (const auto& [args, problem] : wrong) {
        EXPECT_EQ(run(args), kExitUsage) << problem;
        EXPECT_EQ(out_.str(), "");
        EXPECT_EQ(err_.str(),
                  "tarvesko-calc: " + std::string(problem) + " (справка: tarvesko-calc --help)\n");
    }
    // Checked once after the loop: several of the calls name both a project and an output folder,
    // and none of them may have made either.
    EXPECT_FALSE(fs::exists(projectPath_));
    EXPECT_FALSE(fs::exists(outputDir_));
    // --project alone is refused in the table above, but with --help the same arguments succeed:
    // the help is shown before the missing options are complained about.
    EXPECT_EQ(run({"--project", p, "--help"}), kExitReport);
    for (const char* option :
         {"  --project=ПУТЬ ", "  --output-dir=ПАПКА ", "  --import-uses=", "  --skip-bad-lines ",
          "Код возврата 4", "  --import-sources=", "--plant-name=ТЕКСТ", "--plant-address=ТЕКСТ",
          "--performer=ТЕКСТ",
          "source_number,source_name,type,height,diameter,length,width,x1,y1,x2,y2,velocity,"
          "volume,temperature,cleaning_unit,cleaning_aerosol_pct,cleaning_solvents_pct,"
          "coverage_pct\n"})
        EXPECT_NE(out_.str().find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace tarvesko
