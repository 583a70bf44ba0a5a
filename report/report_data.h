// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "calc/calculation_run.h"

namespace tarvesko {

// Everything a report is written from, owned: what the exports need after the run has ended.
// The material and method refer to the compiled tables, which live as long as the program.
struct ReportData {
    CalculationInput input;  // the normalised texts, as the report prints them
    PaintMaterial material;
    ApplicationMethod method;
    CalculationResult result;
    char decimalSeparator = '.';

    ReportValues values() const { return {input, material, method, result, decimalSeparator}; }
};

ReportData reportDataOf(const ReportValues& values);

// The same run again, without a window and without writing anything: the values its report
// would be written from. The run is deterministic, so another process gets the very numbers
// the window's run got. Nothing when the run would end in an input error.
std::optional<ReportData> recomputeReportData(const CalculationInput& typed, char decimalSeparator);

}  // namespace tarvesko
