// SPDX-License-Identifier: MIT
#include "export/document_builder.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "calc/number_text.h"
#include "export/xml_writer.h"

namespace tarvesko::exports {
namespace {

using report::equalIgnoringCase;
using report::Tag;
using report::TagKind;
using report::tagName;

// The blanks of HTML, which a browser collapses; a typed line end among them.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The value of the attribute `name` as the report's tags write it: bare or in quotes, a blank
// allowed after "=" ("face= \"Times New Roman\""), and no blank needed before the name
// ("\"#FFFFFF\"text="). Empty when the tag has no such attribute.
std::string_view attributeOf(std::string_view tag, std::string_view name) {
    for (std::size_t at = tagName(tag).size() + 1; at + name.size() < tag.size(); ++at) {
        const char before = tag[at - 1];
        if (!(isBlank(before) || before == '"' || before == '\'')) continue;
        if (!equalIgnoringCase(tag.substr(at, name.size()), name)) continue;
        std::size_t pos = at + name.size();
        while (pos < tag.size() && isBlank(tag[pos])) ++pos;
        if (pos >= tag.size() || tag[pos] != '=') continue;
        ++pos;
        while (pos < tag.size() && isBlank(tag[pos])) ++pos;
        if (pos >= tag.size()) return {};
        if (tag[pos] == '"' || tag[pos] == '\'') {
            const std::size_t end = tag.find(tag[pos], pos + 1);
            if (end == std::string_view::npos) return {};
            return tag.substr(pos + 1, end - pos - 1);
        }
        std::size_t end = pos;
        while (end < tag.size() && !isBlank(tag[end]) && tag[end] != '>') ++end;
        return tag.substr(pos, end - pos);
    }
    return {};
}

Alignment alignmentOf(std::string_view tag) {
    return equalIgnoringCase(attributeOf(tag, "align"), "center") ? Alignment::Centre
                                                                  : Alignment::Start;
}

// "#RRGGBB" as the document writes colours, or empty for anything else.
std::string colourOf(std::string_view value) {
    value = trimmed(value);
    if (value.size() != 7 || value[0] != '#') return {};
    std::string colour = "#";
    for (char c : value.substr(1)) {
        const char l = report::asciiLower(c);
        if (!((l >= '0' && l <= '9') || (l >= 'a' && l <= 'f'))) return {};
        colour += static_cast<char>(l >= 'a' ? l - 'a' + 'A' : l);
    }
    return colour;
}

// A font element: it changes what it names and keeps the rest of the font around it. Of a list
// of faces the first is taken; the report's own face is the document's.
CharacterLook fontOf(std::string_view tag, CharacterLook look) {
    if (const std::string_view faces = attributeOf(tag, "face"); !faces.empty()) {
        const std::string_view first = trimmed(faces.substr(0, faces.find(',')));
        look.font =
            equalIgnoringCase(first, "Times New Roman") ? std::string() : std::string(first);
    }
    if (std::string_view size = trimmed(attributeOf(tag, "size")); !size.empty()) {
        const char sign = size[0] == '+' || size[0] == '-' ? size[0] : 0;
        if (sign) size.remove_prefix(1);
        int value = 0;
        if (std::from_chars(size.data(), size.data() + size.size(), value).ec == std::errc()) {
            if (sign) value = 3 + (sign == '-' ? -value : value);
            // HTML takes sizes beyond 1 to 7, "0" among them, as the nearest of them.
            look.size = value < 1 ? 1 : value > 7 ? 7 : value;
        }
    }
    if (const std::string colour = colourOf(attributeOf(tag, "color")); !colour.empty())
        look.colour = colour;
    return look;
}

// A link's target as a URI: the bytes a URI cannot hold as they are (the blanks and Cyrillic
// letters of the mail link's query, say) percent-encoded, the rest kept.
std::string linkTarget(std::string_view target) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    constexpr std::string_view kUnsafe = " \"<>\\^`{|}";
    std::string uri;
    for (char c : trimmed(target)) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F || kUnsafe.find(c) != std::string_view::npos) {
            uri += '%';
            uri += kHex[b >> 4];
            uri += kHex[b & 0x0F];
        } else {
            uri += c;
        }
    }
    return uri;
}

void count(int& depth, bool closing) {
    if (!closing)
        ++depth;
    else if (depth > 0)
        --depth;
}

}  // namespace

