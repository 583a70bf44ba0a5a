// SPDX-License-Identifier: MIT
#pragma once

// The body of an OpenDocument text's content.xml (export/odt_package.h): its paragraphs, lists
// and tables as the blocks come.

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "export/document_model.h"
#include "export/odt_styles.h"
#include "export/odt_table_shape.h"
#include "export/xml_writer.h"

namespace tarvesko::exports::odt {

// A paragraph: its runs as spans of their looks, its links, its line breaks.
void writeParagraph(XmlWriter& xml, const Paragraph& p, Styles& styles);

// The body's blocks one after the other: the paragraphs of one bulleted list in one list, the
// tables numbered in the order they begin. A table's rows are laid out as they come, in as many
// columns as it was begun with: the header rows at its top are its header, a row of fewer cells
// is filled up with empty ones (and one of more loses the rest).
class BodyWriter {
  public:
    // Tables named as `piece`'s (tableNameOf), numbered on from `tables`, which counts them,
    // their styles their own. With `shared`, the whole tables' (table()) are the styles of their
    // widths on a text `textWidth` wide instead, added to `shared` for the document's head.
    BodyWriter(XmlWriter& xml, Styles& styles, std::size_t piece, std::size_t& tables,
               std::set<SharedTableStyle>* shared = nullptr, double textWidth = 0)
        : xml_(xml),
          styles_(styles),
          piece_(piece),
          tables_(tables),
          shared_(shared),
          textWidth_(textWidth) {}

    void paragraph(const Paragraph& p) {
        endTable();
        listFor(p.list);
        if (list_ != 0) {
            xml_.start("text:list-item");
            writeParagraph(xml_, p, styles_);
            xml_.end();
        } else {
            writeParagraph(xml_, p, styles_);
        }
    }

    // A table of `columns` columns, whose rows come next.
    void startTable(std::size_t columns, TableWidth width = TableWidth::Page) {
        const std::string name = openTable(columns, width, nullptr);
        for (std::size_t c = 0; c < columns; ++c) column(name + "." + columnName(c));
    }

    void row(const TableRow& row) {
        if (!inTable_) return;
        if (row.header && !pastHeader_) {
            if (!inHeader_) xml_.start("table:table-header-rows");
            inHeader_ = true;
        } else {
            endHeader();
            pastHeader_ = true;
        }
        xml_.start("table:table-row");
        if (keptRows_) xml_.attribute("table:style-name", kKeptRowStyle);
        for (std::size_t c = 0; c < columns_; ++c) {
            xml_.start("table:table-cell");
            if (c < row.cells.size() && !row.cells[c].empty()) {
                for (const Paragraph& p : row.cells[c]) writeParagraph(xml_, p, styles_);
            } else {
                xml_.empty("text:p",
                           Attribute{"text:style-name", styles_.paragraph(emptyCellLook())});
            }
            xml_.end();
        }
        xml_.end();
    }

    // A whole table, shaped as its rows ask.
    void table(const Table& table, const TableShape& shape) {
        if (shared_) {
            const SharedTableStyle style = sharedTableStyleOf(shape, textWidth_, columnStyles_);
            openTable(shape.columns(), shape.width(), &style);
            shared_->insert(style);
            for (const SharedTableStyle& c : columnStyles_) {
                column(nameOf(c));
                shared_->insert(c);
            }
        } else {
            startTable(shape.columns(), shape.width());
        }
        for (const TableRow& row : table.rows) this->row(row);
        endTable();
    }

    void endTable() {
        if (!inTable_) return;
        endHeader();
        xml_.end();
        inTable_ = false;
    }

    // Whatever is open ended.
    void finish() {
        endTable();
        listFor(0);
    }

  private:
    // The table's start, named and styled, before its columns; its name.
    std::string openTable(std::size_t columns, TableWidth width, const SharedTableStyle* style) {
        endTable();
        listFor(0);
        inTable_ = true;
        keptRows_ = width == TableWidth::Content;
        inHeader_ = false;
        pastHeader_ = false;
        columns_ = columns;
        std::string name = tableNameOf(piece_, ++tables_);
        xml_.start("table:table");
        xml_.attribute("table:name", name);
        xml_.attribute("table:style-name", style ? nameOf(*style) : name);
        return name;
    }

    // Every cell takes its column's frame: a cell's own style and value type would be some
    // fifty bytes of each of a plant's million cells, and a text's cell holds text without.
    void column(const std::string& style) {
        xml_.empty("table:table-column", Attribute{"table:style-name", style},
                   Attribute{"table:default-cell-style-name", kCellStyle});
    }

    void endHeader() {
        if (inHeader_) xml_.end();
        inHeader_ = false;
    }

    void listFor(int next) {
        if (list_ != 0 && next != list_) xml_.end();  // text:list
        if (next != 0 && next != list_) {
            xml_.start("text:list");
            xml_.attribute("text:style-name", kListStyle);
        }
        list_ = next;
    }

    XmlWriter& xml_;
    Styles& styles_;
    std::size_t piece_;
    std::size_t& tables_;
    std::set<SharedTableStyle>* shared_;
    double textWidth_;
    std::vector<SharedTableStyle> columnStyles_;
    int list_ = 0;
    bool inTable_ = false;
    bool inHeader_ = false;
    bool pastHeader_ = false;
    bool keptRows_ = false;
    std::size_t columns_ = 0;
};

}  // namespace tarvesko::exports::odt
