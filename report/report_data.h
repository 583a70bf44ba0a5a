// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "calc/calculation_run.h"

namespace tarvesko {

// Everything a report is written from, owned: what the exports need after the run has ended.
// The method refers to the compiled table, which lives as long as the program; the material's
// texts are the data's own copies, since a material of the user's lives only as long as the set
// it came from.
struct ReportData {
    CalculationInput input;  // the normalised texts, as the report prints them
    CalculationInput typed;  // the texts as the run was given them
    PaintMaterial material;
    ApplicationMethod method;
    CalculationResult result;
    char decimalSeparator = '.';
    // When the run was made; the exports show it as the date of the calculation.
    std::chrono::system_clock::time_point calculatedAt;

    ReportData() = default;
    ReportData(const ReportData& other);
    ReportData& operator=(const ReportData& other);
    ReportData(ReportData&& other) noexcept;
    ReportData& operator=(ReportData&& other) noexcept;
    ~ReportData() = default;

    ReportValues values() const {
        return {input, material, method, result, decimalSeparator, input.sourceNumber};
    }

  private:
    friend ReportData reportDataOf(const ReportValues& values, const CalculationInput& typed,
                                   std::chrono::system_clock::time_point calculatedAt);
    // Points the material's texts at the copies below.
    void ownMaterialTexts();

    std::string materialBrand_;
    std::string materialSource_;
};

// The values handed to a report writer, with what the run was given and when it ran.
ReportData reportDataOf(const ReportValues& values, const CalculationInput& typed,
                        std::chrono::system_clock::time_point calculatedAt);

// The same run again, without a window and without writing anything: the values its report
// would be written from, made now. The run is deterministic, so another process gets the very
// numbers the window's run got, given the same materials (none: the catalogue alone). Nothing when
// the run would end in an input error.
std::optional<ReportData> recomputeReportData(const CalculationInput& typed, char decimalSeparator,
                                              const MaterialSet* materials = nullptr);

}  // namespace tarvesko
