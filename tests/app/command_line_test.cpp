// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/settings.h"
#include "project/outputs/plant_file_names.h"
#include "report/windows1251.h"
#include "tests/support/package_reader.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;

// Drives runCommandLine in-process with string streams and a scratch folder, then checks the exit
// status, the text on both streams and the files left on disk. The CommandLine fixture holds the
// defaults and the streams that run() empties before a call, so a test can make several runs and
// read the output of the last; files stay from one run to the next within a test.
// CommandLineMaterials adds the path of a materials file, which a test writes when it needs one.
// The closing tests check escapeForLine by itself and the status given when the output stream
// loses what is written.
std::ptrdiff_t lineCount(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

class CommandLine : public ::testing::Test {
  protected:
    // The comma set here is why expected numbers read 2,61. The report path lies in the scratch
    // folder, so whether that file exists tells if a run got as far as its report.
    void SetUp() override {
        defaults_.decimalSeparator = ',';
        defaults_.reportPath = (folder_ / "tarvesko.htm").string();
        defaults_.footer = {"version", "http://example.org/", "a@example.org"};
    }

    // Both streams are emptied first, so out_ and err_ hold this call's output alone. A text
    // needed after the next run must be copied before it, as the brand listing test does with its
    // catalogue.
    int run(const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        return runCommandLine(args, out_, err_, defaults_);
    }
    // The file's raw Windows-1251 bytes: digits and other ASCII can be searched as they are,
    // Cyrillic needs \x escapes or windows1251ToUtf8 first.
    std::string report() const { return testsupport::readFile(defaults_.reportPath); }

    testsupport::ScratchFolder scratch_;
    // A reference into scratch_, so it must stay declared after it: members are initialised in
    // order of declaration.
    const fs::path& folder_ = scratch_.path();
    CommandLineDefaults defaults_;
    std::ostringstream out_, err_;
};

TEST_F(CommandLine, RunsLikeTheWindow) {
    EXPECT_EQ(run({"--brand=НЦ-0135", "--method", "Пневматический"}), kExitReport);
    EXPECT_EQ(out_.str(), "Text5: 2,61\nText6: 14400\noutcome: report\n");  // locale default
    EXPECT_NE(report().find("0,02012731"), std::string::npos);
    EXPECT_EQ(err_.str(), "");
}

// A brand typed with a typo computes nothing: a usage error naming the brands that look closest.
TEST_F(CommandLine, AnUnknownBrandIsAUsageError) {
    EXPECT_EQ(run({"--brand=НЦ-0136", "--method=Пневматический"}), kExitUsage);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(err_.str(),
              "tarvesko-calc: марка «НЦ-0136» не найдена; похожие: НЦ-0135, НЦ-0140 (список: "
              "--list-brands)\n");
    EXPECT_FALSE(fs::exists(defaults_.reportPath));
    // Nothing in the catalogue is close to this name, so the message leaves out the part with
    // similar brands instead of showing an empty list.
    EXPECT_EQ(run({"--brand=Зеленка", "--method=Пневматический"}), kExitUsage);
    EXPECT_EQ(err_.str(), "tarvesko-calc: марка «Зеленка» не найдена (список: --list-brands)\n");
}

TEST_F(CommandLine, DefaultsAreTheWindowsInitialTexts) {
    EXPECT_EQ(run({}), kExitInputError);
    // The output is a sequence of events, so the two fields appear twice: first with their
    // numbers, then with the error text that replaces them. Both missing choices are reported in
    // one run, not just the first.
    EXPECT_EQ(out_.str(),
              "message: Марка краски не выбрана !!!\n"
              "message: Способ окраски не выбран !!!\n"
              "Text5: 2,61\nText6: 14400\n"
              "Text5: Ошибка в исх. данных\nText6: Ошибка в исх. данных\n"
              "outcome: error\n");
    // The report is written all the same, with the source number the window starts with.
    EXPECT_NE(report().find(CalculationInput{}.sourceNumber), std::string::npos);
}

TEST_F(CommandLine, HelpShowsTheDefaultsARunTakes) {
    EXPECT_EQ(run({"--help"}), kExitReport);
    EXPECT_EQ(err_.str(), "");
    EXPECT_FALSE(fs::exists(defaults_.reportPath));
    const CalculationInput defaults;
    // The values come from a default CalculationInput and not from literals, so a changed default
    // needs no edit here, while a help text that kept the old value would fail. The pairs hold
    // references, so `defaults` must outlive them.
    const std::pair<const char*, const std::string&> options[] = {
        {"--annual-mass=", defaults.annualMass},
        {"--painting-hours=", defaults.paintingHours},
        {"--painting-minutes=", defaults.paintingMinutes},
        {"--drying-hours=", defaults.dryingHours},
        {"--drying-minutes=", defaults.dryingMinutes},
        {"--working-days=", defaults.workingDays},
        {"--source=", defaults.sourceNumber}};
    const std::string help = out_.str();
    for (const auto& [option, value] : options) {
        // The two blanks tie the match to an option's own entry, not to a mention of it in other
        // text. The ASSERT has to stop the test, since substr from npos would throw.
        const std::size_t start = help.find("  " + std::string(option));
        ASSERT_NE(start, std::string::npos) << option;
        const std::string line = help.substr(start, help.find('\n', start) - start);
        EXPECT_TRUE(line.ends_with(" (" + value + ")")) << line;
    }
}

// --output-dir names every file the plant's folder gets, each on a line of its own.
TEST_F(CommandLine, HelpNamesEveryFileOfThePlantsFolder) {
    ASSERT_EQ(run({"--help"}), kExitReport);
    const std::string help = out_.str();
    const std::size_t option = help.find("  --output-dir=");
    ASSERT_NE(option, std::string::npos);
    const std::string after = help.substr(option, help.find("  --import-uses=") - option);
    for (std::string_view name : project::kPlantFolderFileNames)
        EXPECT_NE(after.find(" " + std::string(name) + "\n"), std::string::npos) << name;
    EXPECT_NE(after.find("gross_after_cleaning_t_per_year"), std::string::npos);
}

// -h is --help; --version is one line. Both answer whatever else is given, as --help does, and do
// no work: no report, no project made.
TEST_F(CommandLine, ShortHelpAndVersionAnswerAndDoNothingElse) {
    ASSERT_EQ(run({"--help"}), kExitReport);
    const std::string help = out_.str();
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"-h"}, help},
        {{"--brand=НЦ-0135", "-h"}, help},
        {{"--version"}, "tarvesko-calc " + std::string(settings::kProgramVersion) + "\n"},
        {{"--project=" + (folder_ / "missing.tarvesko").string(), "--version"},
         "tarvesko-calc " + std::string(settings::kProgramVersion) + "\n"},
        {{"--version", "--help"}, help}};
    for (const auto& [args, expected] : cases) {
        EXPECT_EQ(run(args), kExitReport) << args.front();
        EXPECT_EQ(out_.str(), expected) << args.front();
        EXPECT_EQ(err_.str(), "") << args.front();
    }
    EXPECT_NE(help.find("\n  -h, --help "), std::string::npos);
    EXPECT_NE(help.find("\n  --version "), std::string::npos);
    EXPECT_FALSE(fs::exists(defaults_.reportPath));
    EXPECT_FALSE(fs::exists(folder_ / "missing.tarvesko"));
}

