// SPDX-License-Identifier: MIT
#pragma once

// What the section writers are made of: statements of fixed text with values in their places,
// written to either kind of sink (report/report_sink.h). A section writer is a template over its
// sink; it names its fixed texts, and these helpers send them whole to the file's sink and in
// pieces to a ReportSink.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "calc/substance.h"
#include "report/fixed_text.h"
#include "report/report_sink.h"

namespace tarvesko::report {

// A text the user typed: escaped where markup or line structure could come of it.
struct Typed {
    std::string_view text;
};

// The values a statement can take: double (a number), std::optional<double> (a number or
// nothing), a text (std::string_view, std::string), an EncodedText and Typed.
struct PieceValue {
    enum class Kind { Nothing, Number, Text, Typed };
    Kind kind = Kind::Nothing;
    double number = 0;
    std::string_view text;
};

inline PieceValue pieceValue(double x) { return {PieceValue::Kind::Number, x, {}}; }
inline PieceValue pieceValue(std::optional<double> x) { return x ? pieceValue(*x) : PieceValue{}; }
inline PieceValue pieceValue(std::string_view text) { return {PieceValue::Kind::Text, 0, text}; }
inline PieceValue pieceValue(const EncodedText& text) { return pieceValue(text.utf8); }
inline PieceValue pieceValue(Typed typed) { return {PieceValue::Kind::Typed, 0, typed.text}; }

// Sends one fixed statement, its places filled with `values` in order, to `sink` in pieces.
void emitPieces(ReportSink& sink, std::string_view statement, std::span<const PieceValue> values);

// A fixed statement taken apart into its pieces once: a plant's writer sends each statement of
// the report for every source, and the statement need not be read again each time. It refers to
// the statement's text, which must outlive it (the fixed texts are constants).
class StatementPieces {
  public:
    explicit StatementPieces(std::string_view statement);
    ~StatementPieces();
    StatementPieces(const StatementPieces&) = delete;
    StatementPieces& operator=(const StatementPieces&) = delete;

    // The same pieces emitPieces sends of the statement with these values.
    void emit(ReportSink& sink, std::span<const PieceValue> values) const;

    struct Piece;  // one of them, as the statement was read

  private:
    std::vector<Piece> pieces_;
};

template <const std::string_view& kText>
const StatementPieces& statementPieces() {
    static const StatementPieces pieces(kText);
    return pieces;
}

template <const auto& kTexts>
const std::vector<std::unique_ptr<StatementPieces>>& blockPieces() {
    static const std::vector<std::unique_ptr<StatementPieces>> block = [] {
        std::vector<std::unique_ptr<StatementPieces>> pieces;
        for (std::string_view statement : FixedBlock<kTexts>::statements())
            pieces.push_back(std::make_unique<StatementPieces>(statement));
        return pieces;
    }();
    return block;
}

template <class Out>
inline constexpr bool kReadsPieces = std::is_base_of_v<ReportSink, Out>;

class Windows1251Html;

// The report file's sink and, beside it, sinks that read the same report in pieces: the sections
// run once for the file and for the documents that hold the same report (a plant's document holds
// each source's), and each sink is given what it would be given alone.
struct FileAndPieces {
    Windows1251Html& file;
    std::span<ReportSink* const> readers;
};

template <class Out>
inline constexpr bool kFeedsBoth = std::is_same_v<Out, FileAndPieces>;

// One statement from a fixed text in which each kSlot stands for the next of `values`, then the
// line end. Values are put in as they are: a slot inside a value stays text.
template <const std::string_view& kText, class Out, class... Values>
void fill(Out& out, const Values&... values) {
    if constexpr (kFeedsBoth<Out>) {
        fill<kText>(out.file, values...);
        for (ReportSink* reader : out.readers) fill<kText>(*reader, values...);
    } else if constexpr (kReadsPieces<Out>) {
        const PieceValue pieces[] = {pieceValue(values)..., PieceValue{}};
        statementPieces<kText>().emit(out, std::span(pieces, sizeof...(Values)));
        out.lineEnd();
    } else {
        constexpr auto& compiled = kStatement<kText>;
        static_assert(compiled.kSlots == sizeof...(Values), "one value for each place");
        std::size_t i = 0;
        ((out.fileBytes(compiled.segment(i++)), out.value(values)), ...);
        out.fileBytes(compiled.segment(i));
    }
}

// The same without the line end: the next statement continues the same line.
template <const std::string_view& kText, class Out>
void open(Out& out) {
    if constexpr (kFeedsBoth<Out>) {
        open<kText>(out.file);
        for (ReportSink* reader : out.readers) open<kText>(*reader);
    } else if constexpr (kReadsPieces<Out>) {
        statementPieces<kText>().emit(out, {});
    } else {
        static_assert(kOpenStatement<kText>.kSlots == 0);
        out.fileBytes(kOpenStatement<kText>.segment(0));
    }
}

// Fixed statements without values, one after the other.
template <const auto& kTexts, class Out>
void statements(Out& out) {
    if constexpr (kFeedsBoth<Out>) {
        statements<kTexts>(out.file);
        for (ReportSink* reader : out.readers) statements<kTexts>(*reader);
    } else if constexpr (kReadsPieces<Out>) {
        for (const std::unique_ptr<StatementPieces>& statement : blockPieces<kTexts>()) {
            statement->emit(out, {});
            out.lineEnd();
        }
    } else {
        out.fileBytes(FixedBlock<kTexts>::windows1251());
    }
}

// The start or end of a block the report window alone shows (ReportSink::screenOnly); the file
// holds it as any other statements.
template <class Out>
void screenOnly(Out& out, bool begins) {
    if constexpr (kFeedsBoth<Out>)
        for (ReportSink* reader : out.readers) reader->screenOnly(begins);
    else if constexpr (kReadsPieces<Out>)
        out.screenOnly(begins);
}

// The substances' codes and table names, encoded once by the compiler.
namespace detail {
template <std::string_view SubstanceFacts::*kField>
inline constexpr auto kSubstanceTexts = [] {
    std::array<std::string_view, kSubstances.size()> texts{};
    for (std::size_t i = 0; i < kSubstances.size(); ++i) texts[i] = kSubstances[i].*kField;
    return texts;
}();
}  // namespace detail

inline EncodedText codeText(Substance s) {
    return kEncodedList<detail::kSubstanceTexts<&SubstanceFacts::code>,
                        kNoSeparator>[static_cast<std::size_t>(s)];
}
inline EncodedText tableNameText(Substance s) {
    return kEncodedList<detail::kSubstanceTexts<&SubstanceFacts::tableName>,
                        kNoSeparator>[static_cast<std::size_t>(s)];
}

}  // namespace tarvesko::report
