// SPDX-License-Identifier: MIT
#include "calc/calculation_run.h"

#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "calc/material_set.h"
#include "calc/messages.h"
#include "calc/numbers.h"

namespace tarvesko {
namespace {

// Calls `visit` with a reference to every number of the result.
template <typename Visit>
void forEachValue(CalculationResult& r, Visit visit) {
    for (double* v :
         {&r.dailyMassKg, &r.paintingSeconds, &r.dryingSeconds, &r.aerosolTotal,
          &r.aerosolDryPercent, &r.aerosolDryFraction, &r.aerosolGross, &r.aerosolMaxOneTime})
        visit(*v);
    for (SubstanceEmission& e : r.substances)
        for (double* v : {&e.grossPainting, &e.grossDrying, &e.grossTotal, &e.maxPainting,
                          &e.maxDrying, &e.maxCombined})
            visit(*v);
}

// The material the run is computed with: the setup's, or the brand's in what it looks brands up
// in; the empty material, of no origin, for a brand found nowhere.
MaterialSnapshot materialFor(std::string_view brand, const RunSetup& setup) {
    if (setup.material) {
        const PaintMaterial given = setup.material->view();
        return given.brand.empty() ? MaterialSnapshot{} : *setup.material;
    }
    if (setup.materials) {
        const PaintMaterial& found = setup.materials->find(brand);
        if (found.brand.empty()) return {};
        return {found, setup.materials->originOf(brand).value_or(MaterialOrigin::NoData)};
    }
    const PaintMaterial& row = MaterialCatalogue::find(brand);
    if (row.brand.empty()) return {};
    return {row, MaterialCatalogue::originOf(row)};
}

}  // namespace

RunOutcome runCalculation(CalculationInput input, RunWindow& window, const RunSetup& setup) {
    const char sep = setup.decimalSeparator;
    RunOutcome run;
    run.decimalSeparator = sep;
    run.calculatedAt = std::chrono::system_clock::now();
    InputErrorFlags& flags = run.flags;
    CalculationResult& result = run.result;
    const auto tell = [&window, &run](std::string text) {
        window.showMessage(text);
        run.messages.push_back(std::move(text));
    };

    if (input.brand.empty()) {
        tell(std::string(messages::kBrandMissing));
        flags.selectionMissing = 1;
    }
    if (input.method.empty()) {
        tell(std::string(messages::kMethodMissing));
        flags.selectionMissing = 1;
    }

    run.material = materialFor(input.brand, setup);
    run.method = findMethod(input.method);
    const PaintMaterial material = run.material.view();
    // A row without reference data holds zeros that would pass for a solvent-free material.
    if (!material.brand.empty() && !material.hasReferenceData) {
        tell(std::string(messages::kNoReferenceData));
        flags.noReferenceData = 1;
    }

    // The source number moves on into the normalised texts, uncopied: it may be long.
    std::string sourceNumber = std::move(input.sourceNumber);
    input.sourceNumber.clear();
    run.typed = input;
    run.input = std::move(input);
    run.input.sourceNumber = std::move(sourceNumber);
    CalculationInput& normalised = run.input;
    for (std::string* text :
         {&normalised.annualMass, &normalised.paintingHours, &normalised.paintingMinutes,
          &normalised.dryingHours, &normalised.dryingMinutes, &normalised.workingDays}) {
        // The comma is still no separator, but a result computed from 470 when 470,5 was meant
        // must not pass for a good one.
        if (fractionAfterComma(*text)) flags.commaFractionIgnored = 1;
        const double value = parseLeadingNumber(*text);
        *text = formatNumber(value, sep);
        // The largest doubles round up past the range at 15 digits: beyond it all the same.
        if (!std::isfinite(value) || !std::isfinite(numberOf(*text, sep))) {
            flags.inputOutOfRange = 1;
            text->assign(1, '0');  // not = "0": a false -Wrestrict of g++ 12 at -O3
        }
    }
    if (flags.inputOutOfRange) tell(std::string(messages::kInputOutOfRange));
    if (flags.commaFractionIgnored) tell(std::string(messages::kCommaFractionIgnored));

    const double typedDays = numberOf(normalised.workingDays, sep);
    if (typedDays > 365) {
        tell(std::string(messages::kTooManyDays));
        flags.tooManyDays = 1;
    }
    if (typedDays < 0) {
        tell(std::string(messages::kTooFewDays));
        flags.tooFewDays = 1;
    }
    if (typedDays == 0) {
        tell(std::string(messages::kZeroDays));
        flags.zeroDays = 1;
        normalised.workingDays = "365";
    }

    const double annualMass = numberOf(normalised.annualMass, sep);
    const double days = numberOf(normalised.workingDays, sep);
    const double hundredths = std::nearbyint((annualMass / days) * 100);
    result.dailyMassKg = hundredths / 100;
    window.setText5(formatNumber(result.dailyMassKg, sep));

    result.dryingSeconds =
        (numberOf(normalised.dryingMinutes, sep) + numberOf(normalised.dryingHours, sep) * 60) * 60;
    result.paintingSeconds =
        (numberOf(normalised.paintingMinutes, sep) + numberOf(normalised.paintingHours, sep) * 60) *
        60;
    window.setText6(formatNumber(result.paintingSeconds, sep));
    if (result.paintingSeconds == 0) {
        tell(std::string(messages::kZeroPaintingTime));
        flags.zeroPaintingTime = 1;
    }
    if (result.dryingSeconds == 0) {
        tell(std::string(messages::kZeroDryingTime));
        flags.zeroDryingTime = 1;
    }

    const EmissionInputs emissionInputs{annualMass, days, result.paintingSeconds,
                                        result.dryingSeconds, normalised.splitPaintingAndDrying};
    computeEmissions(emissionInputs, material, run.method, result);
    forEachValue(result, [&flags](double& v) {
        if (!std::isfinite(v)) {
            flags.resultOutOfRange = 1;
            v = 0;
        }
    });
    if (flags.resultOutOfRange) tell(std::string(messages::kResultOutOfRange));

    if (!setup.writeReport || !setup.writeReport(setup.reportPath, run)) {
        tell(messages::reportNotWritten(setup.reportPath));
        flags.reportNotWritten = 1;
    }

    if (flags.sum() != 0) {
        window.setText5(std::string(messages::kInputError));
        window.setText6(std::string(messages::kInputError));
    } else {
        window.showReportFile(setup.reportPath, run);
    }
    return run;
}

}  // namespace tarvesko
