// SPDX-License-Identifier: MIT
#include "project/project_run.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvesko::project {
namespace {

// Computes a project from the bottom up: one calculation run for each use, the source's totals
// from its good runs, then the plant's sums over the sources. computePlant drives computeSource,
// which drives computeUse; results travel up as values and no state is kept between calls. Within
// a source the order matters: the totals come first, gas cleaning turns them into what is emitted,
// and the concentrations divide that by the gas volume. Totals are paired by index throughout, so
// each array must list the substances in the same order.
Totals emptyTotals() { return totalsOf(CalculationResult{}); }

// A percentage, 0 to 100 in ordinary use; every substance but the paint aerosol takes the
// solvents' figure.
double efficiencyFor(Substance substance, const GasCleaning& cleaning) {
    return substance == Substance::PaintAerosol ? cleaning.aerosolEfficiency
                                                : cleaning.solventsEfficiency;
}

}  // namespace

UseOutcome computeUse(const Source& source, const MaterialUse& use, char decimalSeparator) {
    RunSetup setup;
    setup.decimalSeparator = decimalSeparator;
    // A pointer, not a copy: the use must stay alive until runCalculation returns.
    setup.material = &use.material;
    // The report is the source's, written from the outcomes of all its uses.
    setup.writeReport = [](const std::string&, const RunOutcome&) { return true; };
    SilentWindow window;
    return runCalculation(runInputOf(source, use), window, setup);
}

WorkingTime workingTimeOf(const UseOutcome& use) {
    if (!use.good()) return {};
    constexpr double kSecondsPerHour = 3600, kHoursPerDay = 24;
    // Painting of 2 h with drying of 48 h makes 50 h, cut to 24; with 250 working days the year
    // then has 24 × 250 = 6 000 h.
    const double hours = std::min(
        kHoursPerDay, (use.result.paintingSeconds + use.result.dryingSeconds) / kSecondsPerHour);
    return {hours, hours * use.numbers.workingDays};
}

SourceOutcome computeSource(const Source& source, char decimalSeparator) {
    SourceOutcome outcome;
    outcome.uses.reserve(source.uses.size());
    outcome.workingTime.reserve(source.uses.size());
    for (const MaterialUse& use : source.uses) {
        // Erroneous uses are pushed too, so that index i means the same use in the source, in the
        // outcomes and in the working times.
        outcome.uses.push_back(computeUse(source, use, decimalSeparator));
        outcome.workingTime.push_back(workingTimeOf(outcome.uses.back()));
    }
    outcome.totals = sourceTotals(outcome.uses, source.simultaneous);
    outcome.erroneousUses =
        static_cast<int>(std::count_if(outcome.uses.begin(), outcome.uses.end(),
                                       [](const UseOutcome& use) { return !use.good(); }));
    outcome.emitted = outcome.totals;
    // With a gross of 2 t, K = 80 and η = 90, 1.6 t is taken to the unit and 1.44 t caught;
    // cleanedTotals leaves 2 × (1 − 0.9 × 0.8) = 0.56 t, so caught and emitted add up to the
    // gross.
    if (source.cleaning) {
        const GasCleaning& cleaning = *source.cleaning;
        outcome.emitted = cleanedTotals(outcome.totals, cleaning);
        for (std::size_t i = 0; i < kTotalsCount; ++i) {
            const double efficiency = efficiencyFor(outcome.totals[i].substance, cleaning);
            outcome.takenToCleaning[i] = outcome.totals[i].gross * (cleaning.coverage / 100);
            outcome.caught[i] = outcome.takenToCleaning[i] * (efficiency / 100);
        }
    }
    outcome.volume = gasVolume(source.parameters, outcome.volumeComputed);
    // A volume of 0 or less would divide by zero or turn the sign, so the concentrations then stay
    // empty. Otherwise 0.5 g/s in 2 m³/s gives 250 mg/m³.
    if (outcome.volume && *outcome.volume > 0)
        for (std::size_t i = 0; i < kTotalsCount; ++i) {
            // The parameters' ranges keep it finite for any emission but a run's absurd ones
            // (some 10^299 g/s), whose concentration is then not given rather than infinite.
            const double concentration = outcome.emitted[i].maxOneTime / *outcome.volume * 1000;
            if (std::isfinite(concentration)) outcome.concentration[i] = concentration;
        }
    return outcome;
}

