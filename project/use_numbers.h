// SPDX-License-Identifier: MIT
#pragma once

// The six numbers of a use as a plant's inventory takes them. The main window's own run reads
// whatever was typed, as far as it is a number, and tells the rest in its messages; a use kept
// in a project adds up with the others into the plant's totals, so it must hold real numbers:
// each field wholly a number (blanks around it aside, a point or a comma before the fraction),
// no negative mass or duration, working days above 0 and at most 365, painting at most 24 hours
// a day. Minutes of 60 or more are taken, with a warning.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculation_input.h"

namespace tarvesko::project {

enum class UseNumber {
    AnnualMass,
    PaintingHours,
    PaintingMinutes,
    DryingHours,
    DryingMinutes,
    WorkingDays
};

struct UseNumberFacts {
    UseNumber number;
    std::string CalculationInput::*field;
    std::string_view column;  // of the uses' table
    std::string_view label;   // of the use dialog, without its mnemonic
};

inline constexpr std::array<UseNumberFacts, 6> kUseNumbers = {{
    {UseNumber::AnnualMass, &CalculationInput::annualMass, "annual_mass", "Масса за год, кг"},
    {UseNumber::PaintingHours, &CalculationInput::paintingHours, "painting_hours",
     "Окраска в день, ч"},
    {UseNumber::PaintingMinutes, &CalculationInput::paintingMinutes, "painting_minutes",
     "Окраска в день, мин"},
    {UseNumber::DryingHours, &CalculationInput::dryingHours, "drying_hours", "Сушка по ТУ, ч"},
    {UseNumber::DryingMinutes, &CalculationInput::dryingMinutes, "drying_minutes",
     "Сушка по ТУ, мин"},
    {UseNumber::WorkingDays, &CalculationInput::workingDays, "working_days", "Рабочих дней в году"},
}};

struct UseNumberFault {
    UseNumber number;
    std::string text;  // Russian, without the field's name: "«abc» не число"
};

struct UseNumbersCheck {
    std::vector<UseNumberFault> faults;
    std::vector<UseNumberFault> warnings;
    bool good() const { return faults.empty(); }
};

// Checks the six numbers of `input`. When they pass, each is written back as the point form of
// what was typed ("600,5" and " 600.5 " become "600.5"); otherwise `input` is left as it was.
UseNumbersCheck checkUseNumbers(CalculationInput& input);

const UseNumberFacts& factsOf(UseNumber number);

// A number as a project takes it from what was typed (a use's numbers, a source's parameters):
// blanks around it aside, a sign, digits, and one point or comma with digits on at least one
// side of it; finite. Either the value or the fault ("«abc» не число", "«999…» - слишком
// большое число"); an empty text is neither.
struct TypedNumber {
    std::optional<double> value;
    std::string pointForm;  // of a value: "600,5" as "600.5"
    std::string fault;
};
TypedNumber readTypedNumber(std::string_view text);

}  // namespace tarvesko::project
