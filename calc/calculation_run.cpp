// SPDX-License-Identifier: MIT
#include "calc/calculation_run.h"

#include <cmath>
#include <string>

#include "calc/material_set.h"
#include "calc/messages.h"
#include "calc/numbers.h"

namespace tarvesko {
namespace {

std::string message(std::string_view text) { return std::string(text); }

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

// The inputs but the source number: the report prints that as typed, and it may be long.
// An input added to CalculationInput must be copied here too.
static_assert(sizeof(CalculationInput) == 9 * sizeof(std::string) + alignof(std::string));
CalculationInput withoutSourceNumber(const CalculationInput& input) {
    CalculationInput copy;
    copy.brand = input.brand;
    copy.method = input.method;
    copy.annualMass = input.annualMass;
    copy.paintingHours = input.paintingHours;
    copy.paintingMinutes = input.paintingMinutes;
    copy.workingDays = input.workingDays;
    copy.sourceNumber.clear();
    copy.dryingHours = input.dryingHours;
    copy.dryingMinutes = input.dryingMinutes;
    copy.splitPaintingAndDrying = input.splitPaintingAndDrying;
    return copy;
}

}  // namespace

InputErrorFlags runCalculation(const CalculationInput& input, RunWindow& window,
                               const RunSetup& setup) {
    const char sep = setup.decimalSeparator;
    InputErrorFlags flags;
    CalculationResult result;

    if (input.brand.empty()) {
        window.showMessage(message(messages::kBrandMissing));
        flags.selectionMissing = 1;
    }
    if (input.method.empty()) {
        window.showMessage(message(messages::kMethodMissing));
        flags.selectionMissing = 1;
    }

    const PaintMaterial& material = setup.material    ? *setup.material
                                    : setup.materials ? setup.materials->find(input.brand)
                                                      : MaterialCatalogue::find(input.brand);
    const ApplicationMethod& method = findMethod(input.method);
    // A row without reference data holds zeros that would pass for a solvent-free material.
    if (!material.brand.empty() && !material.hasReferenceData) {
        window.showMessage(message(messages::kNoReferenceData));
        flags.noReferenceData = 1;
    }

    CalculationInput normalised = withoutSourceNumber(input);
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
    if (flags.inputOutOfRange) window.showMessage(message(messages::kInputOutOfRange));
    if (flags.commaFractionIgnored) window.showMessage(message(messages::kCommaFractionIgnored));

    const double typedDays = numberOf(normalised.workingDays, sep);
    if (typedDays > 365) {
        window.showMessage(message(messages::kTooManyDays));
        flags.tooManyDays = 1;
    }
    if (typedDays < 0) {
        window.showMessage(message(messages::kTooFewDays));
        flags.tooFewDays = 1;
    }
    if (typedDays == 0) {
        window.showMessage(message(messages::kZeroDays));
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
        window.showMessage(message(messages::kZeroPaintingTime));
        flags.zeroPaintingTime = 1;
    }
    if (result.dryingSeconds == 0) {
        window.showMessage(message(messages::kZeroDryingTime));
        flags.zeroDryingTime = 1;
    }

    const EmissionInputs emissionInputs{annualMass, days, result.paintingSeconds,
                                        result.dryingSeconds, input.splitPaintingAndDrying};
    computeEmissions(emissionInputs, material, method, result);
    forEachValue(result, [&flags](double& v) {
        if (!std::isfinite(v)) {
            flags.resultOutOfRange = 1;
            v = 0;
        }
    });
    if (flags.resultOutOfRange) window.showMessage(message(messages::kResultOutOfRange));

    const ReportValues values{normalised, material, method, result, sep, input.sourceNumber};
    if (!setup.writeReport || !setup.writeReport(setup.reportPath, values)) {
        window.showMessage(messages::reportNotWritten(setup.reportPath));
        flags.reportNotWritten = 1;
    }

    if (flags.sum() != 0) {
        window.setText5(message(messages::kInputError));
        window.setText6(message(messages::kInputError));
    } else {
        window.showReportFile(setup.reportPath);
    }
    return flags;
}

}  // namespace tarvesko