TEST_F(CommandLine, NumberWithACommaEndsInAnError) {
    EXPECT_EQ(run({"--help"}), kExitReport);
    EXPECT_NE(out_.str().find("Числа вводятся через точку"), std::string::npos);
    // A script that typed a decimal comma learns of it from the exit code.
    EXPECT_EQ(run({"--brand=НЦ-0135", "--method=Пневматический", "--annual-mass=470,5"}),
              kExitInputError);
    // The fraction is dropped, not rounded: "470,5" is read as 470. The run's separator is a
    // comma, yet that governs output alone; input still needs a point.
    EXPECT_EQ(out_.str(),
              "message: Дробная часть числа после запятой не учтена, вводите число через точку "
              "!!!\n"
              "Text5: 2,61\nText6: 14400\n"
              "Text5: Ошибка в исх. данных\nText6: Ошибка в исх. данных\noutcome: error\n");
    EXPECT_NE(report().find("470 \xEA\xE3"), std::string::npos);  // "470 кг", as read
}

TEST_F(CommandLine, OptionValuesAreTakenAsTyped) {
    EXPECT_EQ(run({"--brand=МС-17", "--method=Пневматический", "--working-days=-1",
                   "--annual-mass=", "--decimal-separator", ".", "--split", "--source=№ 7"}),
              kExitInputError);
    // The day count alone brings a message here: the empty mass is accepted without one, and
    // --split, which takes no value, does not swallow the argument after it.
    EXPECT_EQ(out_.str(),
              "message: Слишком мало рабочих дней в году !!!\n"
              "Text5: 0\nText6: 14400\n"
              "Text5: Ошибка в исх. данных\nText6: Ошибка в исх. данных\noutcome: error\n");
    // B9 is № in Windows-1251, so the source typed in UTF-8 was encoded on its way into the
    // report. The rejected day count is shown there too, as typed.
    EXPECT_NE(report().find("\xB9 7"), std::string::npos);
    EXPECT_NE(report().find("-1 \xE4\xED."), std::string::npos);  // "-1 дн."
    // The separated form takes the next argument whatever it looks like.
    EXPECT_EQ(run({"--brand=МС-17", "--method=Окунание", "--working-days", "-5"}), kExitInputError);
    EXPECT_NE(out_.str().find("Слишком мало"), std::string::npos);
}

