// SPDX-License-Identifier: MIT
#pragma once

// A source's report: for each run of its uses the sections of the main window's report (heading,
// the formulas with their numbers, the use's summary table, there titled "Итого по материалу"),
// then the table "Итого по источнику" over the good runs with the rule that made it and the uses
// left out, and the footer once. A use with an input error shows its heading and its messages
// instead of calculations, marked as left out of the totals. Windows-1251, CR LF, like the main
// window's report. A source of one good use gives exactly the main window's report of that run;
// one whose only use has an input error shows it left out, as above, so that it cannot pass for
// a good one.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/run_outcome.h"
#include "calc/substance.h"
#include "report/report_writer.h"
#include "report/summary_table.h"

namespace tarvesko {

namespace report {
class ReportSink;
}

// The aerosol, then the 13 volatile substances in kVolatileSubstances order.
inline constexpr std::size_t kTotalsCount = kVolatileCount + 1;

struct SubstanceTotal {
    Substance substance = Substance::PaintAerosol;
    double gross = 0;       // t/year
    double maxOneTime = 0;  // g/s
};
using Totals = std::array<SubstanceTotal, kTotalsCount>;

// The gross and maximum one-time emissions of a run, aerosol first, then kVolatileSubstances.
Totals totalsOf(const CalculationResult& result);

// The rows of a source's table of totals, as a run's summary has them: a substance without gross
// emission has no row.
std::vector<SummaryRow> totalsRows(const Totals& totals);

// The rule of a source's totals in words, as its report states it (without the report's markup).
inline constexpr std::string_view kGrossRuleText = "Валовые выбросы по материалам суммируются.";
inline constexpr std::string_view kSimultaneousRuleText =
    "Материалы используются одновременно: максимально разовые выбросы по материалам суммируются.";
inline constexpr std::string_view kSeparateRuleText =
    "Материалы используются не одновременно: принят наибольший из максимально разовых выбросов по материалам.";

// The heading of the table of what a source with gas cleaning lets into the air.
inline constexpr std::string_view kAfterCleaningHeading = "Выброс в атмосферу после очистки";

// A source's gas cleaning as its report shows it: the unit's figures (percent) and what leaves
// the source after it, as the source's computation found it.
struct CleaningSummary {
    std::string unit;
    double aerosolEfficiency = 0;   // η for the paint aerosol
    double solventsEfficiency = 0;  // η for the volatile substances
    double coverage = 100;          // K
    Totals emitted{};               // after cleaning, in the order of the totals
};

// What a source's report shows beyond the runs of its uses.
struct SourceSummary {
    std::string number;  // as typed
    std::string name;
    std::string workshop;
    // The rule of the totals: maximum one-time emissions summed when the uses run at the same
    // time, the largest of them otherwise. Gross emissions are always summed.
    bool simultaneous = false;
    Totals totals{};  // over the good runs only
    int erroneousUses = 0;
    // Shown after the totals, with the formulas of the rule; none: the source has no cleaning.
    std::optional<CleaningSummary> cleaning = std::nullopt;
};

// The rows of the table kAfterCleaningHeading: those of the table of totals (totalsRows), each
// with what leaves the source after its gas cleaning; none when it has none.
std::vector<SummaryRow> afterCleaningRows(const SourceSummary& source);

// What a report was written from, as views: one run of the main window, or a source's runs in
// its order with its summary. The views must outlive it.
struct ReportSubject {
    std::span<const RunOutcome> runs;
    const SourceSummary* source = nullptr;

    ReportSubject(const RunOutcome& run) : runs(&run, 1) {}  // NOLINT(google-explicit-constructor)
    ReportSubject(std::span<const RunOutcome> sourceRuns, const SourceSummary& summary)
        : runs(sourceRuns), source(&summary) {}

    // The run whose report this is, when it is the report of one run: the main window's, or that
    // of a source whose only use is good and that has no gas cleaning; nothing for a source
    // report of its own.
    const RunOutcome* singleRun() const {
        if (runs.size() == 1 && (!source || (runs.front().good() && !source->cleaning)))
            return &runs.front();
        return nullptr;
    }
};

// The same, owned: what the report window keeps of the report it shows.
struct ReportContents {
    std::vector<RunOutcome> runs;
    std::optional<SourceSummary> source;  // none: the main window's report of runs[0]

    bool valid() const { return source || runs.size() == 1; }
    ReportSubject subject() const {
        return source ? ReportSubject(runs, *source) : ReportSubject(runs.front());
    }
};

// An owned copy of what `subject` shows.
ReportContents contentsOf(const ReportSubject& subject);

// The report file's bytes; a single run's report is renderReport's.
std::string renderReport(const ReportSubject& subject, const ReportFooter& footer);

// The same, while each of `readers` is given the report as report::writeReportPieces gives it:
// the sections run once for them all.
std::string renderReport(const ReportSubject& subject, const ReportFooter& footer,
                         std::span<report::ReportSink* const> readers);

// Renders and puts the report at `path` as the main window's report is put in place. False
// when it could not be written.
bool writeReport(const std::string& path, const ReportSubject& subject, const ReportFooter& footer);

namespace report {
// The whole report, in the order of the file, to `sink`.
void writeReportPieces(ReportSink& sink, const ReportSubject& subject, const ReportFooter& footer);
}  // namespace report

}  // namespace tarvesko
