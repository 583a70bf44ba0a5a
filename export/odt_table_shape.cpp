// SPDX-License-Identifier: MIT
#include "export/odt_table_shape.h"

#include <charconv>

#include "export/odt_styles.h"

namespace tarvesko::exports::odt {
namespace {

// to_chars, as printf would follow the C library's locale and write "17,000cm" in a Qt program.
std::string centimetres(double value) {
    char text[32];
    // to_chars writes no terminating null, so the text is taken from the range up to end.ptr; 17
    // becomes "17.000cm".
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    std::string length(text, end.ptr);
    length.append("cm");
    return length;
}

// A table's style: as wide as `width`, from the left margin, none of its rows split across pages
// (TableWidth::Content); or across the text, `width` wide.
void writeTableStyle(XmlWriter& xml, const std::string& name, bool byContent,
                     const std::string& width) {
    xml.start("style:style");
    // The family's name and type belong to the opening tag of style:style, so they are written
    // before the child element that holds the properties.
    xml.attribute("style:name", name);
    xml.attribute("style:family", "table");
    xml.empty("style:table-properties", Attribute{"style:width", width},
              Attribute{"table:align", byContent ? "left" : "margins"},
              Attribute{"fo:margin-top", "0.21cm"}, Attribute{"fo:margin-bottom", "0.21cm"});
    xml.end();
}

void writeColumnStyle(XmlWriter& xml, const std::string& name, const std::string& width) {
    xml.start("style:style");
    xml.attribute("style:name", name);
    xml.attribute("style:family", "table-column");
    xml.empty("style:table-column-properties", Attribute{"style:column-width", width});
    xml.end();
}

// The width a table's style gives it: the sum of its columns', or the text's.
std::string tableWidthOf(const TableShape& table, const std::vector<double>& widths,
                         double textWidth) {
    // Outside Content the columns are not summed: their shares are of the text's width already.
    if (table.width() != TableWidth::Content) return centimetres(textWidth);
    double width = 0;
    for (double w : widths) width += w;
    return centimetres(width);
}

}  // namespace

std::string tableNameOf(std::size_t piece, std::size_t table) {
    // Piece 0 stands for the document itself. Table 3 of piece 2 gets the name numbered for 2 with
    // "_3" after it; the underscore keeps table 12 of piece 1 apart from table 2 of piece 11.
    std::string name = numbered("Table", piece == 0 ? table : piece);
    if (piece != 0) name.append("_").append(std::to_string(table));
    return name;
}

TableShape shapeOf(const Table& table) {
    TableShape shape(table.width);
    // Every row is added, as a later one may have more cells or longer text than those before it.
    for (const TableRow& row : table.rows) shape.add(row);
    return shape;
}

// Letters from a column counted from 0: 0 is A, 25 is Z, 26 is AA, 701 is ZZ.
std::string columnName(std::size_t column) {
    std::string name;
    // There is no zero digit, hence the n - 1 in both places: for column 26, n is 27, which gives
    // A and leaves 1, which gives A again. The last letter comes first, so each is put in front.
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

void writeTableStyles(XmlWriter& xml, const std::vector<const TableShape*>& tables,
                      double textWidth, std::size_t piece) {
    std::size_t number = 0;
    for (const TableShape* table : tables) {
        // Counted before the null test: with the second of three tables null, the others are still
        // 1 and 3.
        const std::string name = tableNameOf(piece, ++number);
        if (!table) continue;
        const std::vector<double> widths = table->widths(textWidth);
        writeTableStyle(xml, name, table->width() == TableWidth::Content,
                        tableWidthOf(*table, widths, textWidth));
        // Each column's style is its table's name, a dot and the column's letters, so the third
        // ends in ".C".
        for (std::size_t c = 0; c < widths.size(); ++c)
            writeColumnStyle(xml, name + "." + columnName(c), centimetres(widths[c]));
    }
}

std::string nameOf(const SharedTableStyle& style) {
    // "6.919cm" is always written with three decimals: its digits name it alone.
    std::string name = style.column ? "Col_" : style.byContent ? "Tbl_l" : "Tbl_m";
    for (char c : style.width)
        if (c >= '0' && c <= '9') name += c;
    return name;
}

SharedTableStyle sharedTableStyleOf(const TableShape& table, double textWidth,
                                    std::vector<SharedTableStyle>& columns) {
    const std::vector<double> widths = table.widths(textWidth);
    // What the caller had in `columns` is dropped. The new entries follow the columns' order and
    // may repeat: three columns of equal weight on 17 cm give "5.667cm" three times.
    columns.clear();
    for (double w : widths) columns.push_back({true, false, centimetres(w)});
    return {false, table.width() == TableWidth::Content, tableWidthOf(table, widths, textWidth)};
}

void writeSharedTableStyle(XmlWriter& xml, const SharedTableStyle& style) {
    if (style.column)
        writeColumnStyle(xml, nameOf(style), style.width);
    else
        writeTableStyle(xml, nameOf(style), style.byContent, style.width);
}

bool anyByContent(const std::vector<const TableShape*>& tables) {
    // Null entries are passed over, and an empty list gives false.
    return std::any_of(tables.begin(), tables.end(), [](const TableShape* table) {
        return table && table->width() == TableWidth::Content;
    });
}

}  // namespace tarvesko::exports::odt