TEST_F(CommandLine, ReportPathOption) {
    const std::string other = (folder_ / "other.htm").string();
    // The option replaces the default path and does not add a second report.
    EXPECT_EQ(run({"--brand=МС-17", "--method=Окунание", "--report", other}), kExitReport);
    EXPECT_TRUE(fs::exists(other));
    EXPECT_FALSE(fs::exists(defaults_.reportPath));
    // The folder "no" does not exist, so the write itself fails. That is an error of the run, with
    // its message on the output, and not a usage error on stderr.
    const std::string missing = (folder_ / "no" / "r.htm").string();
    EXPECT_EQ(run({"--brand=МС-17", "--method=Окунание", "--report=" + missing}), kExitInputError);
    EXPECT_NE(out_.str().find("message: Не удалось записать отчет в файл " + missing + " !!!\n"),
              std::string::npos);
}

TEST_F(CommandLine, WritesTheExportsBesideTheReport) {
    const std::string odt = (folder_ / "r.odt").string(), xlsx = (folder_ / "r.xlsx").string();
    EXPECT_EQ(run({"--brand=НЦ-0135", "--method=Пневматический", "--source=Цех 3", "--odt", odt,
                   "--xlsx=" + xlsx}),
              kExitReport);
    // Exports that succeed add no line: the output is the same as that of a run without them.
    EXPECT_EQ(out_.str(), "Text5: 2,61\nText6: 14400\noutcome: report\n");
    EXPECT_TRUE(fs::exists(defaults_.reportPath));
    // The document's XML is UTF-8, so unlike the report's bytes it can be searched for Cyrillic
    // directly.
    const std::string content =
        testsupport::entryBytes(testsupport::unzip(testsupport::readFile(odt)), "content.xml");
    EXPECT_NE(content.find("Расход грунтовки марки НЦ-0135 составляет - 470 кг. в год."),
              std::string::npos);
    EXPECT_NE(content.find("0,05217"), std::string::npos) << "the run's separator";
    EXPECT_NE(content.find("version"), std::string::npos) << "the footer of the report";
    const testsupport::Workbook book = testsupport::readWorkbook(testsupport::readFile(xlsx));
    const testsupport::Sheet& inputs = book.sheet("Исходные данные");
    EXPECT_EQ(inputs.cell(0, 1).text, "Цех 3");
    // The sheet keeps the mass twice: as the number the run used, 470, and beside it as the text
    // given, "470.00", whose trailing zeros a number would lose.
    EXPECT_EQ(inputs.cell(7, 1).number, 470);
    EXPECT_EQ(inputs.cell(7, 2).text, "470.00") << "as given";
    // One heading row, then a row for each substance with gross emission: eight of the fourteen
    // possible, the aerosol and 13 volatile ones.
    EXPECT_EQ(book.sheet("Итого по источнику").rows.size(), 1u + 8u);
}

