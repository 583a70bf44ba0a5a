// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "calc/calculation_input.h"
#include "calc/emissions.h"
#include "calc/material_snapshot.h"
#include "calc/method_table.h"

namespace tarvesko {

// The six numbers as the run took them and computed with: each is what its normalised text
// reads as (0 for a number out of range, 365 days for 0 days), so that whoever needs them as
// numbers takes them here and never reads the texts again.
struct InputNumbers {
    double annualMass = 0;  // kg a year
    double paintingHours = 0;
    double paintingMinutes = 0;
    double dryingHours = 0;
    double dryingMinutes = 0;
    double workingDays = 0;
};

// Everything the report is written from, as views into the run's outcome.
struct ReportValues {
    // The normalised texts; the source number as typed.
    const CalculationInput& input;
    PaintMaterial material;  // a view of the outcome's
    const ApplicationMethod& method;
    const CalculationResult& result;
    char decimalSeparator;
};

// What one run did, the one record every consumer reads: the report writer, the window's
// displays, the exports, a plant's computation and tarvesko-calc. Nobody computes its numbers
// again.
struct RunOutcome {
    // The modal messages the run showed, in their order; none for a good run.
    std::vector<std::string> messages;
    InputErrorFlags flags;
    // The texts as the run took them: the six numbers normalised (workingDays "365" for 0 days),
    // the source number as typed.
    CalculationInput input;
    // What those six texts read as: the very numbers of the run.
    InputNumbers numbers;
    // The texts as the run was given them, for whoever shows what was typed; the source number
    // is only in `input` (it is never normalised, and it may be long).
    CalculationInput typed;
    // The material the run found, or the empty one of a miss.
    MaterialSnapshot material;
    // A row of the compiled table, or the empty method of a miss.
    ApplicationMethod method;
    CalculationResult result;
    char decimalSeparator = '.';
    // When the run was made; the exports show it as the date of the calculation.
    std::chrono::system_clock::time_point calculatedAt{};

    bool good() const { return flags.sum() == 0; }
    ReportValues values() const {
        return {input, material.view(), method, result, decimalSeparator};
    }
};

}  // namespace tarvesko
