// SPDX-License-Identifier: MIT
#include "project/project_run.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "calc/utf8.h"

namespace tarvesko::project {
namespace {

Totals emptyTotals() { return totalsOf(CalculationResult{}); }

bool isLetterOrDigit(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The length of the UTF-8 character at the start of `text` when it is a Cyrillic letter
// (U+0400 to U+04FF), else 0.
std::size_t cyrillicLetterLength(std::string_view text) {
    char32_t code = 0;
    const std::size_t length = utf8::decode(text, code);
    // U+0400 to U+04FF also holds signs and combining marks: only the letters stay.
    const bool letter = (code >= 0x400 && code <= 0x481) || (code >= 0x48A && code <= 0x4FF);
    return length != 0 && letter ? length : 0;
}

// The length of the character at the start of `text` that stands for one '_': a whole UTF-8
// sequence when it has the shape of one (overlong forms and surrogates included), otherwise a
// single byte.
std::size_t characterLength(std::string_view text) {
    const std::size_t length = utf8::sequenceAt(text).length;
    return length == 0 ? 1 : length;
}

double efficiencyFor(Substance substance, const GasCleaning& cleaning) {
    return substance == Substance::PaintAerosol ? cleaning.aerosolEfficiency
                                                : cleaning.solventsEfficiency;
}

// A file name holds at most 255 bytes: "source-" and ".htm" take 11 of them.
constexpr std::size_t kNumberBytesLimit = 244;

}  // namespace

UseOutcome computeUse(const Source& source, const MaterialUse& use, char decimalSeparator) {
    RunSetup setup;
    setup.decimalSeparator = decimalSeparator;
    setup.material = &use.material;
    // The report is the source's, written from the outcomes of all its uses.
    setup.writeReport = [](const std::string&, const RunOutcome&) { return true; };
    SilentWindow window;
    return runCalculation(runInputOf(source, use), window, setup);
}

WorkingTime workingTimeOf(const UseOutcome& use) {
    if (!use.good()) return {};
    constexpr double kSecondsPerHour = 3600, kHoursPerDay = 24;
    const double hours = std::min(
        kHoursPerDay, (use.result.paintingSeconds + use.result.dryingSeconds) / kSecondsPerHour);
    return {hours, hours * use.numbers.workingDays};
}

SourceOutcome computeSource(const Source& source, char decimalSeparator) {
    SourceOutcome outcome;
    outcome.uses.reserve(source.uses.size());
    outcome.workingTime.reserve(source.uses.size());
    for (const MaterialUse& use : source.uses) {
        outcome.uses.push_back(computeUse(source, use, decimalSeparator));
        outcome.workingTime.push_back(workingTimeOf(outcome.uses.back()));
    }
    outcome.totals = sourceTotals(outcome.uses, source.simultaneous);
    outcome.erroneousUses =
        static_cast<int>(std::count_if(outcome.uses.begin(), outcome.uses.end(),
                                       [](const UseOutcome& use) { return !use.good(); }));
    outcome.emitted = outcome.totals;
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
        first = false;
    }
    return totals;
}

Totals cleanedTotals(const Totals& before, const GasCleaning& cleaning) {
    Totals after = before;
    const bool covered = cleaning.coverage >= 100;
    for (SubstanceTotal& total : after) {
        const double efficiency = efficiencyFor(total.substance, cleaning);
        total.gross = total.gross * (1 - efficiency / 100 * (cleaning.coverage / 100));
        if (covered) total.maxOneTime = total.maxOneTime * (1 - efficiency / 100);
    }
    return after;
}

std::optional<double> gasVolume(const SourceParameters& parameters, bool& computed) {
    computed = false;
    if (parameters.volume) return parameters.volume;
    std::optional<double> area;
    if (parameters.diameter)
        area = std::numbers::pi * *parameters.diameter * *parameters.diameter / 4;
    else if (parameters.length && parameters.width)
        area = *parameters.length * *parameters.width;
    if (!area || !parameters.velocity) return std::nullopt;
    computed = true;
    return *parameters.velocity * *area;
}

SourceSummary sourceSummaryOf(const Source& source, const SourceOutcome& outcome) {
    SourceSummary summary{source.number,       source.name,    source.workshop,
                          source.simultaneous, outcome.totals, outcome.erroneousUses};
    if (source.cleaning)
        summary.cleaning = CleaningSummary{
            source.cleaning->unit, source.cleaning->aerosolEfficiency,
            source.cleaning->solventsEfficiency, source.cleaning->coverage, outcome.emitted};
    return summary;
}

std::string sourceReportFileName(std::string_view sourceNumber) {
    std::string name = "source-";
    const std::size_t start = name.size();
    std::string_view rest = sourceNumber;
    while (!rest.empty()) {
        const auto c = static_cast<unsigned char>(rest[0]);
        std::size_t length = 1;
        std::string_view kept;
        if (isLetterOrDigit(c) || c == '-' || c == '_' || c == '.') {
            kept = rest.substr(0, 1);
        } else if (const std::size_t letter = cyrillicLetterLength(rest)) {
            length = letter;
            kept = rest.substr(0, letter);
        } else {
            length = characterLength(rest);
            kept = "_";
        }
        if (name.size() - start + kept.size() > kNumberBytesLimit) break;
        name.append(kept);
        rest.remove_prefix(length);
    }
    if (name.find_first_not_of('.', start) == std::string::npos) {
        name.resize(start);
        name.push_back('_');
    }
    name.append(".htm");
    return name;
}

}  // namespace tarvesko::project
