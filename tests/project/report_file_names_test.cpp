// SPDX-License-Identifier: MIT
// The names of the sources' reports in one folder: none overwrites another.
#include "project/report_file_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/project_run.h"

namespace tarvesko::project {
namespace {

using Names = std::vector<std::string>;

Names namesOf(const Names& numbers) {
    Project project;
    for (const std::string& number : numbers) {
        Source source;
        source.number = number;
        project.sources.push_back(source);
    }
    return sourceReportFileNames(project);
}

// The source's own name with "-N" before its extension.
std::string suffixed(const std::string& number, int n) {
    const std::string name = sourceReportFileName(number);
    return name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".htm";
}

TEST(ReportFileNames, LaterSourcesWhoseNameIsTakenGetASuffix) {
    const std::pair<Names, Names> cases[] = {
        {{"1", "2", "12а"}, {"source-1.htm", "source-2.htm", sourceReportFileName("12а")}},
        {{"1/2", "1_2", "1:2"}, {"source-1_2.htm", "source-1_2-2.htm", "source-1_2-3.htm"}},
        {{"5", "5"}, {"source-5.htm", "source-5-2.htm"}},
        // Letters that differ in case only are one name where the case is not told apart.
        {{"A", "a", "Б-1"}, {"source-A.htm", "source-a-2.htm", sourceReportFileName("Б-1")}},
        {{"Цех", "ЦЕХ", "цЕх"},
         {sourceReportFileName("Цех"), suffixed("ЦЕХ", 2), suffixed("цЕх", 3)}},
        // A suffix never takes a name that is another source's own, wherever it comes.
        {{"x", "x", "x-2"}, {"source-x.htm", "source-x-3.htm", "source-x-2.htm"}},
        {{"", "..", "."}, {"source-_.htm", "source-_-2.htm", "source-_-3.htm"}},
    };
    for (const auto& [numbers, names] : cases) EXPECT_EQ(namesOf(numbers), names) << numbers[0];
    EXPECT_EQ(namesOf({}), Names{});
}

}  // namespace
}  // namespace tarvesko::project
