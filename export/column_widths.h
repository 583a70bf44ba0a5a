// SPDX-License-Identifier: MIT
#pragma once

// The widths of a table's columns laid out by their content (TableWidth::Content): each column at
// least as wide as its longest unbreakable piece of text, a number whole, a word whole or up to a
// hyphen; what is left of the text's width goes to the columns whose lines would wrap, in
// proportion to what they lack, so that no column gets wider than its longest line.

#include <string_view>
#include <vector>

#include "export/document_model.h"

namespace tarvesko::exports {

// What a column's text asks, in points: its longest unbreakable piece and its longest line.
struct ColumnNeed {
    double least = 0;
    double whole = 0;
};

// The pieces of a paragraph a line may not break in: a line breaks at a blank, at a line break,
// and after a hyphen followed by a letter (never inside a number: "-5", "1e-05").
void noteParagraph(ColumnNeed& need, const Paragraph& paragraph, double points);

// The width in points each column needs around its text: the cell's padding and borders, and a
// little room for the word processor's rounding.
double cellWidthFor(double textWidth);

// Whether the columns fit in `available` points with no more than their least widths.
bool fitsWithin(const std::vector<ColumnNeed>& needs, double available);

// The columns' widths in points for a text width of `available` points: each column's least;
// then, while there is room, more up to its longest line. Wider than `available` only when the
// least widths are.
std::vector<double> contentWidths(const std::vector<ColumnNeed>& needs, double available);

}  // namespace tarvesko::exports
