// SPDX-License-Identifier: MIT
#pragma once

// The styles of an OpenDocument text (export/odt_package.h) that name how its body looks: each
// paragraph's and text's look once, named by the look itself, the fonts, and the fixed styles of
// cells, kept rows and lists.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "export/document_model.h"
#include "export/odt_stream.h"
#include "export/xml_writer.h"

namespace tarvesko::exports::odt {

inline constexpr std::string_view kDocumentFont = "Times New Roman";
inline constexpr std::string_view kCellStyle = "Cell";
inline constexpr std::string_view kKeptRowStyle = "KeptRow";
inline constexpr std::string_view kListStyle = "L1";

// The report's font sizes 1 to 7 in points, as a browser sets them.
std::string_view pointsOf(int size);

// A style's name; appended, not added up, which g++ 12 at -O3 takes for an overlapping copy.
std::string numbered(std::string_view prefix, std::size_t number);

// A look's style name, made from the look itself, so that parts of a document laid out apart, on
// other threads, name a look alike without agreeing on numbers.
std::string styleNameOf(const ParagraphLook& look);
std::string styleNameOf(const CharacterLook& look);

// The look of an empty cell's paragraph.
ParagraphLook emptyCellLook();

// The size, weight and slant all of a paragraph's runs of text share, which one span round them
// carries in place of a span round each run of just that look: some two runs in five of a
// plant's document are of the report's 13.5 pt and nothing else. Nothing when fewer than two
// runs would lose their spans, when the paragraph has a link, or when a line the span would
// hold is empty: an empty line is as high as the paragraph's own size, which the span's would
// change. The span begins at the first run of text and ends at the last, so that the lines a
// line break begins or ends outside it, and a list item's bullet, keep the paragraph's size.
std::optional<CharacterLook> sharedLookOf(const Paragraph& p);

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
        if (const std::optional<CharacterLook> shared = sharedLookOf(p)) text(*shared);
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

// The document's font and `others`, as content.xml and styles.xml declare them.
void writeFontFaces(XmlWriter& xml, const std::set<std::string>& others);
// A table cell's frame and padding.
void writeCellStyle(XmlWriter& xml);
// A row that is never split across pages, of the tables laid out by their content.
void writeKeptRowStyle(XmlWriter& xml);
// The one bulleted list's style.
void writeListStyle(XmlWriter& xml);

}  // namespace tarvesko::exports::odt
