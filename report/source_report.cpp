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

// The gas cleaning after the totals: the unit, its figures, the rule as formulas, then each
// substance's numbers put in and the table of what leaves the source.
constexpr std::string_view kCleaningTitle = "<P align=center><b>Газоочистка</b></P>";
constexpr std::string_view kCleaningUnit = "<P align=LEFT>Газоочистная установка - {}<br>";
constexpr std::string_view kCleaningUnitUnnamed = "<P align=LEFT>Газоочистная установка<br>";
// η of the aerosol, η of the volatile substances, K.
constexpr std::string_view kCleaningFigures =
    "Фактическая степень очистки по окрасочному аэрозолю (2902) - {} %<br>Фактическая степень очистки по летучим веществам - {} %<br>Коэффициент обеспеченности очисткой K - {} %</P>";
constexpr std::string_view kCleaningFormulas[] = {
    "<P align=LEFT><I><B>Валовый выброс </B>после очистки рассчитывается по формуле:</I></P>",
    "<P align=LEFT><I><B>M<sub>(после)</sub> = M<sub>(до)</sub> x (1 - КПД / 100 x K / 100), т/год</i> </B></P>",
    "<P align=LEFT><I><B>Максимально разовый выброс </B>после очистки:</I></P>",
    "<P align=LEFT><I><B>G<sub>(после)</sub> = G<sub>(до)</sub> x (1 - КПД / 100), г/сек, при K = 100 %;<br>G<sub>(после)</sub> = G<sub>(до)</sub>, г/сек, при K менее 100 %</i> </B></P>",
    "<ul><li>где КПД - фактическая степень очистки, %: по окрасочному аэрозолю для вещества 2902, по летучим веществам для остальных",
    "<li>K - доля времени работы источника, в которую работает установка, %",
    "<li>при K менее 100 % наибольший выброс за 20 минут приходится на время, когда установка не работает</ul>",
};
// The substance's code and name; each substance's lines open with them.
constexpr std::string_view kCleaningSubstance = "<P align=LEFT>{} {}:<br>";
// Gross before, КПД, K, gross after.
constexpr std::string_view kCleaningGross =
    "M<sub>(после)</sub> = {} x (1 - {} / 100 x {} / 100) = {} т/год<br>";
// Maximum before, КПД, maximum after.
constexpr std::string_view kCleaningMaximum =
    "G<sub>(после)</sub> = {} x (1 - {} / 100) = {} г/сек<br></p>";
// Maximum before and after, the same: the unit does not work all the time.
constexpr std::string_view kCleaningMaximumUncovered =
    "G<sub>(после)</sub> = G<sub>(до)</sub> = {} г/сек<br></p>";

}  // namespace text

// What a report of several uses takes beyond the typed texts: a use's report is at most 16 kB.
constexpr std::size_t kUseBytes = 16 * 1024;
constexpr std::size_t kTotalsBytes = 8 * 1024;

std::size_t expectedBytes(const ReportSubject& subject, const ReportFooter& footer) {
    const SourceSummary& source = *subject.source;
    std::size_t bytes = kTotalsBytes + source.number.size() + source.name.size() +
                        source.workshop.size() + footer.versionLine.size() +
                        footer.siteAddress.size() + footer.contactEmail.size();
    if (source.cleaning) bytes += kTotalsBytes + 2 * source.cleaning->unit.size();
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
void writeCleaning(Out& out, const SourceSummary& source) {
    const CleaningSummary& cleaning = *source.cleaning;
    statements<text::kPartStart>(out);
    fill<text::kCleaningTitle>(out);
    if (cleaning.unit.empty())
        fill<text::kCleaningUnitUnnamed>(out);
    else
        fill<text::kCleaningUnit>(out, Typed{cleaning.unit});
    fill<text::kCleaningFigures>(out, cleaning.aerosolEfficiency, cleaning.solventsEfficiency,
                                 cleaning.coverage);
    statements<text::kCleaningFormulas>(out);
    const bool covered = cleaning.coverage >= 100;
    for (std::size_t i = 0; i < kTotalsCount; ++i) {
        const SubstanceTotal& before = source.totals[i];
        const SubstanceTotal& after = cleaning.emitted[i];
        // As in the table of totals: a substance the source does not emit has no lines.
        if (before.gross == 0) continue;
        const double efficiency = before.substance == Substance::PaintAerosol
                                      ? cleaning.aerosolEfficiency
                                      : cleaning.solventsEfficiency;
        fill<text::kCleaningSubstance>(out, report::codeText(before.substance),
                                       report::tableNameText(before.substance));
        fill<text::kCleaningGross>(out, before.gross, efficiency, cleaning.coverage, after.gross);
        if (covered)
            fill<text::kCleaningMaximum>(out, before.maxOneTime, efficiency, after.maxOneTime);
        else
            fill<text::kCleaningMaximumUncovered>(out, after.maxOneTime);
    }
    report::writeSummaryTitle(out, report::kEncoded<kAfterCleaningHeading>);
    report::writeSummaryTable(out, afterCleaningRows(source));
}

template <class Out>
void writeSourceReport(Out& out, const ReportSubject& subject, const ReportFooter& footer) {
    report::writeDocumentStart(out);
    const std::string count = std::to_string(subject.runs.size());
    for (std::size_t i = 0; i < subject.runs.size(); ++i)
        writeUse(out, subject.runs[i], std::to_string(i + 1), count, i == 0);
    writeTotals(out, subject, subject.runs.empty());
    if (subject.source->cleaning) writeCleaning(out, *subject.source);
    report::writeFooter(out, footer);
}

}  // namespace

std::vector<SummaryRow> afterCleaningRows(const SourceSummary& source) {
    std::vector<SummaryRow> rows;
    if (!source.cleaning) return rows;
    const Totals& emitted = source.cleaning->emitted;
    for (std::size_t i = 0; i < kTotalsCount; ++i)
        if (source.totals[i].gross != 0)
            rows.push_back({emitted[i].substance, emitted[i].maxOneTime, emitted[i].gross});
    return rows;
}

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

std::string renderReport(const ReportSubject& subject, const ReportFooter& footer,
                         std::span<report::ReportSink* const> readers) {
    if (readers.empty()) return renderReport(subject, footer);
    if (const RunOutcome* run = subject.singleRun())
        return renderReport(run->values(), footer, readers);

    const char separator = subject.runs.empty() ? '.' : subject.runs.front().decimalSeparator;
    report::Windows1251Html file(separator, expectedBytes(subject, footer));
    report::FileAndPieces out{file, readers};
    writeSourceReport(out, subject, footer);
    return file.take();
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
