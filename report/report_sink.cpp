// SPDX-License-Identifier: MIT
#include "report/report_sink.h"

#include <cassert>
#include <string>

#include "report/report_pieces.h"
#include "report/report_sections.h"

namespace tarvesko::report {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

Tag tagOf(std::string_view text) {
    std::string_view name = text.substr(1);
    const bool closing = name.starts_with('/');
    if (closing) name.remove_prefix(1);
    std::size_t length = 0;
    while (length < name.size() && name[length] != ' ' && name[length] != '>') ++length;
    name = name.substr(0, length);
    struct Name {
        std::string_view name;
        TagKind kind;
    };
    static constexpr Name kNames[] = {
        {"table", TagKind::Table},   {"tr", TagKind::Row},        {"td", TagKind::Cell},
        {"p", TagKind::Paragraph},   {"br", TagKind::LineBreak},  {"ul", TagKind::List},
        {"li", TagKind::ListItem},   {"b", TagKind::Bold},        {"i", TagKind::Italic},
        {"u", TagKind::Underline},   {"font", TagKind::Font},     {"a", TagKind::Link},
        {"html", TagKind::Document}, {"head", TagKind::Document}, {"title", TagKind::Document},
        {"body", TagKind::Document},
    };
    for (const Name& n : kNames)
        if (sameName(name, n.name)) return {n.kind, closing, text};
    return {TagKind::Other, closing, text};
}

// "<sub>t</sub>" and the like at the start of `s`, with t free of markup and of places for
// values; its length, or 0.
std::size_t scriptAt(std::string_view s, std::string_view open, std::string_view close,
                     std::string_view& content) {
    if (!s.starts_with(open)) return 0;
    const std::size_t end = s.find(close, open.size());
    if (end == std::string_view::npos) return 0;
    content = s.substr(open.size(), end - open.size());
    if (content.find('<') != std::string_view::npos ||
        content.find(kSlot) != std::string_view::npos)
        return 0;
    return end + close.size();
}

}  // namespace

void emitPieces(ReportSink& sink, std::string_view s, std::span<const PieceValue> values) {
    std::size_t next = 0;
    const auto takeValue = [&]() -> const PieceValue& {
        assert(next < values.size() && "more places than values");
        return values[next++];
    };
    std::size_t textStart = 0, pos = 0;
    const auto flushText = [&] {
        if (pos > textStart) sink.text(s.substr(textStart, pos - textStart));
    };
    while (pos < s.size()) {
        if (s.substr(pos).starts_with(kSlot)) {
            flushText();
            const PieceValue& v = takeValue();
            if (v.kind == PieceValue::Kind::Number) sink.number(v.number);
            if (v.kind == PieceValue::Kind::Text && !v.text.empty()) sink.text(v.text);
            if (v.kind == PieceValue::Kind::Typed && !v.text.empty()) sink.typed(v.text);
            textStart = pos += kSlot.size();
            continue;
        }
        if (s[pos] != '<') {
            ++pos;
            continue;
        }
        flushText();
        const std::string_view rest = s.substr(pos);
        std::string_view content;
        if (rest.starts_with(kSymbolDelta)) {
            sink.delta();
            pos += kSymbolDelta.size();
        } else if (const std::size_t sub = scriptAt(rest, "<sub>", "</sub>", content)) {
            sink.subscript(content);
            pos += sub;
        } else if (const std::size_t sup = scriptAt(rest, "<sup>", "</sup>", content)) {
            sink.superscript(content);
            pos += sup;
        } else {
            // One tag; a value inside it (a link's target) is text of the tag.
            std::string tag;
            while (pos < s.size() && s[pos] != '>') {
                if (s.substr(pos).starts_with(kSlot)) {
                    const PieceValue& v = takeValue();
                    assert(v.kind != PieceValue::Kind::Number &&
                           v.kind != PieceValue::Kind::Typed &&
                           "only a plain text stands inside a tag");
                    tag += v.text;
                    pos += kSlot.size();
                } else {
                    tag += s[pos++];
                }
            }
            if (pos < s.size()) tag += s[pos++];
            sink.tag(tagOf(tag));
        }
        textStart = pos;
    }
    flushText();
    assert(next == values.size() && "fewer places than values");
}

void writeReportPieces(ReportSink& sink, const ReportValues& values, const ReportFooter& footer) {
    writeHeading(sink, values);
    writeCalculations(sink, values);
    writeSummary(sink, values);
    writeFooter(sink, footer);
}

}  // namespace tarvesko::report
