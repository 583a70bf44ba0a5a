// SPDX-License-Identifier: MIT
#include "project/plant_outputs.h"

#include "project/plant_summary.h"
#include "project/report_file_names.h"
#include "project/source_report.h"

namespace tarvesko::project {
namespace {

using Computed = std::vector<std::pair<std::size_t, SourceOutcome>>;
using Sinks = std::vector<std::unique_ptr<PlantSink>>;

// One source: computed unless the caller has it, its report written and told, then handed to
// each of the plant's files.
SourceOutcome writeSource(const OutputFolder& folder, std::size_t index, const Source& source,
                          const std::string& name, char decimalSeparator,
                          const ReportFooter& footer, const OutputEvents& events, Sinks& sinks) {
    const SourceOutcome* had = events.known ? events.known(index) : nullptr;
    SourceOutcome outcome = had ? *had : computeSource(source, decimalSeparator);
    const bool written = writeSourceReport(folder, name, source, outcome, footer);
    if (events.report) events.report(index, outcome, folder.pathOf(name), written);
    for (const std::unique_ptr<PlantSink>& sink : sinks) sink->add(index, source, outcome);
    return outcome;
}

// After the last source: each of the plant's files put in place and told.
void finishSinks(const OutputFolder& folder, const Plant& plant, const Totals& gross,
                 const OutputEvents& events, Sinks& sinks) {
    if (events.stop && events.stop()) return;
    for (const std::unique_ptr<PlantSink>& sink : sinks) {
        std::string message;
        const bool written = sink->finish(folder, plant, gross, message);
        if (events.summary) events.summary(folder.pathOf(sink->name()), written, message);
    }
}

}  // namespace

Sinks plantSinks(const OutputFolder& folder, const Plant& plant) {
    Sinks sinks;
    sinks.push_back(summaryCsvSink(folder));
    sinks.push_back(summaryWorkbookSink(folder, plant));
    return sinks;
}

PlantOutputStream::PlantOutputStream(const OutputFolder& folder, Plant plant, char decimalSeparator,
                                     ReportFooter footer, OutputEvents events)
    : folder_(folder),
      plant_(std::move(plant)),
      decimalSeparator_(decimalSeparator),
      footer_(std::move(footer)),
      events_(std::move(events)),
      sinks_(plantSinks(folder_, plant_)),
      gross_(plantGross({})) {
    events_.known = nullptr;
}

PlantOutputStream::~PlantOutputStream() = default;

bool PlantOutputStream::add(const Source& source) {
    stopped_ = stopped_ || (events_.stop && events_.stop());
    if (stopped_) return false;
    const SourceOutcome outcome = writeSource(folder_, added_, source, names_.next(source.number),
                                              decimalSeparator_, footer_, events_, sinks_);
    ++added_;
    addToPlantGross(gross_, outcome);
    return true;
}

void PlantOutputStream::finish() {
    if (!stopped_) finishSinks(folder_, plant_, gross_, events_, sinks_);
    sinks_.clear();
}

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
    // A part of the plant has no summary, which is of the whole plant.
    Sinks sinks = only ? Sinks() : plantSinks(folder, project.plant);
    Computed computed;
    computed.reserve(sources.size());
    for (std::size_t index : sources) {
        if (events.stop && events.stop()) return computed;
        computed.emplace_back(index,
                              writeSource(folder, index, project.sources[index], names[index],
                                          decimalSeparator, footer, events, sinks));
    }
    if (only) return computed;
    Totals gross = plantGross({});
    for (const auto& [index, outcome] : computed) addToPlantGross(gross, outcome);
    finishSinks(folder, project.plant, gross, events, sinks);
    return computed;
}

}  // namespace tarvesko::project
