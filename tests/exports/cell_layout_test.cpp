// SPDX-License-Identifier: MIT
// How a workbook cell's text lays out: the lines it wraps to in a column of a given width, the
// height of a row of such lines, and whether a sheet fitted to the page keeps its text legible.
#include "export/cell_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvesko::exports {
namespace {

struct WrapCase {
    const char* what;
    std::string text;
    double characters;
    CellFont font;
    std::size_t lines;
};

// Widths as the font has them, in pixels of 96 to the inch: a digit 7.43 (1038 of 2048ths of
// 11 pt, 14.67 pixels), a space 3.3; a column of 10 has 75 pixels, 69 of them for the text.
TEST(CellLayout, LinesOfWrappedTexts) {
    const WrapCase cases[] = {
        {"empty", "", 10, CellFont::Regular, 1},
        {"short", "0616", 10, CellFont::Regular, 1},
        {"nine digits fit in 69 pixels, 66.9", "123456789", 10, CellFont::Regular, 1},
        {"ten digits do not", "1234567890", 10, CellFont::Regular, 2},
        {"a word too long breaks where it reaches the edge", std::string(30, '8'), 10,
         CellFont::Regular, 4},
        {"two words of 4 digits share a line", "1234 5678", 10, CellFont::Regular, 1},
        {"a third goes to the next", "1234 5678 1234", 10, CellFont::Regular, 2},
        {"a line feed starts a line", "12\n34", 10, CellFont::Regular, 2},
        {"an empty line counts", "12\n\n34", 10, CellFont::Regular, 3},
        {"a word too long starts a line of its own", "12 " + std::string(30, '8'), 10,
         CellFont::Regular, 5},
        {"spaces in a row", "123   5678", 10, CellFont::Regular, 1},
        // 42.7 pixels regular, 44.8 bold, in a column of 49 with 43 for the text.
        {"bold is wider", "шшшш", 6.4, CellFont::Regular, 1},
        {"bold is wider", "шшшш", 6.4, CellFont::Bold, 2},
        {"a character the table lacks is a whole em", "中中中中中", 10, CellFont::Regular, 2},
        // The longest official name, as LibreOffice shows it in the inventory's column of 40.
        {"the name of 2902 in the names' column",
         "Взвешенные вещества (разнородные по составу твердые частицы, содержащиеся в выбросах "
         "загрязняющих веществ и не поименованные в настоящем разделе)",
         40, CellFont::Regular, 4},
        {"the name of 0616 in the names' column",
         "Диметилбензол (ксилол) (смесь о-, м-, п- изомеров (метилтолуол))", 40, CellFont::Regular,
         2},
        {"the name of 0621 in the names' column", "Метилбензол (фенилметан; толуол)", 40,
         CellFont::Regular, 1},
    };
    for (const WrapCase& c : cases)
        EXPECT_EQ(wrappedLines(c.text, c.characters, c.font), c.lines)
            << c.what << " (" << c.characters << ")";
}

// A column's lines of each text as wrappedLines has them, its repeated texts among many distinct
// ones, past the texts it keeps and after it starts afresh.
TEST(CellLayout, AColumnsLinesOfEachTextAreWrappedLinesOfIt) {
    ColumnLines column(10, CellFont::Regular);
    EXPECT_EQ(column.of(""), 1u);
    const std::string repeated[] = {"", "12\n34", "1234 5678 1234", std::string(30, '8')};
    for (std::size_t i = 0; i < 3 * ColumnLines::kKeptTexts; ++i) {
        const std::string distinct = std::string(i % 23, '8') + " " + std::to_string(i);
        ASSERT_EQ(column.of(distinct), wrappedLines(distinct, 10, CellFont::Regular)) << distinct;
        // Each again, once and twice in a row.
        const std::string& again = repeated[i % std::size(repeated)];
        for (int time = 0; time <= int(i % 2); ++time)
            ASSERT_EQ(column.of(again), wrappedLines(again, 10, CellFont::Regular)) << again;
    }
    ColumnLines bold(6.4, CellFont::Bold);
    EXPECT_EQ(bold.of("шшшш"), 2u);
    EXPECT_EQ(bold.of("шшшш"), 2u);
}

TEST(CellLayout, ColumnsAndRows) {
    EXPECT_EQ(columnPixels(8.43), 64);  // a spreadsheet's default column
    EXPECT_EQ(columnPixels(10), 75);
    EXPECT_EQ(columnPixels(0), 0);
    EXPECT_EQ(rowPoints(0), 15);
    EXPECT_EQ(rowPoints(1), 15);
    EXPECT_EQ(rowPoints(3), 45);
    EXPECT_EQ(rowPoints(27), 405);
    EXPECT_EQ(rowPoints(28), kTallestRowPoints);
}

// Fitted to a page of 784 pt, 11 pt text stays at 8 pt down to columns of 784 × 11 / 8 =
// 1078 pt, 1437.3 pixels.
TEST(CellLayout, FittedOnlyWhileTheTextStaysLegible) {
    EXPECT_TRUE(fitsLegibly(0, 784, 8));
    EXPECT_TRUE(fitsLegibly(1045, 784, 8));  // narrower than the page: as it is
    EXPECT_TRUE(fitsLegibly(1437, 784, 8));
    EXPECT_FALSE(fitsLegibly(1438, 784, 8));
    EXPECT_FALSE(fitsLegibly(5000, 784, 8));
}

}  // namespace
}  // namespace tarvesko::exports
