// SPDX-License-Identifier: MIT
#pragma once

// Reads back what the exports write, with libzip and libxml2 and nothing of the code that wrote
// it: the entries of a zip package, XML trees, and the sheets of an Excel workbook.

#include <libxml/tree.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tarvesko::testsupport {

struct ZipEntry {
    std::string name;
    std::string bytes;
    bool stored = false;  // kept as it is, not compressed
};

// The entries of a zip archive in their order; empty when the bytes are no such archive.
std::vector<ZipEntry> unzip(const std::string& archive);
// The bytes of the entry `name`, or empty.
std::string entryBytes(const std::vector<ZipEntry>& entries, std::string_view name);

// An entry as the archive keeps it, nothing unpacked: its bytes as they stand in the archive and
// what its central directory says of them.
struct ZipRecord {
    std::string name;
    std::uint16_t method = 0;
    std::string stored;      // the bytes as written, compressed when the method compresses
    std::uint64_t size = 0;  // unpacked
    std::uint32_t crc = 0;
    std::time_t modified = 0;
    std::uint8_t system = 0;  // that made the entry, whose attributes these are
    std::uint32_t attributes = 0;
};

// The records of a zip archive in their order; empty when the bytes are no such archive.
std::vector<ZipRecord> recordsOf(const std::string& archive);

// A parsed XML document, freed with the object; no root when the text is not well-formed.
class XmlTree {
  public:
    explicit XmlTree(const std::string& text);
    ~XmlTree();
    XmlTree(const XmlTree&) = delete;
    XmlTree& operator=(const XmlTree&) = delete;

    const xmlNode* root() const;

  private:
    xmlDoc* document_ = nullptr;
};

// An element's name with its prefix as written: "table:table-row".
std::string nameOf(const xmlNode* element);
// The value of the attribute written as `name` ("table:style-name"), or empty.
std::string attributeOf(const xmlNode* element, std::string_view name);
// The element and all elements below it named `name`, in document order.
std::vector<const xmlNode*> elementsNamed(const xmlNode* top, std::string_view name);
// The element's direct children named `name`.
std::vector<const xmlNode*> childrenNamed(const xmlNode* parent, std::string_view name);
// All text below the element, in document order.
std::string textOf(const xmlNode* element);

struct SheetCell {
    enum class Kind { Missing, Text, Number };
    Kind kind = Kind::Missing;
    std::string text;
    double number = 0;
    std::string numberFormat;  // the cell's own number format, or empty
    bool bordered = false;     // its style draws a line on each of its four sides
    bool wrapped = false;      // its style wraps its text
};

struct Sheet {
    std::string name;
    // Row by row from row 1, each row's cells from column A.
    std::vector<std::vector<SheetCell>> rows;
    std::map<int, double> columnWidths;  // by column, 0 for A
    bool fitToPage = false;
    std::map<std::string, std::string> pageSetup;  // the attributes of <pageSetup>
    std::string printTitles;                       // the rows repeated on each page: "$1:$1"
    std::string printTitleColumns;                 // the columns repeated on each page: "$A:$A"
    std::map<std::size_t, double> rowHeights;      // the rows given a height, by row from 0, pt
    std::string footer;                            // of each printed page, as written: "&C…"
    std::vector<std::string> mergedCells;          // the ranges merged into one cell: "A1:D1"

    const SheetCell& cell(std::size_t row, std::size_t column) const;
};

struct Workbook {
    std::string title;  // of its document properties
    std::vector<Sheet> sheets;

    // The sheet named so; an empty one when there is none.
    const Sheet& sheet(std::string_view name) const;
};

// The cells of rows `firstRow` to `lastRow` (inclusive, from 0) and of the columns before
// `columns` that their column is too narrow for: a text of more characters, or a number whose
// shortest text is longer, than the column's width. "Sheet row 3 column 2: text" for each.
std::vector<std::string> cutCells(const Sheet& sheet, std::size_t firstRow,
                                  std::size_t lastRow = std::size_t(-1),
                                  std::size_t columns = std::size_t(-1));

// Empty (no sheets) when the bytes are no such workbook.
Workbook readWorkbook(const std::string& bytes);

}  // namespace tarvesko::testsupport
