// SPDX-License-Identifier: MIT
#include "export/odt_package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <string_view>

#include "calc/utf8.h"
#include "export/column_widths.h"
#include "export/deflate_stream.h"
#include "export/xml_writer.h"
#include "export/zip_package.h"
#include "files/descriptor.h"
#include "files/private_folder.h"
#include "files/whole_file.h"

namespace tarvesko::exports {
namespace {

constexpr std::string_view kMimeType = "application/vnd.oasis.opendocument.text";
constexpr std::string_view kVersion = "1.2";
constexpr std::string_view kDocumentFont = "Times New Roman";
constexpr std::string_view kCellStyle = "Cell";
constexpr std::string_view kKeptRowStyle = "KeptRow";
constexpr std::string_view kListStyle = "L1";
// A streamed document is deflated as fast as it is laid out: its content.xml is some 300 kB a
// source.
constexpr DeflateEffort kEffort = DeflateEffort::Quick;

// A4 with margins of 2 cm: the width the tables share, upright and across.
constexpr double kTextWidthCm = 17.0;
constexpr double kLandscapeTextWidthCm = 25.7;

double textWidthOf(const DocumentInfo& info) {
    return info.landscape ? kLandscapeTextWidthCm : kTextWidthCm;
}

struct Namespace {
    const char* attribute;
    std::string_view uri;
};
constexpr Namespace kOffice{"xmlns:office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"};
constexpr Namespace kStyle{"xmlns:style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"};
constexpr Namespace kText{"xmlns:text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"};
constexpr Namespace kTable{"xmlns:table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"};
constexpr Namespace kFo{"xmlns:fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"};
constexpr Namespace kSvg{"xmlns:svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"};
constexpr Namespace kXlink{"xmlns:xlink", "http://www.w3.org/1999/xlink"};
constexpr Namespace kDc{"xmlns:dc", "http://purl.org/dc/elements/1.1/"};
constexpr Namespace kMeta{"xmlns:meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"};
constexpr Namespace kManifest{"xmlns:manifest",
                              "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"};

void declare(XmlWriter& xml, std::initializer_list<Namespace> namespaces) {
    for (const Namespace& n : namespaces) xml.attribute(n.attribute, n.uri);
}

// The report's font sizes 1 to 7 in points, as a browser sets them.
std::string_view pointsOf(int size) {
    static constexpr std::string_view kPoints[] = {"7.5pt", "10pt", "12pt", "13.5pt",
                                                   "18pt",  "24pt", "36pt"};
    return kPoints[std::clamp(size, 1, 7) - 1];
}

// to_chars, as printf would follow the C library's locale and write "17,000cm" in a Qt program.
std::string centimetres(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    std::string length(text, end.ptr);
    length.append("cm");
    return length;
}

// A style's name; appended, not added up, which g++ 12 at -O3 takes for an overlapping copy.
std::string numbered(std::string_view prefix, std::size_t number) {
    std::string name(prefix);
    name.append(std::to_string(number));
    return name;
}

// A style's name from what it looks like, so that parts of a document laid out apart, on other
// threads, name a look alike without agreeing on numbers: a name holds letters, digits and '_'.
std::string hexOf(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

std::string styleNameOf(const ParagraphLook& look) {
    std::string name = "P";
    name += look.alignment == Alignment::Centre ? 'c' : 's';
    name += look.role == ParagraphRole::Body       ? 'b'
            : look.role == ParagraphRole::ListItem ? 'l'
                                                   : 't';
    if (look.pageBreakBefore) name += 'p';
    if (look.keepWithNext) name += 'k';
    if (!look.background.empty()) name.append("_").append(hexOf(look.background));
    if (look.points > 0) name.append("_pt").append(std::to_string(look.points));
    return name;
}

std::string styleNameOf(const CharacterLook& look) {
    std::string name = "T";
    name.append(std::to_string(look.size));
    if (look.bold) name += 'b';
    if (look.italic) name += 'i';
    if (look.underline) name += 'u';
    if (look.script == Script::Sub) name += 'd';
    if (look.script == Script::Super) name += 'p';
    if (!look.colour.empty()) name.append("_c").append(hexOf(look.colour));
    if (!look.font.empty()) name.append("_f").append(hexOf(look.font));
    return name;
}

// A table's name: the document's own tables by their number, a piece's by the piece's and theirs.
std::string tableNameOf(std::size_t piece, std::size_t table) {
    std::string name = numbered("Table", piece == 0 ? table : piece);
    if (piece != 0) name.append("_").append(std::to_string(table));
    return name;
}

ParagraphLook emptyCellLook() { return {Alignment::Start, ParagraphRole::TableCell, {}}; }

// The automatic styles the body refers to, each look once.
class Styles {
  public:
    Styles() { paragraph(emptyCellLook()); }
    // It keeps where in its maps the last looks were found.
    Styles(const Styles&) = delete;
    Styles& operator=(const Styles&) = delete;
    explicit Styles(const Document& document) : Styles() {
        for (const Block& block : document.body) {
            if (const auto* p = std::get_if<Paragraph>(&block)) {
                note(*p);
                continue;
            }
            for (const TableRow& row : std::get<Table>(block).rows) note(row);
        }
    }

    void note(const Paragraph& p) {
        paragraph(p.look);
        for (const Run& run : p.runs) {
            if (run.lineBreak || run.look == CharacterLook{}) continue;
            text(run.look);
            if (!run.look.font.empty()) fonts_.insert(run.look.font);
        }
    }
    void note(const TableRow& row) {
        for (const auto& cell : row.cells)
            for (const Paragraph& p : cell) note(p);
    }
    void note(const Styles& other) {
        paragraphs_.insert(other.paragraphs_.begin(), other.paragraphs_.end());
        texts_.insert(other.texts_.begin(), other.texts_.end());
        fonts_.insert(other.fonts_.begin(), other.fonts_.end());
    }
    void note(const OdtPiece& piece) {
        for (const ParagraphLook& look : piece.paragraphLooks) paragraph(look);
        for (const CharacterLook& look : piece.characterLooks) text(look);
        fonts_.insert(piece.fonts.begin(), piece.fonts.end());
    }
    // The looks met, as a piece hands them on.
    void into(OdtPiece& piece) const {
        for (const auto& [look, name] : paragraphs_) piece.paragraphLooks.push_back(look);
        for (const auto& [look, name] : texts_) piece.characterLooks.push_back(look);
        piece.fonts.assign(fonts_.begin(), fonts_.end());
    }

    // The look asked last is mostly the one asked next (a table's cells, a paragraph's runs):
    // its name is then found without a search of the map. A map's entries stay where they are.
    const std::string& paragraph(const ParagraphLook& look) {
        if (lastParagraph_ != paragraphs_.end() && lastParagraph_->first == look)
            return lastParagraph_->second;
        auto [at, added] = paragraphs_.try_emplace(look);
        if (added) at->second = styleNameOf(look);
        lastParagraph_ = at;
        return at->second;
    }
    const std::string& text(const CharacterLook& look) {
        if (lastText_ != texts_.end() && lastText_->first == look) return lastText_->second;
        auto [at, added] = texts_.try_emplace(look);
        if (added) {
            at->second = styleNameOf(look);
            if (!look.font.empty()) fonts_.insert(look.font);
        }
        lastText_ = at;
        return at->second;
    }
    const std::set<std::string>& fonts() const { return fonts_; }

    void write(XmlWriter& xml) const {
        for (const auto& [look, name] : paragraphs_) writeParagraphStyle(xml, look, name);
        for (const auto& [look, name] : texts_) writeTextStyle(xml, look, name);
    }

  private:
    static void writeParagraphStyle(XmlWriter& xml, const ParagraphLook& look,
                                    const std::string& name) {
        xml.start("style:style");
        xml.attribute("style:name", name);
        xml.attribute("style:family", "paragraph");
        xml.attribute("style:parent-style-name", "Standard");
        xml.start("style:paragraph-properties");
        xml.attribute("fo:text-align", look.alignment == Alignment::Centre ? "center" : "start");
        // A browser leaves about a line between the report's paragraphs and none in lists or
        // table cells.
        const bool spaced = look.role == ParagraphRole::Body;
        xml.attribute("fo:margin-top", spaced ? "0.21cm" : "0cm");
        xml.attribute("fo:margin-bottom", spaced ? "0.21cm" : "0cm");
        if (!look.background.empty()) xml.attribute("fo:background-color", look.background);
        if (look.pageBreakBefore) xml.attribute("fo:break-before", "page");
        if (look.keepWithNext) xml.attribute("fo:keep-with-next", "always");
        xml.end();
        // The small type of a wide table, never hyphenated: its columns are as wide as their
        // words, so that a word need never break.
        if (look.points > 0) {
            std::string size = std::to_string(look.points);
            size.append("pt");
            xml.empty("style:text-properties", Attribute{"fo:font-size", size},
                      Attribute{"style:font-size-asian", size},
                      Attribute{"style:font-size-complex", size},
                      Attribute{"fo:hyphenate", "false"});
        }
        xml.end();
    }

    static void writeTextStyle(XmlWriter& xml, const CharacterLook& look, const std::string& name) {
        xml.start("style:style");
        xml.attribute("style:name", name);
        xml.attribute("style:family", "text");
        xml.start("style:text-properties");
        if (look.bold)
            for (const char* a :
                 {"fo:font-weight", "style:font-weight-asian", "style:font-weight-complex"})
                xml.attribute(a, "bold");
        if (look.italic)
            for (const char* a :
                 {"fo:font-style", "style:font-style-asian", "style:font-style-complex"})
                xml.attribute(a, "italic");
        if (look.underline) {
            xml.attribute("style:text-underline-style", "solid");
            xml.attribute("style:text-underline-width", "auto");
            xml.attribute("style:text-underline-color", "font-color");
        }
        if (look.size != CharacterLook{}.size) xml.attribute("fo:font-size", pointsOf(look.size));
        if (!look.font.empty()) xml.attribute("style:font-name", look.font);
        if (!look.colour.empty()) xml.attribute("fo:color", look.colour);
        if (look.script == Script::Sub) xml.attribute("style:text-position", "sub 58%");
        if (look.script == Script::Super) xml.attribute("style:text-position", "super 58%");
        xml.end();
        xml.end();
    }

    std::map<ParagraphLook, std::string> paragraphs_;
    std::map<CharacterLook, std::string> texts_;
    std::set<std::string> fonts_;
    std::map<ParagraphLook, std::string>::iterator lastParagraph_ = paragraphs_.end();
    std::map<CharacterLook, std::string>::iterator lastText_ = texts_.end();
};

void writeFontFaces(XmlWriter& xml, const std::set<std::string>& others) {
    xml.start("office:font-face-decls");
    const auto face = [&xml](std::string_view name, const char* generic) {
        std::string family = "'";
        for (char c : name)
            if (c != '\'') family += c;
        family += "'";
        xml.start("style:font-face");
        xml.attribute("style:name", name);
        xml.attribute("svg:font-family", family);
        if (generic) xml.attribute("style:font-family-generic", generic);
        xml.attribute("style:font-pitch", "variable");
        xml.end();
    };
    face(kDocumentFont, "roman");
    for (const std::string& name : others)
        if (name != kDocumentFont) face(name, nullptr);
    xml.end();
}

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

// The styles of `tables`, numbered from 1 in their order; a table null in the list is one left
// out of the document, whose number no other takes.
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

void writeCellStyle(XmlWriter& xml) {
    xml.start("style:style");
    xml.attribute("style:name", kCellStyle);
    xml.attribute("style:family", "table-cell");
    xml.empty("style:table-cell-properties", Attribute{"fo:padding", "0.05cm"},
              Attribute{"fo:border", "0.5pt solid #000000"});
    xml.end();
}

// A row that is never split across pages, of the tables laid out by their content.
void writeKeptRowStyle(XmlWriter& xml) {
    xml.start("style:style");
    xml.attribute("style:name", kKeptRowStyle);
    xml.attribute("style:family", "table-row");
    xml.empty("style:table-row-properties", Attribute{"fo:keep-together", "always"});
    xml.end();
}

bool anyByContent(const std::vector<const TableShape*>& tables) {
    return std::any_of(tables.begin(), tables.end(), [](const TableShape* table) {
        return table && table->width() == TableWidth::Content;
    });
}

void writeListStyle(XmlWriter& xml) {
    xml.start("text:list-style");
    xml.attribute("style:name", kListStyle);
    xml.start("text:list-level-style-bullet");
    xml.attribute("text:level", "1");
    xml.attribute("text:bullet-char", "•");
    xml.start("style:list-level-properties");
    xml.attribute("text:list-level-position-and-space-mode", "label-alignment");
    xml.empty("style:list-level-label-alignment", Attribute{"text:label-followed-by", "listtab"},
              Attribute{"text:list-tab-stop-position", "1.27cm"},
              Attribute{"fo:text-indent", "-0.635cm"}, Attribute{"fo:margin-left", "1.27cm"});
    xml.end();
    xml.end();
    xml.end();
}

void writeParagraph(XmlWriter& xml, const Paragraph& p, Styles& styles) {
    xml.start("text:p");
    xml.attribute("text:style-name", styles.paragraph(p.look));
    const std::string* link = nullptr;
    for (const Run& run : p.runs) {
        if (!run.lineBreak && (link ? *link != run.link : !run.link.empty())) {
            if (link) xml.end();
            link = nullptr;
            if (!run.link.empty()) {
                xml.start("text:a");
                xml.attribute("xlink:type", "simple");
                xml.attribute("xlink:href", run.link);
                link = &run.link;
            }
        }
        if (run.lineBreak) {
            xml.empty("text:line-break");
        } else if (run.look == CharacterLook{}) {
            xml.text(run.text);
        } else {
            xml.start("text:span");
            xml.attribute("text:style-name", styles.text(run.look));
            xml.text(run.text);
            xml.end();
        }
    }
    if (link) xml.end();
    xml.end();
}

// The body's blocks one after the other: the paragraphs of one bulleted list in one list, the
// tables numbered in the order they begin. A table's rows are laid out as they come, in as many
// columns as it was begun with: the header rows at its top are its header, a row of fewer cells
// is filled up with empty ones (and one of more loses the rest).
class BodyWriter {
  public:
    // Tables named as `piece`'s (tableNameOf), numbered on from `tables`, which counts them.
    BodyWriter(XmlWriter& xml, Styles& styles, std::size_t piece, std::size_t& tables)
        : xml_(xml), styles_(styles), piece_(piece), tables_(tables) {}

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
        endTable();
        listFor(0);
        inTable_ = true;
        keptRows_ = width == TableWidth::Content;
        inHeader_ = false;
        pastHeader_ = false;
        columns_ = columns;
        const std::string name = tableNameOf(piece_, ++tables_);
        xml_.start("table:table");
        xml_.attribute("table:name", name);
        xml_.attribute("table:style-name", name);
        for (std::size_t c = 0; c < columns; ++c)
            xml_.empty("table:table-column",
                       Attribute{"table:style-name", name + "." + columnName(c)});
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
            xml_.attribute("table:style-name", kCellStyle);
            xml_.attribute("office:value-type", "string");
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
        startTable(shape.columns(), shape.width());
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
    int list_ = 0;
    bool inTable_ = false;
    bool inHeader_ = false;
    bool pastHeader_ = false;
    bool keptRows_ = false;
    std::size_t columns_ = 0;
};

// content.xml up to its first block.
void startContent(XmlWriter& xml, const Styles& styles,
                  const std::vector<const TableShape*>& tables, const DocumentInfo& info) {
    xml.start("office:document-content");
    declare(xml, {kOffice, kStyle, kText, kTable, kFo, kSvg, kXlink});
    xml.attribute("office:version", kVersion);
    writeFontFaces(xml, styles.fonts());
    xml.start("office:automatic-styles");
    styles.write(xml);
    writeTableStyles(xml, tables, textWidthOf(info), 0);
    writeCellStyle(xml);
    if (anyByContent(tables)) writeKeptRowStyle(xml);
    writeListStyle(xml);
    xml.end();
    xml.start("office:body");
    xml.start("office:text");
}

void endContent(XmlWriter& xml) {
    xml.end();
    xml.end();
    xml.end();
}

std::optional<std::string> contentXml(const Document& document, const DocumentInfo& info) {
    Styles styles(document);
    std::vector<TableShape> tables;
    for (const Block& block : document.body)
        if (const auto* table = std::get_if<Table>(&block)) tables.push_back(shapeOf(*table));
    std::vector<const TableShape*> shapes;
    for (const TableShape& table : tables) shapes.push_back(&table);
    XmlWriter xml;
    startContent(xml, styles, shapes, info);
    std::size_t count = 0;
    BodyWriter body(xml, styles, 0, count);
    std::size_t next = 0;
    for (const Block& block : document.body) {
        if (const auto* p = std::get_if<Paragraph>(&block))
            body.paragraph(*p);
        else
            body.table(std::get<Table>(block), tables[next++]);
    }
    body.finish();
    endContent(xml);
    return xml.finish();
}

std::optional<std::string> stylesXml(const DocumentInfo& info) {
    XmlWriter xml;
    xml.start("office:document-styles");
    declare(xml, {kOffice, kStyle, kText, kFo, kSvg});
    xml.attribute("office:version", kVersion);
    writeFontFaces(xml, {});
    xml.start("office:styles");
    xml.start("style:default-style");
    xml.attribute("style:family", "paragraph");
    xml.empty("style:text-properties", Attribute{"style:font-name", kDocumentFont},
              Attribute{"fo:font-size", pointsOf(CharacterLook{}.size)},
              Attribute{"fo:language", "ru"}, Attribute{"fo:country", "RU"});
    xml.end();
    xml.start("style:style");
    xml.attribute("style:name", "Standard");
    xml.attribute("style:family", "paragraph");
    xml.attribute("style:class", "text");
    xml.end();
    xml.end();
    xml.start("office:automatic-styles");
    xml.start("style:page-layout");
    xml.attribute("style:name", "Page");
    xml.empty("style:page-layout-properties",
              Attribute{"fo:page-width", info.landscape ? "29.7cm" : "21cm"},
              Attribute{"fo:page-height", info.landscape ? "21cm" : "29.7cm"},
              Attribute{"style:print-orientation", info.landscape ? "landscape" : "portrait"},
              Attribute{"fo:margin-top", "2cm"}, Attribute{"fo:margin-bottom", "2cm"},
              Attribute{"fo:margin-left", "2cm"}, Attribute{"fo:margin-right", "2cm"});
    xml.end();
    if (info.pageNumbers) {
        xml.start("style:style");
        xml.attribute("style:name", "PageNumber");
        xml.attribute("style:family", "paragraph");
        xml.empty("style:paragraph-properties", Attribute{"fo:text-align", "center"});
        xml.end();
    }
    xml.end();
    xml.start("office:master-styles");
    xml.start("style:master-page");
    xml.attribute("style:name", "Standard");
    xml.attribute("style:page-layout-name", "Page");
    if (info.pageNumbers) {
        xml.start("style:footer");
        xml.start("text:p");
        xml.attribute("text:style-name", "PageNumber");
        xml.start("text:page-number");
        xml.attribute("text:select-page", "current");
        xml.end();
        xml.end();
        xml.end();
    }
    xml.end();
    xml.end();
    xml.end();
    return xml.finish();
}

std::optional<std::string> metaXml(const DocumentInfo& info) {
    XmlWriter xml;
    xml.start("office:document-meta");
    declare(xml, {kOffice, kMeta, kDc});
    xml.attribute("office:version", kVersion);
    xml.start("office:meta");
    const auto element = [&xml](const char* name, std::string_view value) {
        xml.start(name);
        xml.text(value);
        xml.end();
    };
    element("meta:generator", "Тарвеско");
    element("dc:title", info.title);
    element("dc:subject", info.subject);
    element("dc:language", "ru-RU");
    element("meta:creation-date", info.created);
    element("dc:date", info.created);
    xml.end();
    xml.end();
    return xml.finish();
}

std::optional<std::string> manifestXml() {
    XmlWriter xml;
    xml.start("manifest:manifest");
    declare(xml, {kManifest});
    xml.attribute("manifest:version", kVersion);
    xml.empty("manifest:file-entry", Attribute{"manifest:full-path", "/"},
              Attribute{"manifest:version", kVersion}, Attribute{"manifest:media-type", kMimeType});
    for (const char* part : {"content.xml", "styles.xml", "meta.xml"})
        xml.empty("manifest:file-entry", Attribute{"manifest:full-path", part},
                  Attribute{"manifest:media-type", "text/xml"});
    xml.end();
    return xml.finish();
}

// The package's entries in their order, content.xml put by `addContent`.
bool addEntries(ZipPackage& package, const DocumentInfo& info,
                const std::function<void(ZipPackage&)>& addContent) {
    std::optional<std::string> styles = stylesXml(info), meta = metaXml(info),
                               manifest = manifestXml();
    if (!styles || !meta || !manifest) return false;
    // Readers tell the format by the first entry: its name and bytes at fixed places, unpacked.
    package.add("mimetype", std::string(kMimeType), false);
    addContent(package);
    package.add("styles.xml", std::move(*styles));
    package.add("meta.xml", std::move(*meta));
    package.add("META-INF/manifest.xml", std::move(*manifest));
    return true;
}

// A part of a streamed document: its markup laid out as its blocks come and deflated into a
// scratch file of its own, which content.xml takes as it is.
struct StreamPart {
    Descriptor file;
    std::unique_ptr<DeflateFile> deflated;
    std::unique_ptr<XmlWriter> xml;
    std::unique_ptr<BodyWriter> body;
    TableShape* table = nullptr;  // of the table whose rows come

    StreamPart() = default;
    StreamPart(const StreamPart&) = delete;
    StreamPart& operator=(const StreamPart&) = delete;
    ~StreamPart() {
        // What the writer still holds goes into the file before it closes.
        body.reset();
        xml.reset();
        deflated.reset();
    }
};

std::string partName(std::size_t index) { return numbered("part-", index); }

// content.xml's root element as the writer of a whole document opens it, and its end.
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view kContentEnd = "</office:text></office:body></office:document-content>\n";

std::string contentStart() {
    std::string start = "<office:document-content";
    for (const Namespace& n : {kOffice, kStyle, kText, kTable, kFo, kSvg, kXlink})
        start.append(" ").append(n.attribute).append("=\"").append(n.uri).append("\"");
    start.append(" office:version=\"").append(kVersion).append("\">");
    return start;
}

// A scratch file of the stream, made here: never a file that was there, never through a link.
Descriptor createIn(const PrivateFolder& folder, std::string_view name, mode_t mode = 0600) {
    std::string path = folder.path();
    path.append("/").append(name);
    return Descriptor(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
}

}  // namespace

double tableAreaInPoints(bool landscape) {
    return (landscape ? kLandscapeTextWidthCm : kTextWidthCm) * 72 / 2.54;
}

std::optional<std::string> odtPackage(const Document& document, const DocumentInfo& info) {
    std::optional<std::string> content = contentXml(document, info);
    ZipPackage package(info.modified);
    if (!content || !addEntries(package, info, [&content](ZipPackage& to) {
            to.add("content.xml", std::move(*content));
        }))
        return std::nullopt;
    return package.finish();
}

std::optional<OdtPiece> odtPieceOf(const std::vector<Block>& blocks, std::size_t number,
                                   bool landscape) {
    Styles styles;
    std::vector<TableShape> tables;
    for (const Block& block : blocks)
        if (const auto* table = std::get_if<Table>(&block)) tables.push_back(shapeOf(*table));
    // A thread lays out one piece after another: its buffer, as large as a source's markup,
    // is kept for the next instead of grown again from nothing.
    thread_local std::string markup;
    markup.clear();
    {
        XmlWriter xml(markup);
        std::size_t count = 0;
        BodyWriter body(xml, styles, number, count);
        std::size_t next = 0;
        for (const Block& block : blocks) {
            if (const auto* p = std::get_if<Paragraph>(&block))
                body.paragraph(*p);
            else
                body.table(std::get<Table>(block), tables[next++]);
        }
        body.finish();
        if (!xml.finish()) return std::nullopt;
    }
    std::optional<DeflatedPiece> body = deflatePiece(markup, kEffort);
    markup.clear();
    {
        XmlWriter xml(markup);
        std::vector<const TableShape*> shapes;
        for (const TableShape& table : tables) shapes.push_back(&table);
        writeTableStyles(xml, shapes, landscape ? kLandscapeTextWidthCm : kTextWidthCm, number);
        if (!xml.finish()) return std::nullopt;
    }
    std::optional<DeflatedPiece> tableStyles = deflatePiece(markup, kEffort);
    if (!body || !tableStyles) return std::nullopt;
    OdtPiece piece;
    piece.keptRows = std::any_of(tables.begin(), tables.end(), [](const TableShape& table) {
        return table.width() == TableWidth::Content;
    });
    piece.body = std::move(*body);
    piece.tableStyles = std::move(*tableStyles);
    styles.into(piece);
    return piece;
}

struct OdtStream::State {
    PrivateFolder folder{"tarvesko-document"};
    // Every look the document has met so far, and the shapes of its parts' tables in the order
    // they began (the pieces' tables have their styles with them).
    Styles styles;
    std::deque<TableShape> tables;
    std::deque<std::size_t> tableParts;  // the part each of those is in
    std::size_t tableCount = 0;
    // The pieces' tables' styles, deflated one after the other.
    Descriptor pieceStylesFile;
    std::unique_ptr<DeflateFile> pieceStyles;
    std::deque<StreamPart> parts;
    bool keptRows = false;  // a piece has a table whose rows are never split
    bool failed = false;

    ~State() {
        parts.clear();
        pieceStyles.reset();
    }
};

OdtStream::OdtStream(std::size_t parts) : state_(std::make_unique<State>()) {
    State& state = *state_;
    if (state.folder.path().empty()) state.failed = true;
    state.parts.resize(parts);
    for (std::size_t i = 0; i < parts && !state.failed; ++i) {
        StreamPart& part = state.parts[i];
        part.file = createIn(state.folder, partName(i));
        if (part.file.get() < 0) {
            state.failed = true;
            break;
        }
        part.deflated = std::make_unique<DeflateFile>(part.file.get(), kEffort);
        DeflateFile* deflated = part.deflated.get();
        part.xml = std::make_unique<XmlWriter>(
            [deflated](std::string_view bytes) { return deflated->text(bytes); });
        part.body = std::make_unique<BodyWriter>(*part.xml, state.styles, 0, state.tableCount);
    }
    if (!state.failed) {
        state.pieceStylesFile = createIn(state.folder, "piece-styles");
        if (state.pieceStylesFile.get() < 0)
            state.failed = true;
        else
            state.pieceStyles = std::make_unique<DeflateFile>(state.pieceStylesFile.get(), kEffort);
    }
}

OdtStream::~OdtStream() = default;

void OdtStream::add(std::size_t part, const Block& block) {
    State& state = *state_;
    if (part >= state.parts.size() || !state.parts[part].body) return;
    StreamPart& to = state.parts[part];
    to.table = nullptr;
    if (const auto* table = std::get_if<Table>(&block)) {
        state.tables.push_back(shapeOf(*table));
        state.tableParts.push_back(part);
        to.body->table(*table, state.tables.back());
        return;
    }
    to.body->paragraph(std::get<Paragraph>(block));
}

void OdtStream::startTable(std::size_t part, std::size_t columns, TableWidth width) {
    State& state = *state_;
    if (part >= state.parts.size() || !state.parts[part].body) return;
    StreamPart& to = state.parts[part];
    state.tables.emplace_back(width);
    state.tableParts.push_back(part);
    to.table = &state.tables.back();
    to.body->startTable(columns, width);
}

void OdtStream::addRow(std::size_t part, const TableRow& row) {
    State& state = *state_;
    if (part >= state.parts.size() || !state.parts[part].body) return;
    StreamPart& to = state.parts[part];
    if (!to.table) startTable(part, row.cells.size());
    to.table->add(row);
    to.body->row(row);
}

void OdtStream::addPiece(std::size_t part, const OdtPiece& piece) {
    State& state = *state_;
    if (part >= state.parts.size() || !state.parts[part].body) return;
    StreamPart& to = state.parts[part];
    // What the part has open ends where the piece begins; the writer hands on all it holds, so
    // that the piece's bytes follow.
    to.table = nullptr;
    to.body->finish();
    if (!to.xml->flush() || !to.deflated->piece(piece.body) ||
        !state.pieceStyles->piece(piece.tableStyles))
        state.failed = true;
    state.styles.note(piece);
    state.keptRows = state.keptRows || piece.keptRows;
}

std::optional<std::string> OdtStream::finish(const std::vector<std::size_t>& order,
                                             const DocumentInfo& info) {
    std::string bytes;
    const auto read = [&bytes](const std::string& package) {
        return readWholeFile(package, std::numeric_limits<std::size_t>::max(), bytes) ==
               WholeFileRead::Read;
    };
    if (!finishInto(order, info, read)) return std::nullopt;
    return bytes;
}

bool OdtStream::finishInto(const std::vector<std::size_t>& order, const DocumentInfo& info,
                           const std::function<bool(const std::string& package)>& take) {
    State& state = *state_;
    if (state.failed) return false;
    // Each part's markup and the pieces' styles end on a byte boundary, as a piece does.
    for (std::size_t index : order) {
        if (index >= state.parts.size()) return false;
        StreamPart& part = state.parts[index];
        part.body->finish();
        if (!part.xml->finish() || !part.deflated->endPiece()) return false;
    }
    if (!state.pieceStyles->endPiece()) return false;

    const std::string contentName = "content.xml";
    // The entry takes the file's mode, which is then the one an entry of bytes has, so that the
    // package does not show where content.xml came from; the folder keeps it private.
    Descriptor content = createIn(state.folder, contentName, 0600);
    if (content.get() < 0 || ::fchmod(content.get(), 0666) != 0) return false;
    // content.xml's head is laid out now that every look and table is known; the parts and the
    // pieces' styles follow as they were deflated.
    DeflateFile out(content.get(), kEffort);
    const auto fragment = [&out](const std::function<void(XmlWriter&)>& write) {
        XmlWriter xml([&out](std::string_view bytes) { return out.text(bytes); });
        write(xml);
        return xml.finish().has_value();
    };
    const auto copied = [&out](int file, const DeflateFile& deflated) {
        return out.pieceFrom(file, 0, deflated.deflatedSize(), deflated.crc(), deflated.length());
    };
    std::vector<const TableShape*> tables;
    // The tables of parts left out have no styles.
    for (std::size_t t = 0; t < state.tables.size(); ++t)
        tables.push_back(std::find(order.begin(), order.end(), state.tableParts[t]) != order.end()
                             ? &state.tables[t]
                             : nullptr);
    bool good = out.text(kDeclaration) && out.text(contentStart()) &&
                fragment([&](XmlWriter& xml) { writeFontFaces(xml, state.styles.fonts()); }) &&
                out.text("<office:automatic-styles>") && fragment([&](XmlWriter& xml) {
                    state.styles.write(xml);
                    writeTableStyles(xml, tables, textWidthOf(info), 0);
                }) &&
                copied(state.pieceStylesFile.get(), *state.pieceStyles) &&
                fragment([&](XmlWriter& xml) {
                    writeCellStyle(xml);
                    if (state.keptRows || anyByContent(tables)) writeKeptRowStyle(xml);
                    writeListStyle(xml);
                }) &&
                out.text("</office:automatic-styles><office:body><office:text>");
    for (std::size_t index : order)
        good = good && copied(state.parts[index].file.get(), *state.parts[index].deflated);
    good = good && out.text(kContentEnd) && out.finish();
    if (!good || !content.close()) return false;

    ZipPackage package(info.modified);
    const std::string contentPath =
        std::string(state.folder.path()).append("/").append(contentName);
    const std::string packagePath = std::string(state.folder.path()).append("/package");
    const auto addContent = [&](ZipPackage& to) {
        to.addDeflated("content.xml", contentPath, out.crc(), out.length());
    };
    if (!addEntries(package, info, addContent) || !package.finishInto(packagePath)) return false;
    const bool taken = take(packagePath);
    std::remove(packagePath.c_str());
    return taken;
}

}  // namespace tarvesko::exports
