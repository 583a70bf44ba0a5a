// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;

std::ptrdiff_t lineCount(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

class CommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        defaults_.decimalSeparator = ',';
        defaults_.reportPath = (folder_ / "tarvesko.htm").string();
        defaults_.footer = {"version", "http://example.org/", "a@example.org"};
    }

    int run(const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        return runCommandLine(args, out_, err_, defaults_);
    }
    std::string report() const { return testsupport::readFile(defaults_.reportPath); }

    testsupport::ScratchFolder scratch_;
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

TEST_F(CommandLine, DefaultsAreTheWindowsInitialTexts) {
    EXPECT_EQ(run({}), kExitInputError);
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
        const std::size_t start = help.find("  " + std::string(option));
        ASSERT_NE(start, std::string::npos) << option;
        const std::string line = help.substr(start, help.find('\n', start) - start);
        EXPECT_TRUE(line.ends_with(" (" + value + ")")) << line;
    }
}

TEST_F(CommandLine, NumberWithACommaEndsInAnError) {
    EXPECT_EQ(run({"--help"}), kExitReport);
    EXPECT_NE(out_.str().find("Числа вводятся через точку"), std::string::npos);
    // A script that typed a decimal comma learns of it from the exit code.
    EXPECT_EQ(run({"--brand=НЦ-0135", "--method=Пневматический", "--annual-mass=470,5"}),
              kExitInputError);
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
    EXPECT_EQ(out_.str(),
              "message: Слишком мало рабочих дней в году !!!\n"
              "Text5: 0\nText6: 14400\n"
              "Text5: Ошибка в исх. данных\nText6: Ошибка в исх. данных\noutcome: error\n");
    EXPECT_NE(report().find("\xB9 7"), std::string::npos);
    EXPECT_NE(report().find("-1 \xE4\xED."), std::string::npos);  // "-1 дн."
    // The separated form takes the next argument whatever it looks like.
    EXPECT_EQ(run({"--brand=МС-17", "--method=Окунание", "--working-days", "-5"}), kExitInputError);
    EXPECT_NE(out_.str().find("Слишком мало"), std::string::npos);
}

TEST_F(CommandLine, ReportPathOption) {
    const std::string other = (folder_ / "other.htm").string();
    EXPECT_EQ(run({"--brand=МС-17", "--method=Окунание", "--report", other}), kExitReport);
    EXPECT_TRUE(fs::exists(other));
    EXPECT_FALSE(fs::exists(defaults_.reportPath));
    const std::string missing = (folder_ / "no" / "r.htm").string();
    EXPECT_EQ(run({"--brand=МС-17", "--method=Окунание", "--report=" + missing}), kExitInputError);
    EXPECT_NE(out_.str().find("message: Не удалось записать отчет в файл " + missing + " !!!\n"),
              std::string::npos);
}

TEST_F(CommandLine, Lists) {
    EXPECT_EQ(run({"--list-methods"}), kExitReport);
    EXPECT_EQ(out_.str().rfind("Пневматический\nБезвоздушный\n", 0), 0u);
    EXPECT_EQ(lineCount(out_.str()), 11);
    EXPECT_EQ(run({"--list-brands"}), kExitReport);
    EXPECT_EQ(lineCount(out_.str()), 193);
    EXPECT_FALSE(fs::exists(defaults_.reportPath));  // a listing makes no run
}

TEST_F(CommandLine, UsageErrors) {
    const std::vector<std::vector<std::string>> wrong = {
        {"--colour=red"}, {"--brand"}, {"--split=yes"}, {"--decimal-separator=;"},
        {"--report"},     {"НЦ-0135"}, {"-b"}};
    for (const auto& args : wrong) {
        EXPECT_EQ(run(args), kExitUsage) << args[0];
        EXPECT_EQ(out_.str(), "") << args[0];
        EXPECT_EQ(lineCount(err_.str()), 1) << err_.str();
        EXPECT_EQ(err_.str().rfind("tarvesko-calc: ", 0), 0u) << err_.str();
    }
    EXPECT_FALSE(fs::exists(defaults_.reportPath));
}

}  // namespace
}  // namespace tarvesko
