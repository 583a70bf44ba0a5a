// SPDX-License-Identifier: MIT
// What a paragraph of a table's cell asks of its column: the same whether its text was measured
// before, in this look or another, or never.
#include "export/column_widths.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tarvesko::exports {
namespace {

Paragraph paragraphOf(std::string text, bool bold = false, int size = 3) {
    Paragraph p;
    Run run;
    run.text = std::move(text);
    run.look.bold = bold;
    run.look.size = size;
    p.runs.push_back(std::move(run));
    return p;
}

struct Measure {
    Paragraph paragraph;
    double points;
};

ColumnNeed needOf(const Measure& m) {
    ColumnNeed need;
    noteParagraph(need, m.paragraph, m.points);
    return need;
}

// Each measured alone, on a thread that has measured nothing before.
ColumnNeed freshNeedOf(const Measure& m) {
    ColumnNeed need;
    std::thread([&] { need = needOf(m); }).join();
    return need;
}

TEST(ColumnWidths, AParagraphAsksTheSameMeasuredAgainInAnyLook) {
    std::vector<Measure> measures = {
        {paragraphOf("Ксилол (смесь изомеров о-, м-, п-)"), 8},
        {paragraphOf("Ксилол (смесь изомеров о-, м-, п-)", true), 8},
        {paragraphOf("Ксилол (смесь изомеров о-, м-, п-)"), 10},
        {paragraphOf("Ксилол (смесь изомеров о-, м-, п-)", false, 5), 8},
        {paragraphOf("0,00012345"), 8},
        {paragraphOf("-1e-05"), 8},
        {paragraphOf(""), 8},
    };
    // A paragraph of two lines, which begins with the text of one measured before.
    Paragraph lines = paragraphOf("0,00012345");
    lines.runs.push_back({{}, {}, true, {}});
    lines.runs.push_back({{}, "т/год", false, {}});
    measures.push_back({lines, 8});
    // More texts than the few remembered, so that they take one another's places.
    for (int i = 0; i < 300; ++i) measures.push_back({paragraphOf(std::to_string(i * 7919)), 8});
    const std::size_t count = measures.size();
    for (std::size_t i = 0; i < count; ++i) measures.push_back(measures[i]);

    // The widths are compared exactly: they are written into the document as they come out.
    for (std::size_t i = 0; i < measures.size(); ++i) {
        const ColumnNeed expected = freshNeedOf(measures[i]);
        const ColumnNeed need = needOf(measures[i]);
        EXPECT_EQ(need.least, expected.least) << "measure " << i;
        EXPECT_EQ(need.whole, expected.whole) << "measure " << i;
    }
    // A column takes the most of what its paragraphs ask.
    ColumnNeed column{1000, 0};
    noteParagraph(column, measures[0].paragraph, 8);
    EXPECT_EQ(column.least, 1000);
    EXPECT_EQ(column.whole, freshNeedOf(measures[0]).whole);
    EXPECT_GT(freshNeedOf(measures[1]).least, freshNeedOf(measures[0]).least);
    EXPECT_GT(freshNeedOf(measures[2]).whole, freshNeedOf(measures[0]).whole);
}

}  // namespace
}  // namespace tarvesko::exports
