// SPDX-License-Identifier: MIT
#include "report/report_sink.h"

#include <cassert>
#include <string>

#include "report/report_pieces.h"
#include "report/report_sections.h"

namespace tarvesko::report {
namespace {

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
    // A tag with a value inside it is put together here; the others are passed as they stand.
    std::string tag;
    std::size_t textStart = 0, pos = 0;
    const auto flushText = [&] {
        if (pos > textStart) sink.text(s.substr(textStart, pos - textStart));
    };
    while (pos < s.size()) {
        // Only a place for a value or a markup character ends a run of text.
        pos = s.find_first_of("{<", pos);
        if (pos == std::string_view::npos) {
            pos = s.size();
            break;
        }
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
            // One tag, to its '>' or to the end of the statement.
            const std::size_t close = rest.find('>');
            const std::size_t length = close == std::string_view::npos ? rest.size() : close + 1;
            const std::string_view whole = rest.substr(0, length);
            if (whole.find(kSlot) == std::string_view::npos) {
                sink.tag(tagOf(whole));
            } else {
                // A value inside the tag (a link's target) is text of the tag.
                tag.clear();
                std::string_view left = whole;
                for (std::size_t at = left.find(kSlot); at != std::string_view::npos;
                     at = left.find(kSlot)) {
                    const PieceValue& v = takeValue();
                    assert(v.kind != PieceValue::Kind::Number &&
                           v.kind != PieceValue::Kind::Typed &&
                           "only a plain text stands inside a tag");
                    tag.append(left.substr(0, at)).append(v.text);
                    left.remove_prefix(at + kSlot.size());
                }
                tag.append(left);
                sink.tag(tagOf(tag));
            }
            pos += length;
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
