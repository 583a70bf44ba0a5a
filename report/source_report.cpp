// SPDX-License-Identifier: MIT
// A source's report: each use as the main window reports it, then the source's totals, then the
// footer once.
#include "report/source_report.h"

#include <string>
#include <vector>

#include "files/file_replace.h"
#include "report/report_pieces.h"
#include "report/report_sections.h"
#include "report/summary_table.h"

namespace tarvesko {
namespace {

using report::fill;
using report::statements;
using report::Typed;

// The source report's own fixed texts, one statement each, in the order it prints them; kSlot
// marks where a value goes. The tags follow the report's sections, whose texts it shares.
namespace text {

// Each part after the first begins a row of the report's outer table, as the sections do.
constexpr std::string_view kPartStart[] = {
    "<TR><TD>",
    "<P align=center><font face=\"Times New Roman\" size=\"4\">",
};
// The use's place among the source's uses: its number, their count.
constexpr std::string_view kUseNumber = "<P align=center><b><u>Материал {} из {}</u></b></P>";
// The use's own summary table: the source's totals come at the end.
constexpr std::string_view kUseSummaryHeading = "Итого по материалу";
// A use with an input error shows its messages instead of its calculations, in a part of its own.
constexpr std::string_view kUseLeftOut =
    "<P align=LEFT><b>Расчет по материалу не выполнен: ошибка в исходных данных.<br>Материал не учтен в итогах по источнику.</b></P>";
constexpr std::string_view kListStart = "<ul>";
constexpr std::string_view kListItem = "<li>{}";
constexpr std::string_view kListEnd = "</ul>";

// The totals: the source's number (the heading's line), its name and workshop when they are given.
constexpr std::string_view kSourceName = "<P align=center>Наименование источника - {}</P>";
constexpr std::string_view kWorkshop = "<P align=center>Цех (участок) - {}</P>";
// The count of uses, the count of those in the totals.
constexpr std::string_view kCounted =
    "<P align=LEFT>Материалов на источнике - {}, учтено в итогах - {}.<br>";
constexpr std::string_view kGrossRule = "Валовые выбросы по материалам суммируются.<br>";
constexpr std::string_view kSimultaneousRule =
    "Материалы используются одновременно: максимально разовые выбросы по материалам суммируются.</P>";
constexpr std::string_view kSeparateRule =
    "Материалы используются не одновременно: принят наибольший из максимально разовых выбросов по материалам.</P>";
constexpr std::string_view kLeftOutHeading =
    "<P align=LEFT>Не учтены в итогах из-за ошибок в исходных данных:";
// Its number, the count of uses, the brand.
constexpr std::string_view kLeftOutUse = "<li>материал {} из {}, марка {}";
constexpr std::string_view kLeftOutUseWithoutBrand = "<li>материал {} из {}, марка не выбрана";

}  // namespace text

// What a report of several uses takes beyond the typed texts: a use's report is at most 16 kB.
constexpr std::size_t kUseBytes = 16 * 1024;
constexpr std::size_t kTotalsBytes = 8 * 1024;

std::size_t expectedBytes(const ReportSubject& subject, const ReportFooter& footer) {
    const SourceSummary& source = *subject.source;
    std::size_t bytes = kTotalsBytes + source.number.size() + source.name.size() +
                        source.workshop.size() + footer.versionLine.size() +
                        footer.siteAddress.size() + footer.contactEmail.size();
    for (const RunOutcome& use : subject.runs) {
        const CalculationInput& input = use.input;
        bytes += kUseBytes + 2 * input.sourceNumber.size() + 2 * input.brand.size() +
                 input.method.size() + use.material.userSource.size();
        for (const std::string& message : use.messages) bytes += message.size();
    }
    return bytes;
}

template <class Out>
void writeUse(Out& out, const RunOutcome& use, const std::string& number, const std::string& count,
              bool first) {
    if (!first) statements<text::kPartStart>(out);
    fill<text::kUseNumber>(out, number, count);
    const ReportValues values = use.values();
    report::writeRunHeading(out, values);
    if (use.good()) {
        report::writeCalculations(out, values);
        report::writeSummaryTitle(out, report::kEncoded<text::kUseSummaryHeading>);
        report::writeSummaryTable(out, summaryRows(values.result));
        return;
    }
    statements<text::kPartStart>(out);
    fill<text::kUseLeftOut>(out);
    fill<text::kListStart>(out);
    for (const std::string& message : use.messages) fill<text::kListItem>(out, Typed{message});
    fill<text::kListEnd>(out);
}

template <class Out>
void writeTotals(Out& out, const ReportSubject& subject, bool first) {
    const SourceSummary& source = *subject.source;
    if (!first) statements<text::kPartStart>(out);
    report::writeSourceLine(out, source.number);
    if (!source.name.empty()) fill<text::kSourceName>(out, Typed{source.name});
    if (!source.workshop.empty()) fill<text::kWorkshop>(out, Typed{source.workshop});
    report::writeSummaryTitle(out, report::kEncoded<kSummaryHeading>);
    const std::size_t count = subject.runs.size();
    const std::string countText = std::to_string(count);
    fill<text::kCounted>(out, countText,
                         std::to_string(count - static_cast<std::size_t>(source.erroneousUses)));
    fill<text::kGrossRule>(out);
    if (source.simultaneous)
        fill<text::kSimultaneousRule>(out);
    else
        fill<text::kSeparateRule>(out);
    if (source.erroneousUses > 0) {
        fill<text::kLeftOutHeading>(out);
        fill<text::kListStart>(out);
        for (std::size_t i = 0; i < count; ++i) {
            const RunOutcome& use = subject.runs[i];
            if (use.good()) continue;
            const std::string number = std::to_string(i + 1);
            if (use.input.brand.empty())
                fill<text::kLeftOutUseWithoutBrand>(out, number, countText);
            else
                fill<text::kLeftOutUse>(out, number, countText, Typed{use.input.brand});
        }
        fill<text::kListEnd>(out);
    }
    report::writeSummaryTable(out, totalsRows(source.totals));
}

template <class Out>
void writeSourceReport(Out& out, const ReportSubject& subject, const ReportFooter& footer) {
    report::writeDocumentStart(out);
    const std::string count = std::to_string(subject.runs.size());
    for (std::size_t i = 0; i < subject.runs.size(); ++i)
        writeUse(out, subject.runs[i], std::to_string(i + 1), count, i == 0);
    writeTotals(out, subject, subject.runs.empty());
    report::writeFooter(out, footer);
}

}  // namespace

std::vector<SummaryRow> totalsRows(const Totals& totals) {
    std::vector<SummaryRow> rows;
    for (const SubstanceTotal& total : totals)
        if (total.gross != 0) rows.push_back({total.substance, total.maxOneTime, total.gross});
    return rows;
}

Totals totalsOf(const CalculationResult& result) {
    Totals totals{};
    totals[0] = {Substance::PaintAerosol, result.aerosolGross, result.aerosolMaxOneTime};
    for (std::size_t i = 0; i < kVolatileCount; ++i)
        totals[i + 1] = {kVolatileSubstances[i], result.substances[i].grossTotal,
                         result.substances[i].maxCombined};
    return totals;
}

ReportContents contentsOf(const ReportSubject& subject) {
    ReportContents contents;
    contents.runs.assign(subject.runs.begin(), subject.runs.end());
    if (subject.source) contents.source = *subject.source;
    return contents;
}

std::string renderReport(const ReportSubject& subject, const ReportFooter& footer) {
    // One good use is the main window's run, and its report is that run's report.
    if (const RunOutcome* run = subject.singleRun()) return renderReport(run->values(), footer);

    const char separator = subject.runs.empty() ? '.' : subject.runs.front().decimalSeparator;
    report::Windows1251Html out(separator, expectedBytes(subject, footer));
    writeSourceReport(out, subject, footer);
    return out.take();
}

bool writeReport(const std::string& path, const ReportSubject& subject,
                 const ReportFooter& footer) {
    return replaceFileContents(path, renderReport(subject, footer));
}

void report::writeReportPieces(ReportSink& sink, const ReportSubject& subject,
                               const ReportFooter& footer) {
    if (const RunOutcome* run = subject.singleRun())
        return writeReportPieces(sink, run->values(), footer);
    writeSourceReport(sink, subject, footer);
}

}  // namespace tarvesko
