// SPDX-License-Identifier: MIT
#include "export/odt_package.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <string_view>

#include "calc/utf8.h"
#include "export/xml_writer.h"
#include "export/zip_package.h"

namespace tarvesko::exports {
namespace {

constexpr std::string_view kMimeType = "application/vnd.oasis.opendocument.text";
constexpr std::string_view kVersion = "1.2";
constexpr std::string_view kDocumentFont = "Times New Roman";
constexpr std::string_view kCellStyle = "Cell";
constexpr std::string_view kListStyle = "L1";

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

// The automatic styles the body refers to, each look once, named in the order first met.
class Styles {
  public:
    explicit Styles(const Document& document) {
        paragraph({Alignment::Start, ParagraphRole::TableCell, {}});
        for (const Block& block : document.body) {
            if (const auto* p = std::get_if<Paragraph>(&block)) {
                note(*p);
                continue;
            }
            for (const TableRow& row : std::get<Table>(block).rows)
                for (const auto& cell : row.cells)
                    for (const Paragraph& p : cell) note(p);
        }
    }

    const std::string& paragraph(const ParagraphLook& look) {
        auto [at, added] = paragraphs_.try_emplace(look);
        if (added) at->second = numbered("P", paragraphs_.size());
        return at->second;
    }
    const std::string& text(const CharacterLook& look) {
        auto [at, added] = texts_.try_emplace(look);
        if (added) at->second = numbered("T", texts_.size());
        return at->second;
    }
    const std::set<std::string>& fonts() const { return fonts_; }

    void write(XmlWriter& xml) const {
        for (const auto& [look, name] : paragraphs_) writeParagraphStyle(xml, look, name);
        for (const auto& [look, name] : texts_) writeTextStyle(xml, look, name);
    }

