// SPDX-License-Identifier: MIT
#include "report/summary_table.h"

namespace tarvesko {

// Flattens a run's result into table rows by pairing substances[i] with kVolatileSubstances[i], so
// both must keep one order; the gross figure alone decides whether a row appears.
std::vector<SummaryRow> summaryRows(const CalculationResult& result) {
    std::vector<SummaryRow> rows;
    if (result.aerosolGross != 0)
        rows.push_back({Substance::PaintAerosol, result.aerosolMaxOneTime, result.aerosolGross});
    for (std::size_t i = 0; i < kVolatileCount; ++i) {
        const SubstanceEmission& e = result.substances[i];
        if (e.grossTotal != 0)
            rows.push_back({kVolatileSubstances[i], e.maxCombined, e.grossTotal});
    }
    return rows;
}

}  // namespace tarvesko