void DocumentBuilder::tag(const Tag& tag) {
    if (screenOnly_) return;
    switch (tag.kind) {
        case TagKind::Document:
            // The head's title names the file; the document's body does not show it.
            if (equalIgnoringCase(tagName(tag.text), "head")) {
                closeParagraph();
                inHead_ = !tag.closing;
            }
            break;
        case TagKind::Table:
            if (tag.closing)
                closeTable();
            else
                openTable();
            break;
        case TagKind::Row:
            startRow(tag);
            break;
        case TagKind::Cell:
            if (tag.closing)
                closeParagraph();
            else
                startCell(tag);
            break;
        case TagKind::Paragraph:
            closeParagraph();
            alignment_ = tag.closing ? Alignment::Start : alignmentOf(tag.text);
            break;
        case TagKind::LineBreak:
            lineBreak();
            break;
        case TagKind::List:
            closeParagraph();
            inList_ = !tag.closing;
            if (inList_) ++lists_;
            break;
        case TagKind::ListItem:
            closeParagraph();
            break;
        case TagKind::Bold:
            count(inline_.bold, tag.closing);
            break;
        case TagKind::Italic:
            count(inline_.italic, tag.closing);
            break;
        case TagKind::Underline:
            count(inline_.underline, tag.closing);
            break;
        case TagKind::Font:
            if (!tag.closing)
                inline_.fonts.push_back(fontOf(
                    tag.text, inline_.fonts.empty() ? CharacterLook{} : inline_.fonts.back()));
            else if (!inline_.fonts.empty())
                inline_.fonts.pop_back();
            break;
        case TagKind::Link:
            inline_.link = tag.closing ? std::string() : linkTarget(attributeOf(tag.text, "href"));
            break;
        case TagKind::Other:
            break;
    }
}

void DocumentBuilder::delta() { append("δ", Script::Normal); }

void DocumentBuilder::number(double value) {
    char text[kNumberTextCapacity];
    const char* end = writeNumberText(text, value, separator_);
    append(std::string_view(text, static_cast<std::size_t>(end - text)), Script::Normal);
}

void DocumentBuilder::typed(std::string_view text) { append(xmlSafeText(text), Script::Normal); }

Document DocumentBuilder::take() {
    closeParagraph();
    while (tableDepth_ > 0) closeTable();
    return std::move(document_);
}

void DocumentBuilder::append(std::string_view text, Script script) {
    if (screenOnly_) return;
    if (inHead_) {
        document_.headTitle += text;
        return;
    }
    std::size_t at = 0;
    std::string* run = nullptr;
    while (at < text.size()) {
        if (isBlank(text[at])) {
            pendingBlank_ = true;
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !isBlank(text[end])) ++end;
        const std::string_view word = text.substr(at, end - at);
        if (!run) {
            appendWord(word, script, text.size() - at);
            // The text's other words are of the same look and link, on the same line: they go
            // straight into the run of the first, a blank between them.
            run = &openRuns_.back().text;
        } else {
            if (pendingBlank_) *run += ' ';
            pendingBlank_ = false;
            *run += word;
        }
        at = end;
    }
}

void DocumentBuilder::appendWord(std::string_view word, Script script, std::size_t room) {
    openParagraph();
    for (; pendingBreaks_ > 0; --pendingBreaks_) {
        openRuns_.emplace_back().lineBreak = true;
        lineHasText_ = false;
    }
    // A blank only between words: none at the start of a line.
    const bool blank = pendingBlank_ && lineHasText_;
    pendingBlank_ = false;
    lineHasText_ = true;
    // The word goes straight into the run of its look; a look is made only for a new run.
    std::vector<Run>& runs = openRuns_;
    if (!runs.empty() && !runs.back().lineBreak && hasCurrentLook(runs.back().look, script) &&
        runs.back().link == inline_.link) {
        std::string& text = runs.back().text;
        if (blank) text += ' ';
        text += word;
        return;
    }
    Run& run = runs.emplace_back();
    run.look = currentLook(script);
    run.link = inline_.link;
    run.text.reserve(std::max(word.size(), room) + (blank ? 1 : 0));
    if (blank) run.text += ' ';
    run.text += word;
}

void DocumentBuilder::lineBreak() {
    openParagraph();
    ++pendingBreaks_;
    pendingBlank_ = false;
}

