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
    // On success `content` is the text between the two marks and the result covers both marks:
    // "<sub>p</sub>" has its closing mark at 6, so the length is 6 + 6 = 12. After a return of 0,
    // `content` may still have been changed, so it counts only with a nonzero length.
    if (!s.starts_with(open)) return 0;
    const std::size_t end = s.find(close, open.size());
    if (end == std::string_view::npos) return 0;
    content = s.substr(open.size(), end - open.size());
    // With a tag or a place inside, the marks can't go out as one piece. The 0 makes walkStatement
    // send "<sub>" as an ordinary tag and then walk what follows it piece by piece.
    if (content.find('<') != std::string_view::npos ||
        content.find(kSlot) != std::string_view::npos)
        return 0;
    return end + close.size();
}

// The pieces of statement `s` in order, to `visit`: text(t), value() for each place, delta(),
// subscript(t), superscript(t), tag(whole) for a tag without a place in it, and
// tagWithValues(whole) for one with places.
template <class Visit>
void walkStatement(std::string_view s, Visit& visit) {
    // The characters from textStart up to pos are text already read but not yet sent.
    std::size_t textStart = 0, pos = 0;
    const auto flushText = [&] {
        if (pos > textStart) visit.text(s.substr(textStart, pos - textStart));
    };
    while (pos < s.size()) {
        // Only a place for a value or a markup character ends a run of text.
        pos = s.find_first_of("{<", pos);
        if (pos == std::string_view::npos) {
            pos = s.size();
            break;
        }
        // "<TD>{}" gives tag("<TD>") and then value(). The pending text has to go out first, or it
        // would land behind the value.
        if (s.substr(pos).starts_with(kSlot)) {
            flushText();
            visit.value();
            textStart = pos += kSlot.size();
            continue;
        }
        // A "{" that opens no place stays in the run: textStart keeps its position, and the step
        // of one stops the search from finding the same character again.
        if (s[pos] != '<') {
            ++pos;
            continue;
        }
        flushText();
        const std::string_view rest = s.substr(pos);
        std::string_view content;
        // This test must come before the general tag, which would split the letter into a FONT
        // tag, the text "d" and a closing tag.
        if (rest.starts_with(kSymbolDelta)) {
            visit.delta();
            pos += kSymbolDelta.size();
        } else if (const std::size_t sub = scriptAt(rest, "<sub>", "</sub>", content)) {
            visit.subscript(content);
            pos += sub;
        } else if (const std::size_t sup = scriptAt(rest, "<sup>", "</sup>", content)) {
            visit.superscript(content);
            pos += sup;
        } else {
            // One tag, to its '>' or to the end of the statement.
            const std::size_t close = rest.find('>');
            const std::size_t length = close == std::string_view::npos ? rest.size() : close + 1;
            const std::string_view whole = rest.substr(0, length);
            // The tag's text is not final while a place in it is empty, so such a tag is passed on
            // unparsed and tagOf waits for the values.
            if (whole.find(kSlot) == std::string_view::npos)
                visit.tag(whole);
            else
                visit.tagWithValues(whole);
            pos += length;
        }
        textStart = pos;
    }
    flushText();
}

// Sends the pieces to the sink, taking the values in order.
class Emitter {
  public:
    Emitter(ReportSink& sink, std::span<const PieceValue> values) : sink_(sink), values_(values) {}
    // Runs when the statement is finished, so a value left over shows up in builds with asserts.
    ~Emitter() { assert(next_ == values_.size() && "fewer places than values"); }