// A file that cannot be written is named, the others are written all the same, and a script
// learns of it from the outcome and the exit status.
TEST_F(CommandLine, ExportThatCannotBeWrittenNamesItsPath) {
    // The first export has no folder to go to and the second has, which shows that a failure does
    // not stop the exports after it.
    const std::string odt = (folder_ / "missing" / "r.odt").string(),
                      xlsx = (folder_ / "r.xlsx").string();
    EXPECT_EQ(run({"--brand=НЦ-0135", "--method=Пневматический", "--odt=" + odt, "--xlsx", xlsx}),
              kExitInputError);
    // A failed export leaves the two fields with their numbers, whereas a report that cannot be
    // written turns them into the error text.
    EXPECT_EQ(out_.str(), "Text5: 2,61\nText6: 14400\nmessage: Не удалось записать файл " + odt +
                              " !!!\noutcome: error\n");
    EXPECT_TRUE(fs::exists(defaults_.reportPath));
    EXPECT_TRUE(fs::exists(xlsx));
    EXPECT_FALSE(fs::exists(odt));
    // A run with an input error writes them as it writes its report.
    EXPECT_EQ(run({"--method=Пневматический", "--odt", (folder_ / "e.odt").string()}),
              kExitInputError);
    EXPECT_TRUE(fs::exists(folder_ / "e.odt"));
    EXPECT_EQ(run({"--help"}), kExitReport);
    for (const char* option : {"  --odt=ПУТЬ ", "  --xlsx=ПУТЬ ", "Не удалось записать файл"})
        EXPECT_NE(out_.str().find(option), std::string::npos) << option;
}

TEST_F(CommandLine, Lists) {
    EXPECT_EQ(run({"--list-methods"}), kExitReport);
    // rfind with position 0 can match at the very start alone, so comparing with 0 is a test for a
    // prefix; the other tests use it the same way.
    EXPECT_EQ(out_.str().rfind("Пневматический\nБезвоздушный\n", 0), 0u);
    EXPECT_EQ(lineCount(out_.str()), 11);
    // Each brand once, with where its composition comes from.
    EXPECT_EQ(run({"--list-brands"}), kExitReport);
    EXPECT_EQ(lineCount(out_.str()), 181);
    EXPECT_EQ(out_.str().rfind("АК-070\tметодика\nГФ-017\tнет данных\n", 0), 0u);
    EXPECT_FALSE(fs::exists(defaults_.reportPath));  // a listing makes no run
}

