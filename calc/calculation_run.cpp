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
    InputNumbers& taken = run.numbers;
    struct Taken {
        std::string CalculationInput::*text;
        double InputNumbers::*number;
    };
    static constexpr Taken kTaken[] = {
        {&CalculationInput::annualMass, &InputNumbers::annualMass},
        {&CalculationInput::paintingHours, &InputNumbers::paintingHours},
        {&CalculationInput::paintingMinutes, &InputNumbers::paintingMinutes},
        {&CalculationInput::dryingHours, &InputNumbers::dryingHours},
        {&CalculationInput::dryingMinutes, &InputNumbers::dryingMinutes},
        {&CalculationInput::workingDays, &InputNumbers::workingDays},
    };
    for (const Taken& field : kTaken) {
        std::string& text = normalised.*field.text;
        double& number = taken.*field.number;
        // The comma is still no separator, but a result computed from 470 when 470,5 was meant
        // must not pass for a good one.
        if (fractionAfterComma(text)) flags.commaFractionIgnored = 1;
        const double value = parseLeadingNumber(text);
        text = formatNumber(value, sep);
        // The number the run computes with is the one its report prints: the text read back.
        number = numberOf(text, sep);
        // The largest doubles round up past the range at 15 digits: beyond it all the same.
        if (!std::isfinite(value) || !std::isfinite(number)) {
            flags.inputOutOfRange = 1;
            text.assign(1, '0');  // not = "0": a false -Wrestrict of g++ 12 at -O3
            number = 0;
        }
    }
    if (flags.inputOutOfRange) tell(std::string(messages::kInputOutOfRange));
    if (flags.commaFractionIgnored) tell(std::string(messages::kCommaFractionIgnored));

    const double typedDays = taken.workingDays;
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
        taken.workingDays = 365;
    }

    const double annualMass = taken.annualMass;
    const double days = taken.workingDays;
    const double hundredths = std::nearbyint((annualMass / days) * 100);
    result.dailyMassKg = hundredths / 100;
    window.setText5(formatNumber(result.dailyMassKg, sep));

    result.dryingSeconds = (taken.dryingMinutes + taken.dryingHours * 60) * 60;
    result.paintingSeconds = (taken.paintingMinutes + taken.paintingHours * 60) * 60;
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
