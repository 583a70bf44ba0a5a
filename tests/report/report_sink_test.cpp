// SPDX-License-Identifier: MIT
#include "report/report_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/numbers.h"
#include "report/report_pieces.h"
#include "report_fixture.h"

namespace tarvesko {
namespace {

using report::Tag;
using report::TagKind;
using testsupport::inputFor;
using testsupport::kFooter;

// What a renderer of another format gets from the sections.
struct Pieces final : report::ReportSink {
    struct Piece {
        char kind;  // t(ext) g(tag) _ ^ d(elta) n(umber) y(typed) l(ine end)
        std::string text;
        double number = 0;
        TagKind tagKind = TagKind::Other;
        bool closing = false;
    };
    std::vector<Piece> pieces;

    void text(std::string_view t) override { pieces.push_back({'t', std::string(t)}); }
    void tag(const Tag& t) override {
        pieces.push_back({'g', std::string(t.text), 0, t.kind, t.closing});
    }
    void subscript(std::string_view t) override { pieces.push_back({'_', std::string(t)}); }
    void superscript(std::string_view t) override { pieces.push_back({'^', std::string(t)}); }
    void delta() override { pieces.push_back({'d', {}}); }
    void number(double x) override { pieces.push_back({'n', {}, x}); }
    void typed(std::string_view t) override { pieces.push_back({'y', std::string(t)}); }
    void lineEnd() override { pieces.push_back({'l', {}}); }