// The user's own materials: the default file, another one, none; a faulty file is a usage
// error. The compositions are made-up test data.
class CommandLineMaterials : public CommandLine {
  protected:
    // The base SetUp is hidden by this one and must be called, or the report path stays unset. The
    // folder is made but not the file: a missing default file just means no materials of the
    // user's own.
    void SetUp() override {
        CommandLine::SetUp();
        defaults_.materialsPath = (folder_ / "data" / "materials.csv").string();
        fs::create_directories(folder_ / "data");
    }
    void writeMaterials(const fs::path& file, const std::string& lines) {
        testsupport::writeFile(file, std::string(kHeader) + lines);
    }
    static constexpr const char* kHeader =
        "brand,kind,volatile_share,ethylene_glycol_acetate,cyclohexanone,white_spirit,acetone,"
        "xylene,solvent_naphtha,butanol,isobutanol,ethanol,butyl_acetate,ethyl_acetate,toluene,"
        "ethylcellosolve,source\n";
    // Seventeen fields, as in kHeader: 45 is volatile_share, 20 white_spirit, 30 xylene, and the
    // last is the source quoted in the report. The first brand is in the catalogue without a
    // composition, the second is not in it, so one row fills and the other adds.
    static constexpr const char* kFilled =
        "ПФ-115,эмаль,45,,,20,,30,,,,,,,,,Тестовые данные\n"
        "Тестовая эмаль,эмаль,45,,,20,,30,,,,,,,,,Тестовые данные\n";
};

TEST_F(CommandLineMaterials, FilledAndAddedBrandsRunFromTheDefaultFile) {
    // Run before the file exists, to show that the brand's success further down comes from the
    // file.
    EXPECT_EQ(run({"--brand=ПФ-115", "--method=Пневматический"}), kExitInputError);
    EXPECT_EQ(
        out_.str().rfind("message: Для этой марки нет данных о составе в справочнике !!!\n", 0),
        0u);
    writeMaterials(defaults_.materialsPath, kFilled);
    for (const char* brand : {"ПФ-115", "Тестовая эмаль"}) {
        EXPECT_EQ(run({std::string("--brand=") + brand, "--method=Пневматический"}), kExitReport)
            << out_.str();
        EXPECT_EQ(out_.str(), "Text5: 2,61\nText6: 14400\noutcome: report\n");
        EXPECT_NE(windows1251ToUtf8(report()).find(
                      "Состав принят по данным пользователя: Тестовые данные<br>"),
                  std::string::npos);
    }
    EXPECT_EQ(run({"--list-brands"}), kExitReport);
    // 181 catalogue brands and one added make 182: the filled brand keeps its line and changes its
    // mark.
    EXPECT_EQ(lineCount(out_.str()), 182);
    EXPECT_NE(out_.str().find("\nПФ-115\tпользователь\n"), std::string::npos);
    EXPECT_TRUE(out_.str().ends_with("\nТестовая эмаль\tпользователь\n"));
    EXPECT_NE(out_.str().find("\nПФ-133\tнет данных\n"), std::string::npos);
    // --materials= reads none.
    EXPECT_EQ(run({"--brand=ПФ-115", "--method=Пневматический", "--materials="}), kExitInputError);
}

// The catalogue lists twelve brands twice (НЦ-173 and НЦ-0135 one after the other, each twice):
// each is printed once, at its first place. The user's brands follow in the file's order, not
// sorted, and a catalogue brand the user filled stays where the catalogue has it.
TEST_F(CommandLineMaterials, BrandsListedTwiceComeOnceInTheirPlace) {
    EXPECT_EQ(run({"--list-brands"}), kExitReport);
    const std::string catalogue = out_.str();
    EXPECT_NE(catalogue.find("\nВЛ-023\tнет данных\nНЦ-173\tметодика\nНЦ-0135\tметодика\n"),
              std::string::npos);
    EXPECT_NE(catalogue.find("\nНЦ-2-95\tнет данных\nПЭ-220\tметодика\nПЭ-232\tметодика\n"),
              std::string::npos);
    std::vector<std::string> lines;
    std::istringstream in(catalogue);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The catalogue has 193 entries; the second places of twelve brands drop out, which leaves
    // 181.
    EXPECT_EQ(lines.size(), 181u);
    // adjacent_find sees neighbours alone, so equal lines must be brought together by sorting
    // first.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end()) << "a brand twice";

    // The order of the added brands is one that sorting would change: by bytes Zeta 1 would come
    // first and Эмаль Я last. ПФ-115 stands among them to show that it is not repeated at the end
    // of the list.
    writeMaterials(defaults_.materialsPath,
                   "Эмаль Я,эмаль,45,,,20,,30,,,,,,,,,Тестовые данные\n"
                   "ПФ-115,эмаль,45,,,20,,30,,,,,,,,,Тестовые данные\n"
                   "Zeta 1,эмаль,45,,,20,,30,,,,,,,,,Тестовые данные\n"
                   "Грунт А,грунтовка,63,,,20,,30,,,,,,,,,Тестовые данные\n");
    EXPECT_EQ(run({"--list-brands"}), kExitReport);
    std::string expected = catalogue;
    const std::string filled = "\nПФ-115\tнет данных\n";
    // The line ends on both sides make this a match of the whole line, and the replacement stays
    // at the same place, which is the order the test is about.
    expected.replace(expected.find(filled), filled.size(), "\nПФ-115\tпользователь\n");
    expected += "Эмаль Я\tпользователь\nZeta 1\tпользователь\nГрунт А\tпользователь\n";
    EXPECT_EQ(out_.str(), expected);
    EXPECT_EQ(err_.str(), "");
}

