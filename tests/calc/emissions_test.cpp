// SPDX-License-Identifier: MIT
#include "calc/emissions.h"

#include <gtest/gtest.h>

#include <string>

#include "calc/numbers.h"

namespace tarvesko {
namespace {

// Checks the emission formulas and their two helpers, roundTo8Decimals and maxOneTime, against
// worked numbers. compute looks up a brand and a method, runs computeEmissions on them and returns
// the filled result. Most values are compared as text, which hides differences beyond the printed
// digits; where two doubles are compared directly, the test repeats the order of operations or
// expects an exact value. Several tests run with split off and on, because that switch changes
// only how the painting and drying maxima are combined.
std::string text(double v) { return formatNumber(v, '.'); }

// The defaults are 470 kg a year, 180 days, 14400 s of painting and 86400 s of drying a day. An
// empty brand or method stands for nothing chosen and contributes zeros.
CalculationResult compute(const char* brand, const char* method, bool split, double m = 470,
                          double days = 180, double tp = 14400, double td = 86400) {
    CalculationResult result;
    computeEmissions({m, days, tp, td, split}, MaterialCatalogue::find(brand), findMethod(method),
                     result);
    return result;
}

struct SubstanceRow {
    Substance substance;
    // Gross amounts are in tonnes a year. Butanol is 4 % of the 63 % volatile part of 470 kg, so
    // 11.844 kg or 0.011844 t; a quarter goes off at painting and three quarters at drying.
    const char* grossPainting;
    const char* grossDrying;
    const char* grossTotal;
    // Maxima are grams per second. For butanol at painting, 2961 g / 14400 s / 180 days gives
    // 0.00114236.
    const char* maxPainting;
    const char* maxDrying;
    // Without the split both stages count at once and their maxima add up: 0.00114236 + 0.00057118
    // = 0.00171354.
    const char* combinedNotSplit;
    // With the split the stages do not coincide, so the larger of the two maxima is taken.
    const char* combinedSplit;
};

// The methodology's worked example: the window's defaults, НЦ-0135, pneumatic spraying.
TEST(ComputeEmissions, WorkedExample) {
    const SubstanceRow rows[] = {
        {Substance::Butanol, "0.002961", "0.008883", "0.011844", "0.00114236", "0.00057118",
         "0.00171354", "0.00114236"},
        {Substance::Isobutanol, "0.00814275", "0.02442825", "0.032571", "0.00314149", "0.00157075",
         "0.00471224", "0.00314149"},
        {Substance::Ethanol, "0.0044415", "0.0133245", "0.017766", "0.00171354", "0.00085677",
         "0.00257031", "0.00171354"},
        // the drying value comes from 656857.64...: rounded up
        {Substance::ButylAcetate, "0.0340515", "0.1021545", "0.136206", "0.01313715", "0.00656858",
         "0.01970573", "0.01313715"},
        {Substance::EthylAcetate, "0.0074025", "0.0222075", "0.02961", "0.0028559", "0.00142795",
         "0.00428385", "0.0028559"},
        {Substance::Toluene, "0.00370125", "0.01110375", "0.014805", "0.00142795", "0.00071398",
         "0.00214193", "0.00142795"},
        // the painting value is exactly 514062.5 hundred-millionths: to the even neighbour
        {Substance::Ethylcellosolve, "0.0133245", "0.0399735", "0.053298", "0.00514062",
         "0.00257031", "0.00771093", "0.00514062"},
    };
    for (bool split : {false, true}) {
        const CalculationResult r = compute("НЦ-0135", "Пневматический", split);
        // Spraying turns 30 % of the 470 kg into aerosol, 0.141 t. The dry part is what is not
        // volatile, 100 - 63 = 37 %, and 0.141 * 0.37 gives the gross 0.05217.
        EXPECT_EQ(text(r.aerosolTotal), "0.141");
        EXPECT_EQ(text(r.aerosolDryPercent), "37");
        EXPECT_EQ(text(r.aerosolDryFraction), "0.37");
        EXPECT_EQ(text(r.aerosolGross), "0.05217");
        EXPECT_EQ(text(r.aerosolMaxOneTime), "0.02012731");
        int listed = 0;
        for (const SubstanceRow& row : rows) {
            const SubstanceEmission& e = r.of(row.substance);
            SCOPED_TRACE(std::string(code(row.substance)) + (split ? " split" : " not split"));
            EXPECT_EQ(text(e.grossPainting), row.grossPainting);
            EXPECT_EQ(text(e.grossDrying), row.grossDrying);
            EXPECT_EQ(text(e.grossTotal), row.grossTotal);
            EXPECT_EQ(text(e.maxPainting), row.maxPainting);
            EXPECT_EQ(text(e.maxDrying), row.maxDrying);
            EXPECT_EQ(text(e.maxCombined), split ? row.combinedSplit : row.combinedNotSplit);
            ++listed;
        }
        int nonZero = 0;
        for (const SubstanceEmission& e : r.substances) nonZero += e.grossTotal != 0;
        EXPECT_EQ(nonZero, listed);  // the six substances the primer lacks give nothing
    }
}

TEST(ComputeEmissions, XyleneEnamel) {
    for (bool split : {false, true}) {
        const CalculationResult r = compute("МС-17", "Пневматический", split);
        // The dry part is 43 % here, so 0.141 * 0.43 = 0.06063. Xylene makes up the whole volatile
        // part: 57 % of 470 kg is 267.9 kg.
        EXPECT_EQ(text(r.aerosolGross), "0.06063");
        EXPECT_EQ(text(r.aerosolMaxOneTime), "0.0233912");
        const SubstanceEmission& x = r.of(Substance::Xylene);
        EXPECT_EQ(text(x.grossPainting), "0.066975");
        EXPECT_EQ(text(x.grossDrying), "0.200925");
        EXPECT_EQ(text(x.grossTotal), "0.2679");
        EXPECT_EQ(text(x.maxPainting), "0.02583912");
        EXPECT_EQ(text(x.maxDrying), "0.01291956");
        EXPECT_EQ(text(x.maxCombined), split ? "0.02583912" : "0.03875868");
    }
}

TEST(ComputeEmissions, DippingMakesNoAerosol) {
    const CalculationResult r = compute("НЦ-0135", "Окунание", false);
    EXPECT_EQ(r.aerosolTotal, 0);
    EXPECT_EQ(r.aerosolGross, 0);
    EXPECT_EQ(r.aerosolMaxOneTime, 0);
    // The dry percentage belongs to the material and not to the method, so it stays 37 even when
    // there is no aerosol to apply it to.
    EXPECT_EQ(r.aerosolDryPercent, 37);
    EXPECT_EQ(r.aerosolDryFraction, 0.37);
    // Vapours do not depend on the aerosol: the solvent still evaporates.
    EXPECT_NE(r.of(Substance::ButylAcetate).grossTotal, 0);
}

TEST(ComputeEmissions, NoMaterialCountsTheWholeAerosolAsDry) {
    const CalculationResult r = compute("", "Пневматический", false);
    EXPECT_EQ(r.aerosolDryPercent, 100);
    // Divides and multiplies in the order of the formula, because the comparison is exact and
    // rounding could otherwise differ in the last bit.
    EXPECT_EQ(r.aerosolGross, (r.aerosolTotal / 100) * 100);
    EXPECT_NE(r.aerosolGross, 0);
    for (const SubstanceEmission& e : r.substances) {
        EXPECT_EQ(e.grossTotal, 0);
        EXPECT_EQ(e.maxCombined, 0);
    }
    // Without a method there is no aerosol share either, so the 100 % dry part applies to nothing.
    const CalculationResult none = compute("", "", false);
    EXPECT_EQ(none.aerosolGross, 0);
}

TEST(ComputeEmissions, SplitRuleOnEqualValues) {
    // Electrostatic spraying releases half at painting, half at drying; equal durations give
    // equal maxima.
    for (bool split : {false, true}) {
        const CalculationResult r =
            compute("МС-17", "Электростатический", split, 470, 180, 14400, 14400);
        const SubstanceEmission& x = r.of(Substance::Xylene);
        // The case is only about a tie, so the test stops if the two maxima are not equal to begin
        // with.
        ASSERT_EQ(x.maxPainting, x.maxDrying);
        EXPECT_EQ(x.maxCombined, split ? x.maxDrying : x.maxPainting + x.maxDrying);
    }
}

TEST(ComputeEmissions, NegativeDaysGiveNegativeMaxima) {
    // The sign of the days passes straight through the division: painting gives about -4.65 and
    // drying about -2.33. The larger is chosen by value and not by size, hence the drying one.
    const CalculationResult r = compute("МС-17", "Пневматический", true, 470, -1);
    const SubstanceEmission& x = r.of(Substance::Xylene);
    EXPECT_LT(x.maxPainting, 0);
    EXPECT_LT(x.maxDrying, 0);
    EXPECT_EQ(x.maxCombined, x.maxDrying);  // the larger of two negatives
    EXPECT_LT(r.aerosolMaxOneTime, 0);
}

TEST(RoundTo8Decimals, HalfToEvenWithoutAnIntegerLimit) {
    // Times 1E+08 this is 514062.5, a half that goes to the even 514062.
    EXPECT_EQ(text(roundTo8Decimals(0.005140625)), "0.00514062");
    // Each of these is an exact half after the multiplication by 1E+08.
    EXPECT_EQ(text(roundTo8Decimals(0.000000025)), "2E-08");
    EXPECT_EQ(text(roundTo8Decimals(-0.000000025)), "-2E-08");
    EXPECT_EQ(text(roundTo8Decimals(0.000000045)), "4E-08");
    // The scaled value is 0.5, whose even neighbour is 0; the next one, 0.4, is simply nearer to
    // 0.
    EXPECT_EQ(text(roundTo8Decimals(0.000000005)), "0");
    EXPECT_EQ(text(roundTo8Decimals(0.000000004)), "0");
    // Beyond a 32-bit count of hundred-millionths (21.47483647): still exact.
    EXPECT_EQ(text(roundTo8Decimals(30)), "30");
    // Scaled, this is 2147483647.5, and the even neighbour 2147483648 is already one more than a
    // signed 32-bit integer can hold.
    EXPECT_EQ(text(roundTo8Decimals(21.474836475)), "21.47483648");
    EXPECT_EQ(text(roundTo8Decimals(12345.678901234)), "12345.67890123");
}

TEST(MaxOneTime, DividesByTheDurationFirstAndGivesZeroForNoDuration) {
    // The expected value spells out the order: tonnes to grams, then seconds, then days. Dividing
    // by the product of both could differ in the last bits.
    EXPECT_EQ(maxOneTime(0.05217, 14400, 180), roundTo8Decimals(((0.05217 * 1e6) / 14400) / 180));
    // A zero duration gives 0 and not the infinity that a plain division would produce.
    EXPECT_EQ(maxOneTime(0.05217, 0, 180), 0);
    // One day makes the last division neutral: 267900 / 14400 = 18.60416667.
    EXPECT_EQ(text(maxOneTime(0.2679, 14400, 1)), "18.60416667");
}

}  // namespace
}  // namespace tarvesko
