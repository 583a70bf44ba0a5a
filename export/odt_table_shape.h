// SPDX-License-Identifier: MIT
#pragma once

// The tables of an OpenDocument text (export/odt_package.h): their columns' widths, their names
// and their styles.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "calc/utf8.h"
#include "export/column_widths.h"
#include "export/document_model.h"
#include "export/odt_package.h"
#include "export/xml_writer.h"

namespace tarvesko::exports::odt {

// A4 with margins of 2 cm: the width the tables share, upright and across.
inline constexpr double kTextWidthCm = 17.0;
inline constexpr double kLandscapeTextWidthCm = 25.7;

inline double textWidthOf(const DocumentInfo& info) {
    return info.landscape ? kLandscapeTextWidthCm : kTextWidthCm;
}

// A table's name: the document's own tables by their number, a piece's by the piece's and theirs.
std::string tableNameOf(std::size_t piece, std::size_t table);

// What a table's styles need: its columns, each as wide as its longest line asks within bounds
// (so that a column of codes stays narrow and a long title wraps), or, for a table laid out by
// its content, what each column's text asks in the font (export/column_widths.h). A whole table
// declares as many columns as its widest row has cells.
class TableShape {
  public:
    TableShape() = default;
    explicit TableShape(TableWidth width) : width_(width) {}

    void add(const TableRow& row) {
        if (row.cells.size() > weights_.size()) weights_.resize(row.cells.size(), kLeast);
        if (width_ == TableWidth::Content && row.cells.size() > needs_.size())
            needs_.resize(row.cells.size());
        for (std::size_t c = 0; c < row.cells.size(); ++c)
            for (const Paragraph& p : row.cells[c]) {
                if (width_ == TableWidth::Content) {
                    noteParagraph(needs_[c], p, p.look.points > 0 ? p.look.points : kNormalPoints);
                    continue;
                }
                std::size_t length = 0;
                for (const Run& run : p.runs) length += utf8::characterCount(run.text);
                weights_[c] = std::max(weights_[c], static_cast<char>(std::min(length, kMost)));
            }
    }

    TableWidth width() const { return width_; }
    std::size_t columns() const { return std::max<std::size_t>(1, weights_.size()); }
    std::vector<double> widths(double textWidth) const {
        if (width_ == TableWidth::Content) {
            std::vector<ColumnNeed> needs = needs_;
            needs.resize(columns());
            std::vector<double> widths = contentWidths(needs, textWidth * kPointsPerCm);
            for (double& w : widths) w /= kPointsPerCm;
            return widths;
        }
        std::vector<double> widths(weights_.begin(), weights_.end());
        widths.resize(columns(), kLeast);
        double total = 0;
        for (double w : widths) total += w;
        for (double& w : widths) w = textWidth * w / total;
        return widths;
    }

  private:
    // A weight is a whole number of characters from kLeast to kMost, so a character holds it.
    static constexpr char kLeast = 4;
    static constexpr std::size_t kMost = 24;
    static constexpr double kNormalPoints = 12;
    static constexpr double kPointsPerCm = 72 / 2.54;
    TableWidth width_ = TableWidth::Page;
    std::string weights_;
    std::vector<ColumnNeed> needs_;
};

TableShape shapeOf(const Table& table);

std::string columnName(std::size_t column);

// A style that the tables of the same width, or the columns, share whichever piece of the
// document they are in, named by that width and written once in its head: a plant's document
// has some twenty thousand tables of some sixty widths of column, which a style of each table's
// own would repeat.
struct SharedTableStyle {
    bool column = false;     // a column's, or a table's
    bool byContent = false;  // a table as wide as its columns (TableWidth::Content), or the page
    std::string width;       // as written: "6.919cm"

    auto operator<=>(const SharedTableStyle&) const = default;
};

std::string nameOf(const SharedTableStyle& style);
// A table's style, and its columns' in `columns`, as a table of that shape has them on a text
// `textWidth` wide.
SharedTableStyle sharedTableStyleOf(const TableShape& table, double textWidth,
                                    std::vector<SharedTableStyle>& columns);
void writeSharedTableStyle(XmlWriter& xml, const SharedTableStyle& style);

// The styles of `tables`, numbered from 1 in their order; a table null in the list is one left
// out of the document, whose number no other takes.
void writeTableStyles(XmlWriter& xml, const std::vector<const TableShape*>& tables,
                      double textWidth, std::size_t piece);

bool anyByContent(const std::vector<const TableShape*>& tables);

}  // namespace tarvesko::exports::odt