    void text(std::string_view t) { sink_.text(t); }
    // A Nothing value or an empty text makes no call to the sink but still uses up its place, so
    // the values after it stay aligned.
    void value() {
        const PieceValue& v = take();
        if (v.kind == PieceValue::Kind::Number) sink_.number(v.number);
        if (v.kind == PieceValue::Kind::Text && !v.text.empty()) sink_.text(v.text);
        if (v.kind == PieceValue::Kind::Typed && !v.text.empty()) sink_.typed(v.text);
    }
    void delta() { sink_.delta(); }
    void subscript(std::string_view t) { sink_.subscript(t); }
    void superscript(std::string_view t) { sink_.superscript(t); }
    void tag(std::string_view whole) { sink_.tag(tagOf(whole)); }
    void tag(const Tag& tag) { sink_.tag(tag); }
    // A value inside the tag (a link's target) is text of the tag.
    void tagWithValues(std::string_view whole) {
        tag_.clear();
        std::string_view left = whole;
        for (std::size_t at = left.find(kSlot); at != std::string_view::npos;
             at = left.find(kSlot)) {
            const PieceValue& v = take();
            assert(v.kind != PieceValue::Kind::Number && v.kind != PieceValue::Kind::Typed &&
                   "only a plain text stands inside a tag");
            // For <a href="{}" target="_self"> the place is at 9: the first 9 characters and the
            // value are appended, then 11 are dropped from `left`. Only `left` is searched, so a
            // slot inside a value is never filled.
            tag_.append(left.substr(0, at)).append(v.text);
            left.remove_prefix(at + kSlot.size());
        }
        tag_.append(left);
        sink_.tag(tagOf(tag_));
    }

  private:
    const PieceValue& take() {
        assert(next_ < values_.size() && "more places than values");
        return values_[next_++];
    }

    ReportSink& sink_;
    std::span<const PieceValue> values_;
    std::size_t next_ = 0;
    std::string tag_;
};

}  // namespace

void emitPieces(ReportSink& sink, std::string_view s, std::span<const PieceValue> values) {
    Emitter emitter(sink, values);
    walkStatement(s, emitter);
}

// `text` points into the statement and is empty for Value and Delta; `tag` is filled only for
// Kind::Tag.
struct StatementPieces::Piece {
    enum class Kind { Text, Value, Delta, Subscript, Superscript, Tag, TagWithValues };
    Kind kind;
    std::string_view text;
    Tag tag{};
};

namespace {

// Keeps the pieces of a statement as they are walked.
struct Recorder {
    using Piece = StatementPieces::Piece;
    std::vector<Piece>& pieces;
    void text(std::string_view t) { pieces.push_back({Piece::Kind::Text, t}); }
    void value() { pieces.push_back({Piece::Kind::Value, {}}); }
    void delta() { pieces.push_back({Piece::Kind::Delta, {}}); }
    void subscript(std::string_view t) { pieces.push_back({Piece::Kind::Subscript, t}); }
    void superscript(std::string_view t) { pieces.push_back({Piece::Kind::Superscript, t}); }
    // tagOf runs here once, so emit can hand over the finished Tag each time.
    void tag(std::string_view whole) { pieces.push_back({Piece::Kind::Tag, whole, tagOf(whole)}); }
    void tagWithValues(std::string_view whole) {
        pieces.push_back({Piece::Kind::TagWithValues, whole});
    }
};

}  // namespace

StatementPieces::StatementPieces(std::string_view statement) {
    Recorder recorder{pieces_};
    walkStatement(statement, recorder);
}

// Defined here because destroying the vector needs the complete Piece, which the header only
// declares.
StatementPieces::~StatementPieces() = default;

void StatementPieces::emit(ReportSink& sink, std::span<const PieceValue> values) const {
    // The position among the values lives in this Emitter, not in the object, so the same pieces
    // can be emitted again with other values or to another sink.
    Emitter emitter(sink, values);
    // The cases mirror the calls of walkStatement; a new kind of piece needs one here, in Recorder
    // and in Emitter.
    for (const Piece& piece : pieces_) {
        switch (piece.kind) {
            case Piece::Kind::Text:
                emitter.text(piece.text);
                break;
            case Piece::Kind::Value:
                emitter.value();
                break;
            case Piece::Kind::Delta:
                emitter.delta();
                break;
            case Piece::Kind::Subscript:
                emitter.subscript(piece.text);
                break;
            case Piece::Kind::Superscript:
                emitter.superscript(piece.text);
                break;
            case Piece::Kind::Tag:
                emitter.tag(piece.tag);
                break;
            case Piece::Kind::TagWithValues:
                emitter.tagWithValues(piece.text);
                break;
        }
    }
}

// The same section writers in the same order as renderReport, compiled here for ReportSink. The
// order matters: the footer starts with a table row and closes the table and the document.
void writeReportPieces(ReportSink& sink, const ReportValues& values, const ReportFooter& footer) {
    writeHeading(sink, values);
    writeCalculations(sink, values);
    writeSummary(sink, values);
    writeFooter(sink, footer);
}

}  // namespace tarvesko::report
