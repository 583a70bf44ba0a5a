// SPDX-License-Identifier: MIT
// A source's report: each use as the main window reports it, then the source's totals, then the
// footer once.
#include "project/source_report.h"

#include <string>
#include <vector>

#include "report/file_replace.h"
#include "report/report_pieces.h"
#include "report/report_sections.h"
#include "report/summary_table.h"

namespace tarvesko::project {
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

std::size_t expectedBytes(const Source& source, const SourceOutcome& outcome,
                          const ReportFooter& footer) {
    std::size_t bytes = kTotalsBytes + source.number.size() + source.name.size() +
                        source.workshop.size() + footer.versionLine.size() +
                        footer.siteAddress.size() + footer.contactEmail.size();
    for (const UseOutcome& use : outcome.uses) {
        const CalculationInput& input = use.data.input;
        bytes += kUseBytes + 2 * input.sourceNumber.size() + 2 * input.brand.size() +
                 input.method.size() + use.data.material.userSource.size();
        for (const std::string& message : use.messages) bytes += message.size();
    }
    return bytes;
}

// The table rows of the totals, as the use's summary has them: a substance without gross
// emission has no row.
std::vector<SummaryRow> totalsRows(const Totals& totals) {
    std::vector<SummaryRow> rows;
    for (const SubstanceTotal& total : totals)
        if (total.gross != 0) rows.push_back({total.substance, total.maxOneTime, total.gross});
    return rows;
}

void writeUse(report::Windows1251Html& out, const UseOutcome& use, const std::string& number,
              const std::string& count, bool first) {
    if (!first) statements<text::kPartStart>(out);
    fill<text::kUseNumber>(out, number, count);
    const ReportValues values = use.data.values();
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

void writeTotals(report::Windows1251Html& out, const Source& source, const SourceOutcome& outcome,
                 bool first) {
    if (!first) statements<text::kPartStart>(out);
    report::writeSourceLine(out, source.number);
    if (!source.name.empty()) fill<text::kSourceName>(out, Typed{source.name});
    if (!source.workshop.empty()) fill<text::kWorkshop>(out, Typed{source.workshop});
    report::writeSummaryTitle(out, report::kEncoded<kSummaryHeading>);
    const std::size_t count = outcome.uses.size();
    const std::string countText = std::to_string(count);
    fill<text::kCounted>(out, countText,
                         std::to_string(count - static_cast<std::size_t>(outcome.erroneousUses)));
    fill<text::kGrossRule>(out);
    if (source.simultaneous)
        fill<text::kSimultaneousRule>(out);
    else
        fill<text::kSeparateRule>(out);
    if (outcome.erroneousUses > 0) {
        fill<text::kLeftOutHeading>(out);
        fill<text::kListStart>(out);
        for (std::size_t i = 0; i < count; ++i) {
            const UseOutcome& use = outcome.uses[i];
            if (use.good()) continue;
            const std::string number = std::to_string(i + 1);
            if (use.data.input.brand.empty())
                fill<text::kLeftOutUseWithoutBrand>(out, number, countText);
            else
                fill<text::kLeftOutUse>(out, number, countText, Typed{use.data.input.brand});
        }
        fill<text::kListEnd>(out);
    }
    report::writeSummaryTable(out, totalsRows(outcome.totals));
}

}  // namespace

std::string renderSourceReport(const Source& source, const SourceOutcome& outcome,
                               const ReportFooter& footer) {
    // One good use is the main window's run, and its report is that run's report.
    if (outcome.uses.size() == 1 && outcome.uses.front().good())
        return renderReport(outcome.uses.front().data.values(), footer);

    const char separator = outcome.uses.empty() ? '.' : outcome.uses.front().data.decimalSeparator;
    report::Windows1251Html out(separator, expectedBytes(source, outcome, footer));
    report::writeDocumentStart(out);
    const std::string count = std::to_string(outcome.uses.size());
    for (std::size_t i = 0; i < outcome.uses.size(); ++i)
        writeUse(out, outcome.uses[i], std::to_string(i + 1), count, i == 0);
    writeTotals(out, source, outcome, outcome.uses.empty());
    report::writeFooter(out, footer);
    return out.take();
}

bool writeSourceReport(const std::string& path, const Source& source, const SourceOutcome& outcome,
                       const ReportFooter& footer) {
    return replaceFileContents(path, renderSourceReport(source, outcome, footer));
}

}  // namespace tarvesko::project
