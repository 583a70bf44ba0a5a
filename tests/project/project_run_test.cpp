// SPDX-License-Identifier: MIT
// Each use computed as the main window computes it, with its own snapshot; the totals of a source
// and of the plant; the names of the source reports.
#include "project/project_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "project/outputs/report_file_names.h"
#include "run_fixture.h"
#include "tests/support/recording_window.h"
#include "tests/support/test_entries.h"

namespace tarvesko {
namespace {

using project::computePlant;
using project::computeSource;
using project::computeUse;
using project::Totals;
using project::UseOutcome;
using testsupport::sourceOf;
using testsupport::testEntry;
using testsupport::useOf;

// Totals hold the aerosol at index 0 and the volatile substances after it, so a substance's place
// there is its enum value plus one. A result's own substances array has no aerosol slot, hence the
// kXylene - 1 wherever a result is filled below.
constexpr std::size_t kXylene = static_cast<std::size_t>(Substance::Xylene) + 1;
constexpr std::size_t kToluene = static_cast<std::size_t>(Substance::Toluene) + 1;

// Bytes are compared instead of values so that -0.0 differs from 0.0 and a NaN equals itself. This
// fits plain data: a pointer member would compare by address, and padding bytes would count too.
bool sameBits(const CalculationResult& a, const CalculationResult& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameFlags(const InputErrorFlags& a, const InputErrorFlags& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A use's outcome with the given aerosol, xylene and toluene emissions (gross, maximum).
struct Emissions {
    // The tables below fill these by position, each gross next to its maximum, so changing the
    // order here silently changes what every row means.
    double aerosolGross, aerosolMax, xyleneGross, xyleneMax, tolueneGross, tolueneMax;
};
// Substances other than xylene and toluene keep the values of a fresh UseOutcome, which RuleTable
// relies on when it expects zeros in the remaining totals.
UseOutcome outcomeOf(const Emissions& e, bool good = true) {
    UseOutcome use;
    use.result.aerosolGross = e.aerosolGross;
    use.result.aerosolMaxOneTime = e.aerosolMax;
    use.result.substances[kXylene - 1].grossTotal = e.xyleneGross;
    use.result.substances[kXylene - 1].maxCombined = e.xyleneMax;
    use.result.substances[kToluene - 1].grossTotal = e.tolueneGross;
    use.result.substances[kToluene - 1].maxCombined = e.tolueneMax;
    // One raised flag is enough to make the use erroneous, while its numbers stay in place, so a
    // total that wrongly took them in would show it.
    if (!good) use.flags.zeroDays = 1;
    return use;
}

TEST(SourceTotals, RuleTable) {
    // The second use has the larger xylene maximum, the first the larger toluene one: the
    // largest is taken per substance, not of one use. The erroneous use's large numbers would
    // show in any total it entered.
    const UseOutcome primer = outcomeOf({0.1, 0.01, 0.2, 0.02, 0.3, 0.05});
    const UseOutcome enamel = outcomeOf({0.4, 0.04, 0.5, 0.06, 0.6, 0.03});
    const UseOutcome broken = outcomeOf({9, 9, 9, 9, 9, 9}, false);
    struct Case {
        const char* what;
        std::vector<UseOutcome> uses;
        bool simultaneous;
        Emissions totals;
    };
    // The totals are compared exactly, so sums are written as 0.1 + 0.4 and not as a rounded
    // literal, with the terms in the order of the uses. In "one after another" primer and enamel
    // give a xylene maximum of 0.06, from enamel, and a toluene maximum of 0.05, from primer.
    const Case cases[] = {
        {"no uses", {}, true, {0, 0, 0, 0, 0, 0}},
        {"one use, simultaneous", {primer}, true, {0.1, 0.01, 0.2, 0.02, 0.3, 0.05}},
        {"one use, one after another", {primer}, false, {0.1, 0.01, 0.2, 0.02, 0.3, 0.05}},
        {"simultaneous: maxima add up",
         {primer, enamel},
         true,
         {0.1 + 0.4, 0.01 + 0.04, 0.2 + 0.5, 0.02 + 0.06, 0.3 + 0.6, 0.05 + 0.03}},
        {"one after another: the largest per substance",
         {primer, enamel},
         false,
         {0.1 + 0.4, 0.04, 0.2 + 0.5, 0.06, 0.3 + 0.6, 0.05}},
        {"an erroneous use is left out, simultaneous",
         {primer, broken, enamel},
         true,
         {0.1 + 0.4, 0.01 + 0.04, 0.2 + 0.5, 0.02 + 0.06, 0.3 + 0.6, 0.05 + 0.03}},
        {"an erroneous use is left out, one after another",
         {broken, primer},
         false,
         {0.1, 0.01, 0.2, 0.02, 0.3, 0.05}},
        {"all erroneous", {broken, broken}, true, {0, 0, 0, 0, 0, 0}},
        // A negative mass is taken as typed: the largest of negative maxima is no zero.
        {"negative emissions, one after another",
         {broken, outcomeOf({-1, -0.1, -2, -0.2, 0, 0}), outcomeOf({-3, -0.3, -1, -0.05, 0, 0})},
         false,
         {-1 + -3, -0.1, -2 + -1, -0.05, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Totals totals = project::sourceTotals(c.uses, c.simultaneous);
        EXPECT_EQ(totals[0].substance, Substance::PaintAerosol);
        EXPECT_EQ(totals[0].gross, c.totals.aerosolGross);
        EXPECT_EQ(totals[0].maxOneTime, c.totals.aerosolMax);
        EXPECT_EQ(totals[kXylene].substance, Substance::Xylene);
        EXPECT_EQ(totals[kXylene].gross, c.totals.xyleneGross);
        EXPECT_EQ(totals[kXylene].maxOneTime, c.totals.xyleneMax);
        EXPECT_EQ(totals[kToluene].substance, Substance::Toluene);
        EXPECT_EQ(totals[kToluene].gross, c.totals.tolueneGross);
        EXPECT_EQ(totals[kToluene].maxOneTime, c.totals.tolueneMax);
        // Row 0, the aerosol, is checked above. From 1 on, row i must be volatile substance i - 1,
        // so this also pins the order of the rows, and a mass booked to a wrong substance shows as
        // a non-zero row.
        for (std::size_t i = 1; i < project::kTotalsCount; ++i) {
            EXPECT_EQ(totals[i].substance, kVolatileSubstances[i - 1]);
            if (i != kXylene && i != kToluene) {
                EXPECT_EQ(totals[i].gross, 0) << i;
                EXPECT_EQ(totals[i].maxOneTime, 0) << i;
            }
        }
    }
}

// The main window's run of the same texts, with the catalogue.
struct WindowRun {
    // The report stays empty until the run writes one through the setup, so the caller must test
    // it before reading.
    testsupport::RecordingWindow window;
    std::optional<testsupport::WrittenReport> report;
    InputErrorFlags flags;
};
// The result goes into the caller's object because the setup is tied to run.report and the window
// records its messages in place; both are read after the call.
void runInWindow(const CalculationInput& input, char separator, WindowRun& run) {
    run.flags =
        runCalculation(input, run.window, testsupport::recordingSetup(run.report, true, separator))
            .flags;
}

TEST(ComputeUse, IsTheMainWindowsRun) {
    struct Case {
        const char* what;
        project::MaterialUse use;
        char separator;
    };
    // The rows are left changeable because some inputs are adjusted by index below; a row inserted
    // in the middle would move those edits to other cases.
    Case cases[] = {
        {"the window as started", useOf("НЦ-0135", "Пневматический"), '.'},
        {"split, decimal comma", useOf("МС-17", "Безвоздушный"), ','},
        {"no reference data, no days", useOf("ГФ-021", "Окунание"), '.'},
        {"nothing chosen", useOf("", ""), '.'},
        {"a brand nobody has", useOf("Нет такой", "Пневматический"), '.'},
        {"comma fraction, zero drying", useOf("АК-070", "Электростатический"), '.'},
    };
    cases[1].use.input.splitPaintingAndDrying = true;
    cases[1].use.input.annualMass = "12,5";
    cases[2].use.input.workingDays = "0";
    // This comma meets the separator '.', while case 1 has a comma with the separator ','. The two
    // together cover a typed fraction that agrees with the separator and one that doesn't.
    cases[5].use.input.annualMass = "470,5";
    cases[5].use.input.dryingHours = "0";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const project::Source source = sourceOf("№ 7", {c.use});
        const UseOutcome outcome = computeUse(source, c.use, c.separator);
        WindowRun expected;
        // Both sides start from the same source and use: computeUse takes the material from the
        // snapshot in the use, the window run looks the brand up in the catalogue. Equal messages,
        // flags and bits show that the two routes agree.
        runInWindow(project::runInputOf(source, c.use), c.separator, expected);
        // An ASSERT, since the checks below dereference the report.
        ASSERT_TRUE(expected.report);
        EXPECT_EQ(outcome.messages, expected.window.messages());
        EXPECT_TRUE(sameFlags(outcome.flags, expected.flags));
        EXPECT_EQ(outcome.good(), expected.flags.sum() == 0);
        EXPECT_TRUE(sameBits(outcome.result, expected.report->result));
        // The number comes from the source, not from the use: runInputOf and computeUse both have
        // to carry it over.
        EXPECT_EQ(outcome.input.sourceNumber, "№ 7");
        EXPECT_EQ(outcome.input.annualMass, expected.report->input.annualMass);
        EXPECT_EQ(outcome.input.workingDays, expected.report->input.workingDays);
        // The outcome keeps two inputs: typed holds the texts as the user left them, input the
        // ones the window's report would show.
        EXPECT_EQ(outcome.typed.annualMass, c.use.input.annualMass);
        EXPECT_EQ(outcome.decimalSeparator, c.separator);
        EXPECT_EQ(outcome.material.brand, expected.report->brand);
    }
}

TEST(ComputeUse, TakesTheSnapshotNotTheCatalogue) {
    // ГФ-021 has no data in the catalogue; the snapshot was taken where the user had filled it.
    MaterialSet filled;
    ASSERT_TRUE(filled.put(
        testEntry("ГФ-021", {.kind = MaterialKind::Primer,
                             .volatileShare = 40,
                             .content = {{Substance::Xylene, 70}, {Substance::WhiteSpirit, 30}},
                             .source = "паспорт"})));
    const project::MaterialUse use = useOf("ГФ-021", "Пневматический", filled);
    const project::Source source = sourceOf("1", {use});

    const UseOutcome outcome = computeUse(source, use, '.');
    EXPECT_TRUE(outcome.good());
    EXPECT_TRUE(outcome.messages.empty());
    EXPECT_EQ(outcome.material.userSource, "паспорт");
    EXPECT_EQ(outcome.material.origin, MaterialOrigin::User);

    // The counterpart run finds the user's entry through setup.materials, which points at the
    // local set, so filled has to outlive the run.
    WindowRun withFilled;
    RunSetup setup = testsupport::recordingSetup(withFilled.report);
    setup.materials = &filled;
    runCalculation(project::runInputOf(source, use), withFilled.window, setup);
    ASSERT_TRUE(withFilled.report);
    EXPECT_TRUE(sameBits(outcome.result, withFilled.report->result));
    // Without this the bit comparison above would also pass if both runs had yielded nothing.
    EXPECT_GT(outcome.result.of(Substance::Xylene).grossTotal, 0);

    // A methodology row's snapshot with other values than the catalogue's computes with them.
    project::MaterialUse changed = useOf("МС-17", "Пневматический");
    changed.material.volatileShare = 20;
    const UseOutcome fromSnapshot = computeUse(source, changed, '.');
    const UseOutcome fromCatalogue = computeUse(source, useOf("МС-17", "Пневматический"), '.');
    // The gross emission is proportional to the volatile share, so the total at share 20 times 57
    // must equal the catalogue's total times 20. Multiplying crosswise avoids a division; the
    // tolerance takes up the rounding, as the two sides multiply in a different order.
    EXPECT_NEAR(fromSnapshot.result.of(Substance::Xylene).grossTotal * 57,
                fromCatalogue.result.of(Substance::Xylene).grossTotal * 20, 1e-12);
    EXPECT_EQ(fromSnapshot.material.volatileShare, 20);
}

TEST(ComputePlant, SourcesInOrderAndGrossOverAll) {
    project::Project plant;
    // The three sources cover a clean simultaneous one, one with an erroneous use beside a good
    // one, and one with nothing but an erroneous use, whose totals must be zero.
    plant.sources.push_back(sourceOf(
        "1", {useOf("НЦ-0135", "Пневматический"), useOf("МС-17", "Пневматический")}, true));
    project::MaterialUse broken = useOf("МС-17", "Пневматический");
    // 400 days are more than a year has, which gives this use the one message expected below.
    broken.input.workingDays = "400";
    plant.sources.push_back(sourceOf("2", {broken, useOf("МС-17", "Безвоздушный")}));
    plant.sources.push_back(sourceOf("3", {broken}));
    const project::PlantOutcome outcome = computePlant(plant, '.');
    ASSERT_EQ(outcome.sources.size(), 3u);
    EXPECT_EQ(outcome.sources[0].erroneousUses, 0);
    EXPECT_EQ(outcome.sources[1].erroneousUses, 1);
    EXPECT_EQ(outcome.sources[2].erroneousUses, 1);
    ASSERT_EQ(outcome.sources[1].uses.size(), 2u);
    EXPECT_EQ(outcome.sources[1].uses[0].messages,
              std::vector<std::string>{"Слишком много рабочих дней в году !!!"});
    // The plant's gross is the sum over the sources in order, the third adding 0.0. Its maximum
    // stays 0 even where the sources have one: maxima aren't carried up to the plant.
    for (std::size_t i = 0; i < project::kTotalsCount; ++i) {
        EXPECT_EQ(outcome.gross[i].substance, outcome.sources[0].totals[i].substance);
        EXPECT_EQ(outcome.gross[i].gross,
                  outcome.sources[0].totals[i].gross + outcome.sources[1].totals[i].gross + 0.0);
        EXPECT_EQ(outcome.gross[i].maxOneTime, 0);
        EXPECT_EQ(outcome.sources[2].totals[i].gross, 0);
    }
    // Each source computed as on its own.
    const project::SourceOutcome alone = computeSource(plant.sources[1], '.');
    // The good use is compared, so the erroneous one before it must not have influenced its
    // numbers either way.
    EXPECT_TRUE(sameBits(alone.uses[1].result, outcome.sources[1].uses[1].result));
    EXPECT_EQ(alone.totals[kXylene].maxOneTime, outcome.sources[1].totals[kXylene].maxOneTime);
}

TEST(SourceReportFileName, KeepsLettersAndDigitsOnly) {
    // A refused character becomes one '_' however many bytes it takes: "№ 5" has a sign of three
    // bytes and a space, which gives "__5". A number that is empty or made of dots alone becomes a
    // single '_', yet dots beside other characters stay, as in "../x".
    const std::pair<std::string, std::string> cases[] = {
        {"12", "source-12.htm"},
        {"../x", "source-.._x.htm"},
        {"", "source-_.htm"},
        {"..", "source-_.htm"},
        {".", "source-_.htm"},
        {"a/b", "source-a_b.htm"},
        {"№ 5", "source-__5.htm"},
        {"1 2", "source-1_2.htm"},
        {"0012-А_б.3", "source-0012-А_б.3.htm"},  // Cyrillic letters stay as they are
        {"Ёж ёж", "source-Ёж_ёж.htm"},
        {"ĳ\\*?:\"<>|", "source-_________.htm"},  // other letters too: one '_' a character
        {std::string("\t\n\x01", 3), "source-___.htm"},
        {"a\xFF\xD0", "source-a__.htm"},  // bytes that are no UTF-8, one '_' each
        {"\xD2\x82", "source-_.htm"},     // a Cyrillic sign, no letter
        {"-x", "source--x.htm"},
    };
    for (const auto& [number, name] : cases)
        EXPECT_EQ(project::sourceReportFileName(number), name) << number;

    // Cut to fit a file name, never inside a letter.
    const std::string longest = project::sourceReportFileName(std::string(300, 'a'));
    // "source-" and ".htm" take 11 bytes, which leaves 244 of the 255 for the number.
    EXPECT_EQ(longest.size(), 255u);
    std::string cyrillic;
    for (int i = 0; i < 200; ++i) cyrillic += "ж";
    const std::string cut = project::sourceReportFileName("x" + cyrillic);
    EXPECT_LE(cut.size(), 255u);
    // After the 'x' 243 bytes are left and each letter takes two, so 121 letters fit in 242 bytes.
    // The odd byte is given up and the name ends at 254.
    EXPECT_EQ(cut, "source-x" + cyrillic.substr(0, 242) + ".htm");
}

}  // namespace
}  // namespace tarvesko