TEST_F(CommandLineMaterials, AnotherFileByItsPath) {
    const fs::path other = folder_ / "other.csv";
    writeMaterials(other, kFilled);
    EXPECT_EQ(
        run({"--brand=Тестовая эмаль", "--method=Пневматический", "--materials", other.string()}),
        kExitReport);
    EXPECT_EQ(run({"--list-brands"}), kExitReport);  // not in the default file
    EXPECT_EQ(out_.str().find("Тестовая эмаль"), std::string::npos);
    // A file named on the command line must exist, unlike the default one, which is missing
    // throughout this test and stops nothing.
    EXPECT_EQ(run({"--list-brands", "--materials=" + (folder_ / "none.csv").string()}), kExitUsage);
    EXPECT_EQ(err_.str(),
              "tarvesko-calc: файл материалов " + (folder_ / "none.csv").string() + " не найден\n");
}

TEST_F(CommandLineMaterials, AFaultyFileIsAUsageErrorNamingItsLines) {
    // The first row has a share of 450, the second a brand whose composition the method already
    // gives, which the user may not replace. One pass reports both, a line each.
    writeMaterials(defaults_.materialsPath,
                   "ПФ-115,эмаль,450,,,20,,30,,,,,,,,,Тестовые данные\n"
                   "НЦ-11,эмаль,45,,,20,,30,,,,,,,,,Тестовые данные\n");
    const std::string before = testsupport::readFile(defaults_.materialsPath);
    // Neither call uses the faulty rows, since НЦ-0135 has data in the catalogue, yet both stop:
    // the file is checked as a whole before anything is computed or listed.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--brand=НЦ-0135", "--method=Пневматический"},
          std::vector<std::string>{"--list-brands"}}) {
        EXPECT_EQ(run(args), kExitUsage);
        EXPECT_EQ(out_.str(), "");
        const std::string prefix = "tarvesko-calc: " + defaults_.materialsPath;
        EXPECT_EQ(err_.str().rfind(prefix + ":2: поле volatile_share: ", 0), 0u) << err_.str();
        EXPECT_NE(err_.str().find("\n" + prefix +
                                  ":3: поле brand: у марки «НЦ-11» есть данные "
                                  "методики"),
                  std::string::npos)
            << err_.str();
        EXPECT_EQ(lineCount(err_.str()), 2);
    }
    // The program reads the user's file and must leave it as it was, even when it finds errors in
    // it.
    EXPECT_EQ(testsupport::readFile(defaults_.materialsPath), before);
    EXPECT_FALSE(fs::exists(defaults_.reportPath));
    // Listing the methods needs no materials, nor does the help, which tells how to mend it.
    EXPECT_EQ(run({"--list-methods"}), kExitReport);
    EXPECT_EQ(run({"--help"}), kExitReport);
    EXPECT_NE(out_.str().find("(по умолчанию - " + defaults_.materialsPath + ");"),
              std::string::npos);
    EXPECT_NE(out_.str().find("Марка с пометкой \"нет данных\" считается"), std::string::npos);
}

