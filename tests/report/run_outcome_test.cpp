// SPDX-License-Identifier: MIT
// The outcome a run returns is what its report was written from: every consumer that reads it
// gets the report's own values.
#include "calc/run_outcome.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "calc/calculation_run.h"
#include "calc/numbers.h"
#include "report/report_writer.h"
#include "report_fixture.h"

namespace tarvesko {
namespace {

using testsupport::inputFor;
using testsupport::kFooter;
using testsupport::RecordingWindow;
using testsupport::reportOf;
using testsupport::runOf;

TEST(RunOutcome, WritesTheVeryReportOfTheRun) {
    CalculationInput typed = inputFor("МС-17", "Пневматический", true);
    typed.annualMass = " 4 7 0.5кг";
    typed.sourceNumber = "0007 <цех>";
    for (const char separator : {'.', ','}) {
        const RunOutcome run = runOf(typed, separator);
        EXPECT_TRUE(run.good());
        EXPECT_EQ(renderReport(run.values(), kFooter), reportOf(typed, separator));
        EXPECT_EQ(run.input.annualMass, separator == '.' ? "470.5" : "470,5");
        EXPECT_EQ(run.input.sourceNumber, "0007 <цех>");
        EXPECT_EQ(run.decimalSeparator, separator);
    }
}

TEST(RunOutcome, KeepsWhatWasTypedAndWhenItRan) {
    CalculationInput typed = inputFor("НЦ-0135", "Пневматический");
    typed.workingDays = " 180 дн.";
    const auto before = std::chrono::system_clock::now();
    const RunOutcome run = runOf(typed);
    const auto after = std::chrono::system_clock::now();
    EXPECT_EQ(run.typed.annualMass, "470.00");
    EXPECT_EQ(run.typed.workingDays, " 180 дн.");
    EXPECT_EQ(run.input.workingDays, "180");
    EXPECT_EQ(run.typed.brand, "НЦ-0135");
    EXPECT_EQ(run.typed.sourceNumber, "");  // only in the normalised texts: it may be long
    EXPECT_EQ(run.method.name, "Пневматический");
    EXPECT_LE(before, run.calculatedAt);
    EXPECT_LE(run.calculatedAt, after);
}

// The numbers the outcome carries are the very ones the run computed with, each what its printed
// text reads as: the exports and a plant's working time take them, and read no text again.
TEST(RunOutcome, CarriesTheNumbersItComputedWith) {
    struct Case {
        const char* what;
        char separator;
        // mass, painting h and min, drying h and min, days
        std::array<const char*, 6> typed;
        bool split;
        std::array<double, 6> taken;
        const char* massText;
        bool good;
    };
    const Case cases[] = {
        {"the window's first texts",
         '.',
         {"470.00", "4", "00", "24", "00", "180"},
         false,
         {470, 4, 0, 24, 0, 180},
         "470",
         true},
        {"a fraction printed with a comma",
         ',',
         {" 4 7 0.5кг", "4", "00", "24", "00", "180"},
         false,
         {470.5, 4, 0, 24, 0, 180},
         "470,5",
         true},
        {"a typed comma cuts the number",
         '.',
         {"470,5", "4", "00", "24", "00", "180"},
         false,
         {470, 4, 0, 24, 0, 180},
         "470",
         false},
        {"hours with minutes",
         '.',
         {"120", "2", "45", "1.5", "30", "247"},
         false,
         {120, 2, 45, 1.5, 30, 247},
         "120",
         true},
        {"painting and drying split, comma",
         ',',
         {"120", "2", "45", "1.5", "30", "247.5"},
         true,
         {120, 2, 45, 1.5, 30, 247.5},
         "120",
         true},
        {"no days are a year",
         '.',
         {"470", "4", "0", "24", "0", "0"},
         false,
         {470, 4, 0, 24, 0, 365},
         "470",
         false},
        // Printed at 15 digits: the run computes with the figure its report shows.
        {"digits beyond the fifteenth",
         ',',
         {"123456789012345678", "4", "0", "24", "0", "180"},
         false,
         {1.23456789012346e17, 4, 0, 24, 0, 180},
         "1,23456789012346E+17",
         true},
        {"rounded out of the range",
         '.',
         {"1.7976931348623157e308", "4", "0", "24", "0", "180"},
         false,
         {0, 4, 0, 24, 0, 180},
         "0",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalculationInput typed = inputFor("НЦ-0135", "Пневматический", c.split);
        typed.annualMass = c.typed[0];
        typed.paintingHours = c.typed[1];
        typed.paintingMinutes = c.typed[2];
        typed.dryingHours = c.typed[3];
        typed.dryingMinutes = c.typed[4];
        typed.workingDays = c.typed[5];
        std::optional<InputNumbers> handedToTheReport;
        RunSetup setup;
        setup.decimalSeparator = c.separator;
        setup.writeReport = [&handedToTheReport](const std::string&, const RunOutcome& run) {
            handedToTheReport = run.numbers;
            return true;
        };
        RecordingWindow window;
        const RunOutcome run = runCalculation(typed, window, setup);
        EXPECT_EQ(run.good(), c.good);
        EXPECT_EQ(run.input.annualMass, c.massText);
        EXPECT_EQ(run.input.splitPaintingAndDrying, c.split);
        const InputNumbers& n = run.numbers;
        const std::array<std::pair<double, const std::string*>, 6> numbers = {{
            {n.annualMass, &run.input.annualMass},
            {n.paintingHours, &run.input.paintingHours},
            {n.paintingMinutes, &run.input.paintingMinutes},
            {n.dryingHours, &run.input.dryingHours},
            {n.dryingMinutes, &run.input.dryingMinutes},
            {n.workingDays, &run.input.workingDays},
        }};
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            EXPECT_EQ(numbers[i].first, c.taken[i]) << "number " << i;
            // What a consumer read from the text before it had the number.
            EXPECT_EQ(numbers[i].first, numberOf(*numbers[i].second, c.separator))
                << "number " << i;
        }
        // The run's own results come from these numbers.
        EXPECT_EQ(run.result.paintingSeconds, (n.paintingMinutes + n.paintingHours * 60) * 60);
        EXPECT_EQ(run.result.dryingSeconds, (n.dryingMinutes + n.dryingHours * 60) * 60);
        EXPECT_EQ(run.result.dailyMassKg, std::nearbyint(n.annualMass / n.workingDays * 100) / 100);
        ASSERT_TRUE(handedToTheReport);
        EXPECT_EQ(handedToTheReport->annualMass, n.annualMass);
        EXPECT_EQ(handedToTheReport->workingDays, n.workingDays);
    }
}

// The messages are those the window was shown, in its order; the report of a run with an input
// error is written from the same outcome.
TEST(RunOutcome, HoldsTheMessagesAndFlagsOfAnInputError) {
    CalculationInput typed;
    typed.workingDays = "0";
    RunSetup setup;
    std::optional<std::string> written;
    setup.writeReport = [&written](const std::string&, const RunOutcome& run) {
        written = renderReport(run.values(), kFooter);
        return true;
    };
    RecordingWindow window;
    const RunOutcome run = runCalculation(typed, window, setup);
    EXPECT_EQ(run.messages, window.messages());
    EXPECT_EQ(run.messages.size(), 3u);
    EXPECT_EQ(run.flags.selectionMissing, 1);
    EXPECT_EQ(run.flags.zeroDays, 1);
    EXPECT_FALSE(run.good());
    EXPECT_EQ(run.input.workingDays, "365");
    ASSERT_TRUE(written);
    EXPECT_EQ(renderReport(run.values(), kFooter), *written);
}

TEST(RunOutcome, TellsAReportThatWasNotWritten) {
    RunSetup setup;
    setup.reportPath = "/no/such/folder/report.htm";
    setup.writeReport = [](const std::string&, const RunOutcome&) { return false; };
    RecordingWindow window;
    const RunOutcome run = runCalculation(inputFor("НЦ-0135", "Пневматический"), window, setup);
    EXPECT_EQ(run.flags.reportNotWritten, 1);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_NE(run.messages[0].find("/no/such/folder/report.htm"), std::string::npos);
}

// The outcome keeps its own copy of the material's texts, so that the exports outlive the set
// the material came from, through copies and moves.
TEST(RunOutcome, OutlivesTheMaterialsItWasComputedWith) {
    const CalculationInput typed = inputFor("ПФ-115", "Пневматический");
    EXPECT_FALSE(runOf(typed).good());  // the catalogue alone has no data for it
    std::optional<MaterialSet> materials = testsupport::filledTestMaterials();
    const std::string expected = reportOf(typed, '.', &*materials);
    std::optional<RunOutcome> run = runOf(typed, '.', &*materials);
    ASSERT_TRUE(run->good());
    materials.reset();
    RunOutcome copied = *run;
    run.reset();
    EXPECT_EQ(renderReport(copied.values(), kFooter), expected);
    const RunOutcome moved = std::move(copied);
    EXPECT_EQ(moved.material.userSource, "Тестовые данные <паспорт №1> & ТУ");
    EXPECT_EQ(moved.material.brand, "ПФ-115");
    EXPECT_EQ(renderReport(moved.values(), kFooter), expected);
    RunOutcome assigned;
    assigned = moved;
    EXPECT_EQ(renderReport(assigned.values(), kFooter), expected);
}

// Where the material's values come from travels with them: the exports and a plant's summary
// name it.
TEST(RunOutcome, KeepsTheOriginOfTheMaterial) {
    const MaterialSet materials = testsupport::filledTestMaterials();
    const struct {
        const char* brand;
        const MaterialSet* materials;
        MaterialOrigin origin;
    } cases[] = {
        {"НЦ-0135", nullptr, MaterialOrigin::Methodology},
        {"ПФ-115", nullptr, MaterialOrigin::NoData},
        {"ПФ-115", &materials, MaterialOrigin::User},
        {"НЦ-0135", &materials, MaterialOrigin::Methodology},
        {"Нет такой", &materials, MaterialOrigin::NoData},
    };
    for (const auto& c : cases) {
        const RunOutcome run = runOf(inputFor(c.brand, "Пневматический"), '.', c.materials);
        EXPECT_EQ(run.material.origin, c.origin) << c.brand;
    }
}

}  // namespace
}  // namespace tarvesko