  private:
    void note(const Paragraph& p) {
        paragraph(p.look);
        for (const Run& run : p.runs) {
            if (run.lineBreak || run.look == CharacterLook{}) continue;
            text(run.look);
            if (!run.look.font.empty()) fonts_.insert(run.look.font);
        }
    }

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
        xml.end();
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

std::size_t columnCount(const Table& table) {
    std::size_t columns = 1;
    for (const TableRow& row : table.rows) columns = std::max(columns, row.cells.size());
    return columns;
}

// Each column as wide as its longest line asks, within bounds, so that a column of codes stays
// narrow and a long title wraps.
std::vector<double> columnWidths(const Table& table, std::size_t columns, double textWidth) {
    std::vector<double> weights(columns, 4);
    for (const TableRow& row : table.rows)
        for (std::size_t c = 0; c < row.cells.size(); ++c)
            for (const Paragraph& p : row.cells[c]) {
                std::size_t length = 0;
                for (const Run& run : p.runs) length += utf8::characterCount(run.text);
                weights[c] =
                    std::max(weights[c], static_cast<double>(std::min<std::size_t>(length, 24)));
            }
    double total = 0;
    for (double w : weights) total += w;
    for (double& w : weights) w = textWidth * w / total;
    return weights;
}

std::string columnName(std::size_t column) {
    std::string name;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

void writeTableStyles(XmlWriter& xml, const Document& document, double textWidth) {
    std::size_t number = 0;
    for (const Block& block : document.body) {
        const auto* table = std::get_if<Table>(&block);
        if (!table) continue;
        const std::string name = numbered("Table", ++number);
        xml.start("style:style");
        xml.attribute("style:name", name);
        xml.attribute("style:family", "table");
        xml.empty("style:table-properties", Attribute{"style:width", centimetres(textWidth)},
                  Attribute{"table:align", "margins"}, Attribute{"fo:margin-top", "0.21cm"},
                  Attribute{"fo:margin-bottom", "0.21cm"});
        xml.end();
        const std::size_t columns = columnCount(*table);
        const std::vector<double> widths = columnWidths(*table, columns, textWidth);
        for (std::size_t c = 0; c < columns; ++c) {
            xml.start("style:style");
            xml.attribute("style:name", name + "." + columnName(c));
            xml.attribute("style:family", "table-column");
            xml.empty("style:table-column-properties",
                      Attribute{"style:column-width", centimetres(widths[c])});
            xml.end();
        }
    }
    xml.start("style:style");
    xml.attribute("style:name", kCellStyle);
    xml.attribute("style:family", "table-cell");
    xml.empty("style:table-cell-properties", Attribute{"fo:padding", "0.05cm"},
              Attribute{"fo:border", "0.5pt solid #000000"});
    xml.end();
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

void writeTable(XmlWriter& xml, const Table& table, std::size_t number, Styles& styles) {
    const std::string name = numbered("Table", number);
    const std::size_t columns = columnCount(table);
    xml.start("table:table");
    xml.attribute("table:name", name);
    xml.attribute("table:style-name", name);
    for (std::size_t c = 0; c < columns; ++c)
        xml.empty("table:table-column", Attribute{"table:style-name", name + "." + columnName(c)});
    const ParagraphLook emptyCell{Alignment::Start, ParagraphRole::TableCell, {}};
    std::size_t headers = 0;
    while (headers < table.rows.size() && table.rows[headers].header) ++headers;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        if (r == 0 && headers > 0) xml.start("table:table-header-rows");
        xml.start("table:table-row");
        const TableRow& row = table.rows[r];
        for (std::size_t c = 0; c < columns; ++c) {
            xml.start("table:table-cell");
            xml.attribute("table:style-name", kCellStyle);
            xml.attribute("office:value-type", "string");
            if (c < row.cells.size() && !row.cells[c].empty()) {
                for (const Paragraph& p : row.cells[c]) writeParagraph(xml, p, styles);
            } else {
                xml.empty("text:p", Attribute{"text:style-name", styles.paragraph(emptyCell)});
            }
            xml.end();
        }
        xml.end();
        if (headers > 0 && r + 1 == headers) xml.end();
    }
    xml.end();
}

void writeBody(XmlWriter& xml, const Document& document, Styles& styles) {
    std::size_t tables = 0;
    int list = 0;
    for (const Block& block : document.body) {
        const auto* p = std::get_if<Paragraph>(&block);
        const int next = p ? p->list : 0;
        if (list != 0 && next != list) xml.end();  // text:list
        if (next != 0 && next != list) {
            xml.start("text:list");
            xml.attribute("text:style-name", kListStyle);
        }
        list = next;
        if (!p) {
            writeTable(xml, std::get<Table>(block), ++tables, styles);
        } else if (list != 0) {
            xml.start("text:list-item");
            writeParagraph(xml, *p, styles);
            xml.end();
        } else {
            writeParagraph(xml, *p, styles);
        }
    }
    if (list != 0) xml.end();
}

std::optional<std::string> contentXml(const Document& document, const DocumentInfo& info) {
    Styles styles(document);
    XmlWriter xml;
    xml.start("office:document-content");
    declare(xml, {kOffice, kStyle, kText, kTable, kFo, kSvg, kXlink});
    xml.attribute("office:version", kVersion);
    writeFontFaces(xml, styles.fonts());
    xml.start("office:automatic-styles");
    styles.write(xml);
    writeTableStyles(xml, document, textWidthOf(info));
    writeListStyle(xml);
    xml.end();
    xml.start("office:body");
    xml.start("office:text");
    writeBody(xml, document, styles);
    xml.end();
    xml.end();
    xml.end();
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

}  // namespace

std::optional<std::string> odtPackage(const Document& document, const DocumentInfo& info) {
    std::optional<std::string> content = contentXml(document, info), styles = stylesXml(info),
                               meta = metaXml(info), manifest = manifestXml();
    if (!content || !styles || !meta || !manifest) return std::nullopt;
    ZipPackage package(info.modified);
    // Readers tell the format by the first entry: its name and bytes at fixed places, unpacked.
    package.add("mimetype", std::string(kMimeType), false);
    package.add("content.xml", std::move(*content));
    package.add("styles.xml", std::move(*styles));
    package.add("meta.xml", std::move(*meta));
    package.add("META-INF/manifest.xml", std::move(*manifest));
    return package.finish();
}

}  // namespace tarvesko::exports
