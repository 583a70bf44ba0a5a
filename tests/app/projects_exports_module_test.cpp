// SPDX-License-Identifier: MIT
// The module of tarvesko-calc's projects and exports: the command asks for it only when a run
// needs it, and one that is missing or broken stops the command before it does anything.
#include "app/projects_exports_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;

class ProjectsExportsModule : public ::testing::Test {
  protected:
    void SetUp() override {
        defaults_.reportPath = (scratch_.path() / "tarvesko.htm").string();
        defaults_.footer = {"version", "http://example.org/", "a@example.org"};
    }

    // Runs the command with a module that cannot be had, counting the times it was asked for.
    int runWithout(const std::vector<std::string>& args) {
        return runCommandLine(args, out_, err_, defaults_, [this](std::string& problem) {
            ++asked_;
            problem = "не найден файл программы МОДУЛЬ";
            return nullptr;
        });
    }

    testsupport::ScratchFolder scratch_;
    CommandLineDefaults defaults_;
    std::ostringstream out_, err_;
    int asked_ = 0;
};

// A run writing its report alone, or a list, never asks for the module.
TEST_F(ProjectsExportsModule, IsNotAskedForByARunWithoutProjectOrExport) {
    EXPECT_EQ(runWithout({"--brand=НЦ-0135", "--method=Пневматический"}), kExitReport);
    EXPECT_EQ(runWithout({"--list-methods", "--odt=x.odt"}), kExitReport);
    EXPECT_EQ(asked_, 0);
    EXPECT_TRUE(fs::exists(defaults_.reportPath));
}

TEST_F(ProjectsExportsModule, MissingStopsTheCommandBeforeAnyWork) {
    const fs::path odt = scratch_.path() / "report.odt";
    const std::vector<std::vector<std::string>> commands = {
        {"--brand=НЦ-0135", "--odt=" + odt.string()},
        {"--xlsx=" + (scratch_.path() / "report.xlsx").string()},
        {"--project=" + (scratch_.path() / "plant.tarvesko").string(),
         "--output-dir=" + (scratch_.path() / "out").string()},
    };
    for (const std::vector<std::string>& args : commands) {
        out_.str("");
        err_.str("");
        EXPECT_EQ(runWithout(args), kExitNotInstalled) << args.front();
        EXPECT_EQ(out_.str(), "") << args.front();
        EXPECT_EQ(err_.str(), "tarvesko-calc: не найден файл программы МОДУЛЬ\n") << args.front();
    }
    EXPECT_EQ(asked_, 3);
    // Not even the report of the run is written.
    EXPECT_FALSE(fs::exists(defaults_.reportPath));
    EXPECT_TRUE(fs::is_empty(scratch_.path()));
}

// The loader tells what is wrong with the file, naming it.
TEST_F(ProjectsExportsModule, ABrokenFileIsToldNotLoaded) {
    struct Case {
        const char* name;
        std::string bytes;  // of the file; none when empty
        const char* problem;
    };
    const Case cases[] = {
        {"missing", "", "не найден файл программы "},
        {"not a library", "garbage\n", "не удалось загрузить файл программы "},
    };
    for (const Case& c : cases) {
        const fs::path path = scratch_.path() / (std::string(c.name) + ".so");
        if (!c.bytes.empty()) std::ofstream(path, std::ios::binary) << c.bytes;
        std::string problem;
        EXPECT_EQ(projectsAndExportsModuleAt(path.string(), problem), nullptr) << c.name;
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.name << ": " << problem;
        EXPECT_NE(problem.find(path.string()), std::string::npos) << c.name;
        EXPECT_NE(problem.find("Установите программу заново."), std::string::npos) << c.name;
    }
}

// The built module loads, and writes what the linked code writes.
TEST_F(ProjectsExportsModule, TheBuiltModuleWritesTheExports) {
    std::string problem;
    const ProjectsAndExports* module = projectsAndExportsModuleAt(TARVESKO_CALC_MODULE, problem);
    ASSERT_NE(module, nullptr) << problem;
    const fs::path xlsx = scratch_.path() / "report.xlsx";
    EXPECT_EQ(
        runCommandLine({"--brand=НЦ-0135", "--method=Пневматический", "--xlsx=" + xlsx.string()},
                       out_, err_, defaults_, [module](std::string&) { return module; }),
        kExitReport)
        << err_.str();
    EXPECT_GT(fs::file_size(xlsx), 0u);
}

}  // namespace
}  // namespace tarvesko
