// SPDX-License-Identifier: MIT
#include "calc/emissions.h"

#include <cmath>

namespace tarvesko {

// Every operation below is one IEEE double operation in the methodology's order; changing the
// order changes the last printed digits.

double roundTo8Decimals(double value) {
    // nearbyint rounds half to even in the default rounding mode and has no integer range limit.
    return std::nearbyint(value * 100000000.0) / 100000000.0;
}

double maxOneTime(double grossTonnes, double seconds, double workingDays) {
    if (seconds == 0) return 0;
    return roundTo8Decimals(((grossTonnes * 1000000.0) / seconds) / workingDays);
}

void computeEmissions(const EmissionInputs& in, const PaintMaterial& material,
                      const ApplicationMethod& method, CalculationResult& result) {
    const double m = in.annualMass;
    const double fp = material.volatileShare;

    result.aerosolTotal = (m * method.aerosolShare) * 0.00001;
    result.aerosolDryPercent = 100 - fp;
    result.aerosolDryFraction = result.aerosolDryPercent / 100;
    result.aerosolGross = (result.aerosolTotal / 100) * result.aerosolDryPercent;
    result.aerosolMaxOneTime = maxOneTime(result.aerosolGross, in.paintingSeconds, in.workingDays);

    for (std::size_t i = 0; i < kVolatileCount; ++i) {
        const double dx = material.content[i];
        SubstanceEmission& e = result.substances[i];
        e.grossPainting = (((m * dx) * method.paintingReleaseShare) * fp) / 1000000000.0;
        e.grossDrying = (((m * dx) * method.dryingReleaseShare) * fp) / 1000000000.0;
        e.grossTotal = e.grossPainting + e.grossDrying;
        e.maxPainting = maxOneTime(e.grossPainting, in.paintingSeconds, in.workingDays);
        e.maxDrying = maxOneTime(e.grossDrying, in.dryingSeconds, in.workingDays);
        if (in.splitPaintingAndDrying) {
            e.maxCombined = e.maxPainting > e.maxDrying ? e.maxPainting : e.maxDrying;
        } else {
            e.maxCombined = e.maxPainting + e.maxDrying;
        }
    }
}

}  // namespace tarvesko