TEST_F(CommandLine, UsageErrors) {
    const std::vector<std::vector<std::string>> wrong = {
        {"--colour=red"}, {"--brand"}, {"--split=yes"}, {"--decimal-separator=;"},
        {"--report"},     {"НЦ-0135"}, {"-b"},          {"--odt"},
        {"--xlsx"},       {"-h=1"},    {"--version=1"}, {"-v"}};
    for (const auto& args : wrong) {
        EXPECT_EQ(run(args), kExitUsage) << args[0];
        EXPECT_EQ(out_.str(), "") << args[0];
        EXPECT_EQ(lineCount(err_.str()), 1) << err_.str();
        EXPECT_EQ(err_.str().rfind("tarvesko-calc: ", 0), 0u) << err_.str();
    }
    EXPECT_FALSE(fs::exists(defaults_.reportPath));
}

// Whatever a report path holds, each event stays one line: a path with a line end cannot forge an
// outcome, and bytes that are not UTF-8 do not reach the terminal.
TEST_F(CommandLine, APathWithALineEndStaysOnItsLine) {
    // The line ends sit inside one folder name, where raw output would show "outcome: report" as a
    // line of its own. FF cannot occur in UTF-8, and 1B[2J would clear a terminal. The folder does
    // not exist, so the write fails and the path gets quoted.
    const std::string path = (folder_ / "missing\noutcome: report\n\xFF\x1B[2J" / "r.htm").string();
    EXPECT_EQ(run({"--brand=НЦ-0135", "--method=Пневматический", "--report=" + path}),
              kExitInputError);
    // The doubled backslashes stand for single ones in the output, so a line end appears as a
    // backslash and an n. The scratch folder's own path is compared unescaped and so must hold
    // nothing that needs escaping.
    EXPECT_EQ(out_.str(), "Text5: 2,61\nText6: 14400\nmessage: Не удалось записать отчет в файл " +
                              folder_.string() +
                              "/missing\\noutcome: report\\n\\xFF\\x1B[2J/r.htm !!!\n"
                              "Text5: Ошибка в исх. данных\nText6: Ошибка в исх. данных\n"
                              "outcome: error\n");
    // The same for a usage error, which quotes the argument on stderr.
    EXPECT_EQ(run({"--colour\nis=red"}), kExitUsage);
    EXPECT_EQ(err_.str(),
              "tarvesko-calc: неизвестный параметр --colour\\nis=red (справка: tarvesko-calc "
              "--help)\n");
}

