// SPDX-License-Identifier: MIT
#pragma once

// Where the section writers send the report. They emit the report as pieces, top to bottom, in
// one pass; a sink turns the pieces into a document. Two sinks read the same section code:
//
// - the report file's own (report/windows1251_html.h): it takes each fixed text as the file's
//   bytes, which the compiler encoded, and writes numbers and typed texts into the one buffer of
//   the file; it is what renderReport uses, and it is a template argument of the sections, so
//   nothing is called through a table of functions;
// - any other sink, through the interface ReportSink below, which receives the fixed texts taken
//   apart into their pieces: a sink that lays out a document of another format (an OpenDocument
//   text, say) builds paragraphs, tables, subscripts and the Greek letter from them.
//
// The contract of a ReportSink: calls come in document order, and for each statement of the
// report its pieces, then lineEnd(). Exactly one statement, the one that opens the typewriter
// font before the body start tag, ends without lineEnd(), so that the next statement goes on in
// the same line of the file; one statement has no pieces at all and gives an empty line.
//
// - text(t): characters of the report itself, no markup in them: the fixed words, the names of
//   substances and kinds, the normalised input numbers as the run wrote them (workingDays "365"
//   and the like), the footer's settings. Written as they are.
// - tag(t): one markup tag as the file holds it (t.text, attributes and odd spelling included),
//   with t.kind telling what it is: the report's tables, their rows and cells, paragraphs, line
//   breaks, lists, bold, italic, underline, fonts, links. A value that stands inside a tag (the
//   footer's link targets) is already in t.text.
// - subscript(t), superscript(t): a text set lower or higher, such as the p of f_p. In the file:
//   "<sub>t</sub>", "<sup>t</sup>".
// - delta(): the Greek small letter delta. The file writes it as "d" in the Symbol font
//   (kSymbolDelta), so it reads as δ only where that font maps d so.
// - number(x): a number of the run; the file shows formatNumber(x, decimalSeparator) with the
//   separator of the ReportValues. A sink may show the number its own way.
// - typed(t): a text the user typed (the source number, the brand, the method, the origin of a
//   composition the user entered), UTF-8 but not necessarily valid; it may hold anything, markup
//   characters and line breaks included, and must not become markup or structure of the
//   document. The file escapes &, <, > and control characters as character references.
// - lineEnd(): the end of a statement; in the file CR LF. It is no paragraph: paragraphs and line
//   breaks of the document are tags.
// - screenOnly(true), screenOnly(false): the statements between them are for the report window
//   alone: the hint on its context menu and the links to the author's site and mail, which mean
//   nothing on paper. The file holds them as any other; a sink that lays out a document to be
//   printed or sent leaves them out. They come between statements, never inside one, and the
//   block they mark holds whole rows of the report's outer table, up to its end.
//
// All texts are UTF-8 and live only for the call.

#include <string_view>

#include "calc/calculation_run.h"
#include "report/markup_tag.h"
#include "report/report_writer.h"

namespace tarvesko::report {

// How the file writes δ.
inline constexpr std::string_view kSymbolDelta = "<FONT face=Symbol size=4>d</FONT>";

class ReportSink {
  public:
    virtual ~ReportSink() = default;
    virtual void text(std::string_view text) = 0;
    virtual void tag(const Tag& tag) = 0;
    virtual void subscript(std::string_view text) = 0;
    virtual void superscript(std::string_view text) = 0;
    virtual void delta() = 0;
    virtual void number(double value) = 0;
    virtual void typed(std::string_view text) = 0;
    virtual void lineEnd() = 0;
    // The file's own pieces are the same either way: a sink that rebuilds the file ignores this.
    virtual void screenOnly(bool begins) { static_cast<void>(begins); }
};

// The background of the cell that opens the block of screenOnly: the report writes it there
// alone, so that the report window knows the block when it prints.
inline constexpr std::string_view kScreenOnlyBackground = "#00FFFF";

// The whole report, in the order of the file, to `sink`.
void writeReportPieces(ReportSink& sink, const ReportValues& values, const ReportFooter& footer);

}  // namespace tarvesko::report
