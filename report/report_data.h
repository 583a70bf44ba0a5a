// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>

#include "calc/calculation_run.h"

namespace tarvesko {

// Everything a report is written from, owned: what the exports need after the run has ended.
// The material and method refer to the compiled tables, which live as long as the program.
struct ReportData {
    CalculationInput input;  // the normalised texts, as the report prints them
    CalculationInput typed;  // the texts as the run was given them
    PaintMaterial material;
    ApplicationMethod method;
    CalculationResult result;
    char decimalSeparator = '.';
    // When the run was made; the exports show it as the date of the calculation.
    std::chrono::system_clock::time_point calculatedAt;

    ReportValues values() const { return {input, material, method, result, decimalSeparator}; }
};

// The values handed to a report writer, with what the run was given and when it ran.
ReportData reportDataOf(const ReportValues& values, const CalculationInput& typed,
                        std::chrono::system_clock::time_point calculatedAt);

// The same run again, without a window and without writing anything: the values its report
// would be written from, made now. The run is deterministic, so another process gets the very
// numbers the window's run got. Nothing when the run would end in an input error.
std::optional<ReportData> recomputeReportData(const CalculationInput& typed, char decimalSeparator);

}  // namespace tarvesko
