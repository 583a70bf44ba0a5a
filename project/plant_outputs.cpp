// SPDX-License-Identifier: MIT
#include "project/plant_outputs.h"

#include "project/inventory_files.h"
#include "project/plant_summary.h"
#include "project/report_file_names.h"
#include "project/source_report.h"

namespace tarvesko::project {
namespace {

using Computed = std::vector<std::pair<std::size_t, SourceOutcome>>;

// The summary of a plant whose every source is in `computed`, in the project's order; the
// outcomes are lent to it and handed back.
void writeSummary(const OutputFolder& folder, const Project& project, Computed& computed,
                  const OutputEvents& events) {
    PlantOutcome plant;
    plant.sources.reserve(computed.size());
    for (auto& [index, outcome] : computed) plant.sources.push_back(std::move(outcome));
    plant.gross = plantGross(plant.sources);
    const auto tell = [&](std::string_view name, bool written, const std::string& message) {
        if (events.summary) events.summary(folder.pathOf(name), written, message);
    };
    std::string message;
    bool written = writeSummaryCsv(folder, project, plant, message);
    tell(kSummaryCsvName, written, message);
    message.clear();
    written = writeSummaryWorkbook(folder, project, plant, message);
    tell(kSummaryWorkbookName, written, message);
    for (std::size_t i = 0; i < computed.size(); ++i)
        computed[i].second = std::move(plant.sources[i]);
}

// Each file of the whole plant fed every source of `computed` in the project's order, then put
// in the folder.
void writeSinks(const OutputFolder& folder, const Project& project, const Computed& computed,
                const std::vector<std::unique_ptr<PlantSink>>& sinks, const OutputEvents& events) {
    Totals gross = totalsOf(CalculationResult{});
    for (const auto& [index, outcome] : computed)
        for (std::size_t i = 0; i < kTotalsCount; ++i) gross[i].gross += outcome.totals[i].gross;
    for (const std::unique_ptr<PlantSink>& sink : sinks) {
        for (const auto& [index, outcome] : computed)
            sink->add(index, project.sources[index], outcome);
        std::string message;
        const bool written = sink->finish(folder, project.plant, gross, message);
        if (events.summary) events.summary(folder.pathOf(sink->name()), written, message);
    }
}

}  // namespace

Computed writePlantOutputs(const OutputFolder& folder, const Project& project,
                           char decimalSeparator, const ReportFooter& footer,
                           const OutputEvents& events,
                           const std::optional<std::vector<std::size_t>>& only) {
    std::vector<std::size_t> all;
    if (!only) {
        all.resize(project.sources.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    }
    const std::vector<std::size_t>& sources = only ? *only : all;
    const std::vector<std::string> names = sourceReportFileNames(project);
    Computed computed;
    computed.reserve(sources.size());
    for (std::size_t index : sources) {
        if (events.stop && events.stop()) return computed;
        const Source& source = project.sources[index];
        const SourceOutcome* had = events.known ? events.known(index) : nullptr;
        SourceOutcome outcome = had ? *had : computeSource(source, decimalSeparator);
        const bool written = writeSourceReport(folder, names[index], source, outcome, footer);
        if (events.report) events.report(index, outcome, folder.pathOf(names[index]), written);
        computed.emplace_back(index, std::move(outcome));
    }
    if (!only) {
        writeSummary(folder, project, computed, events);
        writeSinks(folder, project, computed, inventorySinks(footer), events);
    }
    return computed;
}

}  // namespace tarvesko::project