Paragraph& DocumentBuilder::openParagraph() {
    if (paragraph_) return *paragraph_;
    Paragraph& paragraph = paragraph_.emplace();
    openRuns_.clear();
    const bool inCell = tableDepth_ >= 2;
    paragraph.look.role = inCell    ? ParagraphRole::TableCell
                          : inList_ ? ParagraphRole::ListItem
                                    : ParagraphRole::Body;
    paragraph.look.alignment = inCell && rowCentred_ ? Alignment::Centre : alignment_;
    if (tableDepth_ == 1) paragraph.look.background = background_;
    if (paragraph.look.role == ParagraphRole::ListItem) paragraph.list = lists_;
    pendingBreaks_ = 0;
    pendingBlank_ = false;
    lineHasText_ = false;
    return paragraph;
}

void DocumentBuilder::closeParagraph() {
    if (!paragraph_) return;
    Paragraph paragraph = std::move(*paragraph_);
    paragraph_.reset();
    const int breaks = pendingBreaks_;
    pendingBreaks_ = 0;
    pendingBlank_ = false;
    // A paragraph shows nothing without text or a line break; the last line break of a
    // paragraph ends its last line and adds no empty one.
    if (openRuns_.empty() && breaks == 0) return;
    for (int i = 1; i < breaks; ++i) openRuns_.emplace_back().lineBreak = true;
    // The runs were gathered in a vector of the builder's: the paragraph's is made as large
    // as they need at once.
    paragraph.runs.assign(std::make_move_iterator(openRuns_.begin()),
                          std::make_move_iterator(openRuns_.end()));
    openRuns_.clear();
    if (tableDepth_ >= 2 && table_) {
        if (table_->rows.empty()) table_->rows.emplace_back();
        std::vector<std::vector<Paragraph>>& cells = table_->rows.back().cells;
        if (cells.empty()) cells.emplace_back();
        cells.back().push_back(std::move(paragraph));
    } else {
        document_.body.emplace_back(std::move(paragraph));
    }
}

void DocumentBuilder::openTable() {
    closeParagraph();
    ++tableDepth_;
    // The outer table lays out the page; a table deeper than those inside it would stand in a
    // cell, which the report never needs: its cells' texts become paragraphs of that cell.
    if (tableDepth_ != 2) return;
    table_.emplace();
    rowOpen_ = rowCentred_ = false;
    beforeTable_ = std::move(inline_);
    inline_ = {};
}

void DocumentBuilder::closeTable() {
    closeParagraph();
    if (tableDepth_ == 2 && table_) {
        document_.body.emplace_back(std::move(*table_));
        table_.reset();
        rowOpen_ = rowCentred_ = false;
        inline_ = std::move(beforeTable_);
        beforeTable_ = {};
    }
    if (tableDepth_ > 0) --tableDepth_;
}

void DocumentBuilder::startRow(const Tag& tag) {
    closeParagraph();
    if (tableDepth_ == 1 && !tag.closing) {
        background_.clear();
        inline_ = {};
        alignment_ = Alignment::Start;
        inList_ = false;
    }
    if (tableDepth_ != 2 || !table_) return;
    if (tag.closing) {
        rowOpen_ = rowCentred_ = false;
        return;
    }
    rowCentred_ = alignmentOf(tag.text) == Alignment::Centre;
    table_->rows.push_back({rowCentred_, {}});
    rowOpen_ = true;
}

void DocumentBuilder::startCell(const Tag& tag) {
    closeParagraph();
    // Each cell starts with plain text: a browser carries no font, bold or list into a cell.
    inline_ = {};
    alignment_ = Alignment::Start;
    if (tableDepth_ == 1) {
        background_ = colourOf(attributeOf(tag.text, "bgcolor"));
        inList_ = false;
        return;
    }
    if (tableDepth_ != 2 || !table_) return;
    if (!rowOpen_) {
        table_->rows.push_back({false, {}});
        rowOpen_ = true;
        rowCentred_ = false;
    }
    table_->rows.back().cells.emplace_back();
}

bool DocumentBuilder::hasCurrentLook(const CharacterLook& look, Script script) const {
    static const CharacterLook kPlain;
    const CharacterLook& font = inline_.fonts.empty() ? kPlain : inline_.fonts.back();
    return look.bold == (inline_.bold > 0) && look.italic == (inline_.italic > 0) &&
           look.underline == (inline_.underline > 0) && look.script == script &&
           look.size == font.size && look.font == font.font && look.colour == font.colour;
}

CharacterLook DocumentBuilder::currentLook(Script script) const {
    CharacterLook look = inline_.fonts.empty() ? CharacterLook{} : inline_.fonts.back();
    look.bold = inline_.bold > 0;
    look.italic = inline_.italic > 0;
    look.underline = inline_.underline > 0;
    look.script = script;
    return look;
}

}  // namespace tarvesko::exports