    int count(char kind, std::string_view text = {}) const {
        int n = 0;
        for (const Piece& p : pieces) n += p.kind == kind && (text.empty() || p.text == text);
        return n;
    }
    int tags(TagKind kind, bool closing) const {
        int n = 0;
        for (const Piece& p : pieces)
            n += p.kind == 'g' && p.tagKind == kind && p.closing == closing;
        return n;
    }
    bool hasNumber(std::string_view shown) const {
        for (const Piece& p : pieces)
            if (p.kind == 'n' && formatNumber(p.number, '.') == shown) return true;
        return false;
    }
};

Pieces piecesOf(const CalculationInput& input) {
    Pieces sink;
    RunSetup setup;
    setup.reportPath = "report.htm";
    setup.writeReport = [&sink](const std::string&, const RunOutcome& run) {
        report::writeReportPieces(sink, run.values(), kFooter);
        return true;
    };
    testsupport::RecordingWindow window;
    runCalculation(input, window, setup);
    return sink;
}

TEST(ReportPieces, TablesRowsAndCellsOfTheReport) {
    const Pieces p = piecesOf(inputFor("МС-17", "Пневматический"));
    // The outer table, the composition and the summary.
    EXPECT_EQ(p.tags(TagKind::Table, false), 3);
    EXPECT_EQ(p.tags(TagKind::Table, true), 3);
    // Outer rows: composition, calculations, version, notes, links; a header row in each table;
    // xylene in the composition; aerosol and xylene in the summary.
    EXPECT_EQ(p.tags(TagKind::Row, false), 5 + 2 + 1 + 2);
    EXPECT_EQ(p.tags(TagKind::Cell, false), 1 + 5 + 3 + 3 + 4 + 4 * 2);
    EXPECT_GT(p.tags(TagKind::Paragraph, false), 20);
    EXPECT_GT(p.tags(TagKind::LineBreak, false), 20);
}

TEST(ReportPieces, FormattingAndTheGreekLetterArePiecesOfTheirOwn) {
    const Pieces p = piecesOf(inputFor("МС-17", "Пневматический"));
    EXPECT_EQ(p.count('t', "d"), 0);  // δ never comes as the letter d of the Symbol font
    // The composition's column, the aerosol's formula and legend, the substances' formulas and
    // legend.
    EXPECT_EQ(p.count('d'), 1 + 2 + 4 + 3);
    EXPECT_GT(p.count('_', "p"), 0);   // f_p, δ'p
    EXPECT_GT(p.count('^', "-9"), 0);  // 10^-9
    EXPECT_GT(p.count('^', "6"), 0);   // 10^6
    for (const Pieces::Piece& piece : p.pieces)
        if (piece.kind == 't') {
            EXPECT_EQ(piece.text.find('<'), std::string::npos) << piece.text;
            EXPECT_EQ(piece.text.find('>'), std::string::npos) << piece.text;
        }
}

TEST(ReportPieces, NumbersTypedTextsAndValuesAsTheyAre) {
    CalculationInput input = inputFor("МС-17", "Пневматический");
    input.sourceNumber = "<b>№ 5 & 6</b>\r\n\xFF{}";
    const Pieces p = piecesOf(input);
    EXPECT_EQ(p.count('y', input.sourceNumber), 1);
    EXPECT_EQ(p.count('y', "Пневматический"), 1);
    EXPECT_EQ(p.count('y', "МС-17"), 1);
    EXPECT_EQ(p.count('y'), 3);
    for (const char* shown : {"0.141", "0.06063", "0.0233912", "0.2679", "0.03875868", "14400"})
        EXPECT_TRUE(p.hasNumber(shown)) << shown;
    // The days as the run normalised them: input summary, aerosol, xylene's painting and drying.
    EXPECT_EQ(p.count('t', "180"), 4);
    // Composition, gross heading, maximum heading, summary.
    EXPECT_EQ(p.count('t', "Ксилол"), 4);
    EXPECT_EQ(p.count('t', kFooter.versionLine), 1);
    int links = 0;
    for (const Pieces::Piece& piece : p.pieces)
        if (piece.kind == 'g' && piece.tagKind == TagKind::Link && !piece.closing) {
            ++links;
            EXPECT_TRUE(piece.text.find(kFooter.siteAddress) != std::string::npos ||
                        piece.text.find("mailto:" + kFooter.contactEmail + "?") !=
                            std::string::npos)
                << piece.text;
        }
    EXPECT_EQ(links, 2);
}

TEST(ReportPieces, OneStatementContinuesTheLineAndOneIsEmpty) {
    const Pieces p = piecesOf(inputFor("НЦ-0135", "Пневматический"));
    ASSERT_GT(p.pieces.size(), 20u);
    // "<TT>" then the body start tag in the same line, then an empty line.
    std::size_t i = 0;
    while (p.pieces[i].text != "<TT>") ++i;
    EXPECT_EQ(p.pieces[i + 1].kind, 'g');
    EXPECT_EQ(p.pieces[i + 1].tagKind, TagKind::Document);
    EXPECT_EQ(p.pieces[i + 2].kind, 'l');
    EXPECT_EQ(p.pieces[i + 3].kind, 'l');
    EXPECT_EQ(p.pieces.back().kind, 'l');
}

// A statement read once and sent again gives the pieces it gives read each time: values in text,
// in tags and at the ends, the Greek letter, scripts, a tag left open, braces that are no place.
TEST(ReportPieces, AStatementReadOnceGivesThePiecesItGivesReadEachTime) {
    using report::pieceValue;
    using report::PieceValue;
    const struct {
        std::string_view statement;
        std::vector<PieceValue> values;
    } cases[] = {
        {"", {}},
        {"plain text {not a place", {}},
        {"{}", {pieceValue(1.5)}},
        {"<P align=LEFT>M<sub>(окр.)</sub> = {} х {} = {} т/год<br>",
         {pieceValue(0.25), pieceValue(std::optional<double>()),
          pieceValue(std::string_view("x"))}},
        {"<FONT face=Symbol size=4>d</FONT><sub>a</sub> x 10<sup>-5</sup><sub><b>no</b></sub>", {}},
        {"<a href=\"mailto:{}\">{}</a>{}",
         {pieceValue(std::string_view("a@b")), pieceValue(report::Typed{"<&>"}),
          pieceValue(report::Typed{""})}},
        {"<TR><TD bgcolor=\"#00FFFF\"", {}},
    };
    const auto same = [](const Pieces& a, const Pieces& b) {
        if (a.pieces.size() != b.pieces.size()) return false;
        for (std::size_t i = 0; i < a.pieces.size(); ++i) {
            const Pieces::Piece &x = a.pieces[i], &y = b.pieces[i];
            if (x.kind != y.kind || x.text != y.text || x.number != y.number ||
                x.tagKind != y.tagKind || x.closing != y.closing)
                return false;
        }
        return true;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        Pieces each, once;
        report::emitPieces(each, c.statement, c.values);
        const report::StatementPieces read(c.statement);
        read.emit(once, c.values);
        EXPECT_TRUE(same(each, once));
        // Sent again, the same.
        Pieces again;
        read.emit(again, c.values);
        EXPECT_TRUE(same(each, again));
    }
}

}  // namespace
}  // namespace tarvesko
