// SPDX-License-Identifier: MIT
#pragma once

// Computing a project: each use by exactly the run of the main window (same messages, same
// numbers), then the totals of each source and of the plant.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "calc/run_outcome.h"
#include "project/project.h"
#include "report/source_report.h"

namespace tarvesko::project {

using tarvesko::kTotalsCount;
using tarvesko::SubstanceTotal;
using tarvesko::Totals;
// A use's run: its messages, flags and everything its report is written from (also for a run
// with an input error, whose report the main window writes too).
using UseOutcome = RunOutcome;

// How long a use emits, as the inventory states it: hours a day = painting + drying, but at most
// the 24 a day has (a drying of 48 h goes on through the next day, it adds no hours to this
// one); hours a year = hours a day × the working days the run took, so at most 8 760. Both 0
// for a use with an input error, which the inventory leaves out.
struct WorkingTime {
    double hoursPerDay = 0;
    double hoursPerYear = 0;
};

struct SourceOutcome {
    std::vector<UseOutcome> uses;          // in the source's order
    std::vector<WorkingTime> workingTime;  // of each use, in the same order
    // Over the good uses only: gross summed; maximum one-time summed when the source's uses run
    // at the same time, the largest otherwise.
    Totals totals{};
    int erroneousUses = 0;
    // What leaves the source into the air: after its gas cleaning (cleanedTotals), the totals
    // themselves when it has none.
    Totals emitted{};
    // Per substance, in the order of the totals, t/year: the gross brought to the working unit
    // (gross × K/100) and what it caught (gross × η/100 × K/100); 0 without cleaning.
    std::array<double, kTotalsCount> takenToCleaning{};
    std::array<double, kTotalsCount> caught{};
    // The gas-air mixture's volume, m³/s: as given, or velocity × mouth area (volumeComputed);
    // none when neither is known.
    std::optional<double> volume;
    bool volumeComputed = false;
    // mg/m³ of what is emitted (emitted.maxOneTime ÷ volume × 1000), where the volume is known
    // and above 0 and the figure is finite.
    std::array<std::optional<double>, kTotalsCount> concentration{};
};

struct PlantOutcome {
    std::vector<SourceOutcome> sources;  // in the project's order
    // Gross summed over all sources; maxOneTime stays 0 (each source is a point of its own).
    Totals gross{};
    // The same after the sources' gas cleaning: each source's emitted gross summed, so that it is
    // the sum of emissions.csv's t_per_year; maxOneTime stays 0.
    Totals emitted{};
};

UseOutcome computeUse(const Source& source, const MaterialUse& use, char decimalSeparator);
// The rule of WorkingTime applied to a use's run.
WorkingTime workingTimeOf(const UseOutcome& use);
SourceOutcome computeSource(const Source& source, char decimalSeparator);
PlantOutcome computePlant(const Project& project, char decimalSeparator);

// What the source's report shows beyond its uses' runs.
SourceSummary sourceSummaryOf(const Source& source, const SourceOutcome& outcome);

// The totals of a source from its uses' outcomes; the rule above.
Totals sourceTotals(const std::vector<UseOutcome>& uses, bool simultaneous);

// What leaves a gas-cleaning unit, per substance, η being the aerosol's for 2902 and the
// solvents' for the others: gross = gross before × (1 − η/100 · K/100); maximum one-time =
// maximum before × (1 − η/100) when K = 100, and the maximum before when K < 100, since the
// worst 20 minutes then fall when the unit is off.
Totals cleanedTotals(const Totals& before, const GasCleaning& cleaning);

// The gas-air volume of the parameters, m³/s: the given one, else velocity × the mouth's area
// (π d²/4 for a round mouth, length × width otherwise); nothing when neither is known. The flag
// says it was computed.
std::optional<double> gasVolume(const SourceParameters& parameters, bool& computed);

// The plant's gross from its sources' outcomes, as computePlant sums it: for a caller that
// computes the sources one at a time (to show progress, or again after a change of one).
Totals plantGross(const std::vector<SourceOutcome>& sources);
// The same a source at a time: `gross` (plantGross of none to begin with) with `source` added,
// for a plant whose outcomes are not kept.
void addToPlantGross(Totals& gross, const SourceOutcome& source);
// What the plant emits after its sources' gas cleaning, as computePlant sums it (each source's
// emitted gross, in the sources' order), and the same a source at a time.
Totals plantEmitted(const std::vector<SourceOutcome>& sources);
void addToPlantEmitted(Totals& emitted, const SourceOutcome& source);

}  // namespace tarvesko::project
