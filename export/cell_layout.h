// SPDX-License-Identifier: MIT
#pragma once

// How the text of a workbook's cell lays out on the page: libxlsxwriter sets no row's height by
// itself, and a spreadsheet keeps the height a file gives, so a row of wrapped text is as tall
// as the lines its cells take only when the program says so. The cells are in libxlsxwriter's
// default font, Calibri 11 pt, which LibreOffice shows in Carlito, a font of the very same
// widths; the widths are that font's (export/font_metrics.h, Typeface::WorkbookSans).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tarvesko::exports {

inline constexpr double kCellFontPoints = 11;
// A line of that font, as a spreadsheet's own row of one line is tall.
inline constexpr double kLinePoints = 15;
// The tallest row a spreadsheet takes.
inline constexpr double kTallestRowPoints = 409;

enum class CellFont { Regular, Bold };

// A column `characters` wide, as a workbook gives its widths (in the widths of a digit), in
// pixels of 96 to the inch: a digit is 7 of them, and the cell's margins 5 more.
double columnPixels(double characters);

// The lines `text` takes in a cell that wraps its text in a column `characters` wide: a line
// feed starts a line, lines break at spaces, and a word wider than the cell breaks where it
// reaches the edge. Never fewer than a spreadsheet shows: a hyphen is no break here. At least 1.
std::size_t wrappedLines(std::string_view text, double characters, CellFont font);

// wrappedLines of the texts of one column, each text laid out once: a table's columns repeat a
// few texts (a workshop, a material, a substance's name) over thousands of rows. It keeps up to
// kKeptTexts of them, then starts afresh, so that a column of texts all different (the sources'
// names) takes no more memory for a larger plant.
class ColumnLines {
  public:
    static constexpr std::size_t kKeptTexts = 1024;

    ColumnLines(double characters, CellFont font) : characters_(characters), font_(font) {}
    std::size_t of(std::string_view text);

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };

    double characters_;
    CellFont font_;
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> lines_;
    bool asked_ = false;
    std::string last_;  // the text asked for last, with its lines
    std::size_t lastLines_ = 0;
};

// A row of `lines` lines, in points, within what a spreadsheet takes.
double rowPoints(std::size_t lines);

// Whether columns `pixels` wide in all, fitted to a page `pagePoints` wide, keep their text at
// `smallestPoints` or more: a fitted sheet is scaled down to the page, its font with it.
bool fitsLegibly(double pixels, double pagePoints, double smallestPoints);

}  // namespace tarvesko::exports
