// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "calc/material_catalogue.h"
#include "calc/method_table.h"
#include "calc/substance.h"

namespace tarvesko {

// Gross emissions in t/year, maximum one-time emissions in g/s.
struct SubstanceEmission {
    double grossPainting = 0;
    double grossDrying = 0;
    double grossTotal = 0;
    double maxPainting = 0;
    double maxDrying = 0;
    double maxCombined = 0;
};

struct CalculationResult {
    double dailyMassKg = 0;
    double paintingSeconds = 0;
    double dryingSeconds = 0;
    double aerosolTotal = 0;
    double aerosolDryPercent = 0;
    double aerosolDryFraction = 0;
    double aerosolGross = 0;
    double aerosolMaxOneTime = 0;
    std::array<SubstanceEmission, kVolatileCount> substances{};

    const SubstanceEmission& of(Substance substance) const {
        return substances[static_cast<std::size_t>(substance)];
    }
};

struct EmissionInputs {
    double annualMass = 0;       // m, kg per year
    double workingDays = 0;      // d
    double paintingSeconds = 0;  // T_p
    double dryingSeconds = 0;    // T_d
    bool splitPaintingAndDrying = false;
};

// Nearest multiple of 1E-08, an exact half going to the even neighbour.
double roundTo8Decimals(double value);

// g/s of a gross emission (t/year) spread over `seconds` a day on `workingDays` days.
// The division by the duration comes before the one by the days. A zero duration gives 0.
double maxOneTime(double grossTonnes, double seconds, double workingDays);

// Fills the aerosol fields and the substances of `result`; the first three fields stay as given.
void computeEmissions(const EmissionInputs& inputs, const PaintMaterial& material,
                      const ApplicationMethod& method, CalculationResult& result);

}  // namespace tarvesko
