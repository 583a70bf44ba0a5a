// SPDX-License-Identifier: MIT
#include "export/odt_table_shape.h"

#include <charconv>

#include "export/odt_styles.h"

namespace tarvesko::exports::odt {
namespace {

// to_chars, as printf would follow the C library's locale and write "17,000cm" in a Qt program.
std::string centimetres(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    std::string length(text, end.ptr);
    length.append("cm");
    return length;
}

}  // namespace

std::string tableNameOf(std::size_t piece, std::size_t table) {
    std::string name = numbered("Table", piece == 0 ? table : piece);
    if (piece != 0) name.append("_").append(std::to_string(table));
    return name;
}

TableShape shapeOf(const Table& table) {
    TableShape shape(table.width);
    for (const TableRow& row : table.rows) shape.add(row);
    return shape;
}

std::string columnName(std::size_t column) {
    std::string name;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

void writeTableStyles(XmlWriter& xml, const std::vector<const TableShape*>& tables,
                      double textWidth, std::size_t piece) {
    std::size_t number = 0;
    for (const TableShape* table : tables) {
        const std::string name = tableNameOf(piece, ++number);
        if (!table) continue;
        const std::vector<double> widths = table->widths(textWidth);
        xml.start("style:style");
        xml.attribute("style:name", name);
        xml.attribute("style:family", "table");
        if (table->width() == TableWidth::Content) {
            // As wide as its columns, from the left margin; none of its rows is split across
            // pages.
            double width = 0;
            for (double w : widths) width += w;
            xml.empty("style:table-properties", Attribute{"style:width", centimetres(width)},
                      Attribute{"table:align", "left"}, Attribute{"fo:margin-top", "0.21cm"},
                      Attribute{"fo:margin-bottom", "0.21cm"});
        } else {
            xml.empty("style:table-properties", Attribute{"style:width", centimetres(textWidth)},
                      Attribute{"table:align", "margins"}, Attribute{"fo:margin-top", "0.21cm"},
                      Attribute{"fo:margin-bottom", "0.21cm"});
        }
        xml.end();
        for (std::size_t c = 0; c < widths.size(); ++c) {
            xml.start("style:style");
            xml.attribute("style:name", name + "." + columnName(c));
            xml.attribute("style:family", "table-column");
            xml.empty("style:table-column-properties",
                      Attribute{"style:column-width", centimetres(widths[c])});
            xml.end();
        }
    }
}

bool anyByContent(const std::vector<const TableShape*>& tables) {
    return std::any_of(tables.begin(), tables.end(), [](const TableShape* table) {
        return table && table->width() == TableWidth::Content;
    });
}

}  // namespace tarvesko::exports::odt
