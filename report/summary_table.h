// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "calc/emissions.h"
#include "calc/substance.h"

namespace tarvesko {

// The table that closes a report, and that the Excel export writes as numbers.
inline constexpr std::string_view kSummaryHeading = "Итого по источнику";
inline constexpr std::array<std::string_view, 4> kSummaryColumns = {
    "Код вещества", "Наименование вещества", "Максимально разовый выброс, г/сек",
    "Валовый выброс, т/год"};

// One row of the summary table; the numbers as the run computed them.
struct SummaryRow {
    Substance substance;
    double maxOneTime = 0;  // g/s
    double gross = 0;       // t/year
};

// The rows in report order: the aerosol first, then the volatile substances; a substance whose
// gross emission is 0 has no row.
std::vector<SummaryRow> summaryRows(const CalculationResult& result);

}  // namespace tarvesko
