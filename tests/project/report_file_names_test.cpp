// SPDX-License-Identifier: MIT
// The names of the sources' reports in one folder: none overwrites another.
#include "project/outputs/report_file_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        {{"5", "5", "Б", "Б"},
         {"source-5.htm", "source-5-2.htm", sourceReportFileName("Б"), suffixed("Б", 2)}},
        // Names are bytes: letters that differ in case are different names.
        {{"A", "a"}, {"source-A.htm", "source-a.htm"}},
        // A suffix is never an earlier source's name; a later one's own is then suffixed.
        {{"x-2", "x", "x", "x-2"},
         {"source-x-2.htm", "source-x.htm", "source-x-3.htm", "source-x-2-2.htm"}},
        {{"", "..", "."}, {"source-_.htm", "source-_-2.htm", "source-_-3.htm"}},
    };
    for (const auto& [numbers, names] : cases) EXPECT_EQ(namesOf(numbers), names) << numbers[0];
    // A name as long as a file name may be makes room for its suffix, never inside a letter.
    std::string longest = "x";
    for (int i = 0; i < 200; ++i) longest += "ж";
    const Names cut = namesOf({longest, longest});
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[1], cut[0].substr(0, 248) + "-2.htm");
    EXPECT_LE(cut[1].size(), 255u);
    EXPECT_EQ(namesOf({}), Names{});
}

}  // namespace
}  // namespace tarvesko::project