PlantOutcome computePlant(const Project& project, char decimalSeparator) {
    PlantOutcome outcome;
    outcome.sources.reserve(project.sources.size());
    for (const Source& source : project.sources)
        outcome.sources.push_back(computeSource(source, decimalSeparator));
    // Both sums read the finished outcomes, so they come after the loop.
    outcome.gross = plantGross(outcome.sources);
    outcome.emitted = plantEmitted(outcome.sources);
    return outcome;
}

Totals plantGross(const std::vector<SourceOutcome>& sources) {
    Totals gross = emptyTotals();
    for (const SourceOutcome& source : sources) addToPlantGross(gross, source);
    return gross;
}

void addToPlantGross(Totals& gross, const SourceOutcome& source) {
    // Adds in place and remembers nothing of the source: one passed twice counts twice, and a
    // changed source needs the sum built anew.
    for (std::size_t i = 0; i < kTotalsCount; ++i) gross[i].gross += source.totals[i].gross;
}

Totals plantEmitted(const std::vector<SourceOutcome>& sources) {
    Totals emitted = emptyTotals();
    for (const SourceOutcome& source : sources) addToPlantEmitted(emitted, source);
    return emitted;
}

void addToPlantEmitted(Totals& emitted, const SourceOutcome& source) {
    for (std::size_t i = 0; i < kTotalsCount; ++i) emitted[i].gross += source.emitted[i].gross;
}

Totals sourceTotals(const std::vector<UseOutcome>& uses, bool simultaneous) {
    Totals totals = emptyTotals();
    // The first good use is added to the zero start instead of compared with it. Maxima of −3 and
    // −1 that are not simultaneous give −3, then max(−3, −1) = −1, where comparing with the start
    // would give 0.
    bool first = true;
    for (const UseOutcome& use : uses) {
        if (!use.good()) continue;
        const Totals own = totalsOf(use.result);
        for (std::size_t i = 0; i < kTotalsCount; ++i) {
            totals[i].gross += own[i].gross;
            // The run takes a negative mass as typed: the largest of negative maxima is not 0.
            totals[i].maxOneTime = simultaneous || first
                                       ? totals[i].maxOneTime + own[i].maxOneTime
                                       : std::max(totals[i].maxOneTime, own[i].maxOneTime);
        }
        // Erroneous uses skip this line, so one at the head of the list does not use up the flag.
        first = false;
    }
    return totals;
}

Totals cleanedTotals(const Totals& before, const GasCleaning& cleaning) {
    Totals after = before;
    // With η = 90 a maximum of 0.5 g/s falls to 0.05 at K = 100 but stays 0.5 at K = 80, though
    // the gross is reduced in both cases.
    const bool covered = cleaning.coverage >= 100;
    for (SubstanceTotal& total : after) {
        const double efficiency = efficiencyFor(total.substance, cleaning);
        total.gross = total.gross * (1 - efficiency / 100 * (cleaning.coverage / 100));
        if (covered) total.maxOneTime = total.maxOneTime * (1 - efficiency / 100);
    }
    return after;
}

std::optional<double> gasVolume(const SourceParameters& parameters, bool& computed) {
    // Cleared before the early returns, so a flag left from an earlier call cannot survive. A
    // given volume wins even when it is 0, since the test is for presence and not for value.
    computed = false;
    if (parameters.volume) return parameters.volume;
    std::optional<double> area;
    // The diameter has precedence over length and width when all are given. A diameter of 0.5 m
    // has an area of about 0.196 m², which at 10 m/s gives about 1.96 m³/s.
    if (parameters.diameter)
        area = std::numbers::pi * *parameters.diameter * *parameters.diameter / 4;
    else if (parameters.length && parameters.width)
        area = *parameters.length * *parameters.width;
    if (!area || !parameters.velocity) return std::nullopt;
    computed = true;
    return *parameters.velocity * *area;
}

SourceSummary sourceSummaryOf(const Source& source, const SourceOutcome& outcome) {
    // Filled by position: the values must follow the order of SourceSummary's fields.
    SourceSummary summary{source.number,       source.name,    source.workshop,
                          source.simultaneous, outcome.totals, outcome.erroneousUses};
    if (source.cleaning)
        summary.cleaning = CleaningSummary{
            source.cleaning->unit, source.cleaning->aerosolEfficiency,
            source.cleaning->solventsEfficiency, source.cleaning->coverage, outcome.emitted};
    return summary;
}

}  // namespace tarvesko::project
