// SPDX-License-Identifier: MIT
#include "export/odt_styles.h"

#include <algorithm>

namespace tarvesko::exports::odt {
namespace {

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

}  // namespace

std::string_view pointsOf(int size) {
    static constexpr std::string_view kPoints[] = {"7.5pt", "10pt", "12pt", "13.5pt",
                                                   "18pt",  "24pt", "36pt"};
    return kPoints[std::clamp(size, 1, 7) - 1];
}

std::string numbered(std::string_view prefix, std::size_t number) {
    std::string name(prefix);
    name.append(std::to_string(number));
    return name;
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

ParagraphLook emptyCellLook() { return {Alignment::Start, ParagraphRole::TableCell, {}}; }

std::optional<CharacterLook> sharedLookOf(const Paragraph& p) {
    CharacterLook shared;
    bool any = false, oneSize = true, bold = true, italic = true;
    // Whether the line the run is on has shown a character yet, and whether a line after the
    // first run of text ended without one: the span would hold it if more text followed. The
    // lines before the first run of text and after the last stay outside the span.
    bool lineHasText = false, emptyLine = false;
    for (const Run& run : p.runs) {
        if (!run.link.empty()) return std::nullopt;
        if (run.lineBreak) {
            emptyLine = emptyLine || (any && !lineHasText);
            lineHasText = false;
            continue;
        }
        if (emptyLine) return std::nullopt;
        if (!any) shared.size = run.look.size;
        any = true;
        oneSize = oneSize && run.look.size == shared.size;
        bold = bold && run.look.bold;
        italic = italic && run.look.italic;
        lineHasText = lineHasText || !run.text.empty();
    }
    if (!any) return std::nullopt;
    if (!oneSize) shared.size = CharacterLook{}.size;
    shared.bold = bold;
    shared.italic = italic;
    if (shared == CharacterLook{}) return std::nullopt;
    std::size_t plain = 0;
    for (const Run& run : p.runs)
        if (!run.lineBreak && run.look == shared) ++plain;
    if (plain < 2) return std::nullopt;
    return shared;
}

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

}  // namespace tarvesko::exports::odt
