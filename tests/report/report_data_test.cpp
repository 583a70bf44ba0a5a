// SPDX-License-Identifier: MIT
#include "report/report_data.h"

#include <gtest/gtest.h>

#include <chrono>

#include "report/report_writer.h"
#include "report_fixture.h"

namespace tarvesko {
namespace {

using testsupport::inputFor;
using testsupport::kFooter;
using testsupport::reportOf;

// Checks that recomputeReportData, from typed input alone, yields data that renderReport turns
// into the same bytes as a full run made by reportOf. The other tests cover what the data keep
// besides that: the texts as typed, the time of the run and their own copy of the material. An
// input error gives an empty optional.
TEST(RecomputedReportData, WritesTheVeryReportOfTheRun) {
    CalculationInput typed = inputFor("МС-17", "Пневматический", true);
    typed.annualMass = " 4 7 0.5кг";
    typed.sourceNumber = "0007 <цех>";
    for (const char separator : {'.', ','}) {
        const std::optional<ReportData> data = recomputeReportData(typed, separator);
        ASSERT_TRUE(data);
        EXPECT_EQ(renderReport(data->values(), kFooter), reportOf(typed, separator));
        EXPECT_EQ(data->input.annualMass, separator == '.' ? "470.5" : "470,5");
    }
}

TEST(RecomputedReportData, KeepsWhatWasTypedAndWhenItRan) {
    CalculationInput typed = inputFor("НЦ-0135", "Пневматический");
    typed.annualMass = "470.00";
    typed.workingDays = " 180 дн.";
    // The two clock readings bracket the run; the comparisons allow equality because the clock may
    // not advance between them.
    const auto before = std::chrono::system_clock::now();
    const std::optional<ReportData> data = recomputeReportData(typed, '.');
    const auto after = std::chrono::system_clock::now();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->typed.annualMass, "470.00");
    EXPECT_EQ(data->typed.workingDays, " 180 дн.");
    EXPECT_EQ(data->input.workingDays, "180");
    EXPECT_EQ(data->typed.brand, "НЦ-0135");
    EXPECT_LE(before, data->calculatedAt);
    EXPECT_LE(data->calculatedAt, after);
}

// The materials of the run go with it; the data keep their own copy of the material's texts,
// so that the exports outlive the set.
TEST(RecomputedReportData, TakesTheRunsMaterialsAndOutlivesThem) {
    const CalculationInput typed = inputFor("ПФ-115", "Пневматический");
    EXPECT_FALSE(recomputeReportData(typed, '.'));  // the catalogue alone has no data for it
    // Held in an optional so that the set can be destroyed in the middle of the test.
    std::optional<MaterialSet> materials = testsupport::filledTestMaterials();
    const std::string expected = reportOf(typed, '.', &*materials);
    std::optional<ReportData> data = recomputeReportData(typed, '.', &*materials);
    ASSERT_TRUE(data);
    // The set goes before anything is rendered, and the original data go before the copy is used.
    // A pointer kept into either would therefore dangle in the rendering below.
    materials.reset();
    ReportData copied = *data;
    data.reset();
    EXPECT_EQ(renderReport(copied.values(), kFooter), expected);
    // Values are asked of the moved object again, so they have to refer to its own material, not
    // to that of the object it came from.
    const ReportData moved = std::move(copied);
    EXPECT_EQ(moved.material.userSource, "Тестовые данные <паспорт №1> & ТУ");
    EXPECT_EQ(renderReport(moved.values(), kFooter), expected);
}

TEST(RecomputedReportData, NothingForARunWithAnInputError) {
    EXPECT_FALSE(recomputeReportData(inputFor("", "Пневматический"), '.'));
    CalculationInput zeroDays = inputFor("НЦ-0135", "Пневматический");
    // The brand and method are good here, so only the zero days can cause the refusal.
    zeroDays.workingDays = "0";
    EXPECT_FALSE(recomputeReportData(zeroDays, '.'));
}

}  // namespace
}  // namespace tarvesko
