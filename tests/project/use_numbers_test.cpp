// SPDX-License-Identifier: MIT
// The numbers of a use kept in a project: real numbers only, as a Russian spreadsheet or a user
// writes them.
#include "project/use_numbers.h"

#include <gtest/gtest.h>

namespace tarvesko::project {
namespace {

// Checks how checkUseNumbers treats the typed numbers of a use, which it rewrites in place when
// all are good. A case aims at one field of CalculationInput through a pointer to member; the
// parameterised test types a text there, leaves the other fields at their defaults, and expects
// either the stored form or exactly one fault for that field. Whether stored is null decides
// which, and fault is read only for a refusal. The two tests at the end cover what one field
// cannot show: hours together with minutes, and several faults at once.
struct NumberCase {
    const char* name;
    std::string CalculationInput::*field;
    const char* typed;
    const char* stored;  // nullptr: refused
    const char* fault;   // what the refusal says, in part
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NumberCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.name; }

class UseNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(UseNumbers, AreTakenOrRefusedByField) {
    const NumberCase& c = GetParam();
    CalculationInput input;
    input.*c.field = c.typed;
    // A copy is needed because the check may change input itself.
    const CalculationInput before = input;
    const UseNumbersCheck check = checkUseNumbers(input);
    if (c.stored) {
        EXPECT_TRUE(check.good()) << check.faults.front().text;
        EXPECT_EQ(input.*c.field, c.stored);
        // Accepted cases have a null fault, which must not reach the find below.
        return;
    }
    ASSERT_EQ(check.faults.size(), 1u);
    // Comparing pointers to members shows that the fault is charged to the very field that was
    // typed.
    EXPECT_EQ(factsOf(check.faults[0].number).field, c.field);
    EXPECT_NE(check.faults[0].text.find(c.fault), std::string::npos) << check.faults[0].text;
    EXPECT_EQ(input.*c.field, before.*c.field);  // nothing written back
}

// 400 nines are beyond the largest double, about 1.8e308. The case keeps only the c_str() pointer,
// so the string has to live as long as the tests.
const std::string kHugeNumber(400, '9');

// A comma is a decimal sign, not a thousands separator, so "1,000.5" has two separators and is
// refused. The upper limit for days is inclusive: 365 passes and "365,5" does not, and the message
// quotes it as typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, UseNumbers,
    ::testing::Values(
        NumberCase{"Default", &CalculationInput::annualMass, "470.00", "470.00", nullptr},
        NumberCase{"CommaFraction", &CalculationInput::annualMass, "600,5", "600.5", nullptr},
        NumberCase{"CommaAlone", &CalculationInput::annualMass, "0,5", "0.5", nullptr},
        NumberCase{"BlanksAround", &CalculationInput::annualMass, " 470\t", "470", nullptr},
        NumberCase{"PlusSign", &CalculationInput::annualMass, "+12", "12", nullptr},
        NumberCase{"NegativeMass", &CalculationInput::annualMass, "-470", nullptr,
                   "не может быть меньше 0 (указано: «-470»)"},
        NumberCase{"Letters", &CalculationInput::annualMass, "abc", nullptr, "«abc» не число"},
        NumberCase{"UnitAfterTheNumber", &CalculationInput::annualMass, "470 кг", nullptr,
                   "не число"},
        NumberCase{"Empty", &CalculationInput::annualMass, "", nullptr, "не указано"},
        NumberCase{"OnlyBlanks", &CalculationInput::dryingHours, "  ", nullptr, "не указано"},
        NumberCase{"TwoSeparators", &CalculationInput::annualMass, "1,000.5", nullptr, "не число"},
        NumberCase{"SeparatorAlone", &CalculationInput::annualMass, ",", nullptr, "не число"},
        NumberCase{"Huge", &CalculationInput::annualMass, kHugeNumber.c_str(), nullptr,
                   "слишком большое"},
        NumberCase{"ThirtyHours", &CalculationInput::paintingHours, "30", nullptr,
                   "окраска в день дольше 24 часов (указано: 30 ч 0 мин)"},
        NumberCase{"NegativeDrying", &CalculationInput::dryingMinutes, "-5", nullptr, "меньше 0"},
        NumberCase{"ZeroDays", &CalculationInput::workingDays, "0", nullptr,
                   "больше 0 и не больше 365"},
        NumberCase{"TooManyDays", &CalculationInput::workingDays, "365,5", nullptr,
                   "не больше 365 (указано: «365,5»)"},
        NumberCase{"AllTheDays", &CalculationInput::workingDays, "365", "365", nullptr}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

// 23 h 60 min is exactly 24 h and passes with a warning; 61 minutes make 24 h 1 min, which is
// refused and charged to the hours.
TEST(UseNumbers, TwentyFourHoursPassAndMinutesOfAnHourOrMoreAreAWarning) {
    CalculationInput input;
    input.paintingHours = "23";
    input.paintingMinutes = "60";
    UseNumbersCheck check = checkUseNumbers(input);
    EXPECT_TRUE(check.good());
    ASSERT_EQ(check.warnings.size(), 1u);
    EXPECT_EQ(check.warnings[0].number, UseNumber::PaintingMinutes);
    input.paintingMinutes = "61";
    check = checkUseNumbers(input);
    ASSERT_EQ(check.faults.size(), 1u);
    EXPECT_EQ(check.faults[0].number, UseNumber::PaintingHours);
}

// Every field is checked, each fault told once, and the good fields are not written back while
// another is refused.
TEST(UseNumbers, EveryFaultIsToldAndNothingIsWrittenBack) {
    CalculationInput input;
    input.annualMass = "-470";
    input.paintingHours = "abc";
    input.workingDays = "";
    input.dryingHours = "1,5";
    const UseNumbersCheck check = checkUseNumbers(input);
    ASSERT_EQ(check.faults.size(), 3u);
    EXPECT_EQ(check.faults[0].number, UseNumber::AnnualMass);
    EXPECT_EQ(check.faults[1].number, UseNumber::PaintingHours);
    EXPECT_EQ(check.faults[2].number, UseNumber::WorkingDays);
    // By itself "1,5" would be stored as "1.5"; the comma is still there because other fields were
    // refused.
    EXPECT_EQ(input.dryingHours, "1,5");
}

}  // namespace
}  // namespace tarvesko::project