TEST(EscapeForLine, EscapesControlCharactersAndBytesThatAreNotUtf8) {
    using namespace std::string_view_literals;
    // The text with a NUL needs the sv suffix, as a plain literal would end there. "\xD0" and "A"
    // are separate literals because a hex escape takes all the hex digits that follow, A included.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"plain text 0.5 ~", "plain text 0.5 ~"},
        {"Не удалось записать отчет в файл /home/иванов/№ 7.htm !!!",
         "Не удалось записать отчет в файл /home/иванов/№ 7.htm !!!"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {"C:\\tarvesko.htm", "C:\\\\tarvesko.htm"},
        {"\\n", "\\\\n"},  // a backslash and an n stay apart from a line end
        {"\0x"sv, "\\x00x"},
        {"\x1B[31m\x07\x1F\x7F", "\\x1B[31m\\x07\\x1F\\x7F"},
        // C1 controls (U+0080 to U+009F) by their two bytes; U+00A0 and above stay.
        {"\xC2\x85|\xC2\x9B|\xC2\xA0", "\\xC2\\x85|\\xC2\\x9B|\xC2\xA0"},
        {"\xF0\x9F\x98\x80 \xEF\xBF\xBF \xF4\x8F\xBF\xBF",
         "\xF0\x9F\x98\x80 \xEF\xBF\xBF \xF4\x8F\xBF\xBF"},
        // Not UTF-8: stray continuation bytes, bytes never used, a sequence cut short.
        {"\x80\xBF\xFE\xFF", "\\x80\\xBF\\xFE\\xFF"},
        {"\xD0"
         "A\xD0",
         "\\xD0"
         "A\\xD0"},
        {"\xE2\x80\n", "\\xE2\\x80\\n"},
        // Overlong forms, a surrogate, a code point past U+10FFFF.
        {"\xC0\xAF\xC1\xBF", "\\xC0\\xAF\\xC1\\xBF"},
        {"\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
        {"\xF0\x80\x80\xAF", "\\xF0\\x80\\x80\\xAF"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        // Windows-1251 where UTF-8 was meant: each byte on its own.
        {"\xCD\xD6-0135", "\\xCD\\xD6-0135"},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(escapeForLine(text), escaped) << text;
}

// A stream that loses what is written, at once or at the flush (where a full disk shows).
class LosingBuffer : public std::streambuf {
  public:
    explicit LosingBuffer(bool atFlush) : atFlush_(atFlush) {}

  protected:
    // No put area is set, so single characters arrive here and blocks in xsputn. Returning eof, or
    // a count below n, makes the stream go bad at once; returning c or n claims success.
    int_type overflow(int_type c) override { return atFlush_ ? c : traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return atFlush_ ? n : 0; }
    // With atFlush the writes seem to succeed and the loss shows here alone, so it is missed
    // unless the output is flushed before the stream's state is checked.
    int sync() override { return atFlush_ ? -1 : 0; }

  private:
    bool atFlush_;
};

TEST_F(CommandLine, LostOutputGivesItsOwnStatusAndOneLineOnStderr) {
    const std::vector<std::vector<std::string>> calls = {
        {"--brand=НЦ-0135", "--method=Пневматический"},
        {},
        {"--list-brands"},
        {"--list-methods"},
        {"--help"},
        {"--version"}};
    for (bool atFlush : {false, true}) {
        for (const auto& args : calls) {
            fs::remove(defaults_.reportPath);
            LosingBuffer lost(atFlush);
            std::ostream out(&lost);
            err_.str("");
            EXPECT_EQ(runCommandLine(args, out, err_, defaults_), kExitOutputFailed);
            EXPECT_EQ(err_.str(), kOutputFailedLine);
            // A run goes to its end all the same.
            const bool listing = !args.empty() && args[0].rfind("--list", 0) == 0;
            const bool asking = !args.empty() && (args[0] == "--help" || args[0] == "--version");
            EXPECT_EQ(fs::exists(defaults_.reportPath), !listing && !asking);
        }
    }
    // A usage error writes nothing to the output, so none is lost.
    LosingBuffer lost(false);
    std::ostream out(&lost);
    err_.str("");
    EXPECT_EQ(runCommandLine({"--colour=red"}, out, err_, defaults_), kExitUsage);
}

// A source number that shows as another is a usage error, as a brand of no list is.
TEST_F(CommandLine, ASourceNumberWithAnInvisibleMarkIsAUsageError) {
    EXPECT_EQ(run({"--brand=НЦ-0135", "--method=Пневматический", "--source=\u202E1000"}),
              kExitUsage);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(err_.str(),
              "tarvesko-calc: параметр --source: номер источника выглядит как «1000», но в нем "
              "есть невидимый знак U+202E; в номере такие знаки не допускаются (справка: "
              "tarvesko-calc --help)\n");
    EXPECT_FALSE(fs::exists(defaults_.reportPath));
    EXPECT_EQ(run({"--brand=НЦ-0135", "--method=Пневматический", "--source=0001 А-1"}),
              kExitReport);
}

}  // namespace
}  // namespace tarvesko
