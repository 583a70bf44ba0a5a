// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/document_model.h"
#include "report/report_sink.h"

namespace tarvesko::exports {

// Builds the document of a report from the pieces its section code emits, reading the report's
// markup the way a browser shows it:
// - the outer table only lays the page out (it has no border): its cells become the document's
//   body one after the other, a cell's background going to its paragraphs;
// - the tables inside it (composition, summary) become tables, a row whose cells are centred
//   counting as a header row;
// - paragraphs, line breaks and bulleted lists become the same; bold, italic, underline, the
//   font's face, size and colour, links, sub- and superscripts become the look of the runs;
//   each table cell starts with plain text, as the report's tables do in a browser;
// - blanks collapse as a browser collapses them, and a line break at the end of a paragraph adds
//   no empty line;
// - δ is the Greek letter, numbers are written as the report writes them, and a typed text is
//   only ever text;
// - what the report window alone shows (ReportSink::screenOnly) is left out: the document is
//   for paper.
class DocumentBuilder final : public report::ReportSink {
  public:
    explicit DocumentBuilder(char decimalSeparator) : separator_(decimalSeparator) {}

    void text(std::string_view text) override { append(text, Script::Normal); }
    void tag(const report::Tag& tag) override;
    void subscript(std::string_view text) override { append(text, Script::Sub); }
    void superscript(std::string_view text) override { append(text, Script::Super); }
    void delta() override;
    void number(double value) override;
    void typed(std::string_view text) override;
    void lineEnd() override {}
    void screenOnly(bool begins) override { screenOnly_ = begins; }

    // The document, everything still open closed.
    Document take();

  private:
    // Bold, italic and underline are counted, so that tags closed out of order still balance.
    struct InlineState {
        int bold = 0, italic = 0, underline = 0;
        std::vector<CharacterLook> fonts;  // the fonts opened, innermost last
        std::string link;
    };

    void append(std::string_view text, Script script);
    // `room`: the bytes of the text the word begins, which a new run makes room for.
    void appendWord(std::string_view word, Script script, std::size_t room = 0);
    void lineBreak();
    Paragraph& openParagraph();
    void closeParagraph();
    void openTable();
    void closeTable();
    void startCell(const report::Tag& tag);
    void startRow(const report::Tag& tag);
    CharacterLook currentLook(Script script) const;
    // Whether `look` is what currentLook(script) gives, without making one.
    bool hasCurrentLook(const CharacterLook& look, Script script) const;

    char separator_;
    Document document_;
    int tableDepth_ = 0;
    std::optional<Table> table_;  // the table inside the outer one being built
    bool rowOpen_ = false;
    bool rowCentred_ = false;
    std::optional<Paragraph> paragraph_;
    // The open paragraph's runs, until it closes: a vector kept from one paragraph to the next.
    std::vector<Run> openRuns_;
    int pendingBreaks_ = 0;
    bool pendingBlank_ = false;
    bool lineHasText_ = false;
    InlineState inline_;
    InlineState beforeTable_;
    Alignment alignment_ = Alignment::Start;
    std::string background_;
    int lists_ = 0;
    bool inList_ = false;
    bool inHead_ = false;
    bool screenOnly_ = false;
};

}  // namespace tarvesko::exports
