// SPDX-License-Identifier: MIT
#include "calc/calculation_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "calc/material_set.h"
#include "calc/numbers.h"
#include "tests/support/recording_window.h"
#include "tests/support/test_entries.h"

namespace tarvesko {
namespace {

using testsupport::RecordingWindow;
using testsupport::testEntry;
using testsupport::WrittenReport;
using Events = std::vector<std::string>;

// Runs the whole calculation against a recording window and a captured report, and pins down what
// the user sees, in which order, and which numbers reach the report. A test usually starts from
// chosen(), changes one or more typed fields and passes the input to run(), which returns the
// window's events, the error flags and the report together as an Outcome. Each run builds its own
// window and report, so a result depends on its input alone. An input error still lets the run
// compute and report; only at the end is the text below put in place of both numbers in Text5 and
// Text6.
const std::string kError = "Ошибка в исх. данных";

// With the defaults both selections are made and the other fields keep the values CalculationInput
// starts with, so the input runs without a message. Tests can then change one field and put any
// message down to that change.
CalculationInput chosen(std::string brand = "НЦ-0135", std::string method = "Пневматический") {
    CalculationInput input;
    input.brand = std::move(brand);
    input.method = std::move(method);
    return input;
}

// Holds everything a run leaves behind. An empty report means nothing was handed to the writer,
// which is why tests check it before they look inside.
struct Outcome {
    RecordingWindow window;
    std::optional<WrittenReport> report;
    InputErrorFlags flags;
};

// The separator affects only how numbers are written out. With reportSucceeds false the report is
// still captured, but the run is told that the writing failed.
Outcome run(const CalculationInput& input, char separator = '.', bool reportSucceeds = true) {
    Outcome r;
    // The window and the report are filled in while the call runs, so r has to exist before it;
    // only the flags come from the return value.
    r.flags = runCalculation(input, r.window,
                             testsupport::recordingSetup(r.report, reportSucceeds, separator))
                  .flags;
    return r;
}

// With neither selection made the numbers are still worked out and shown, and then both boxes are
// overwritten with the error text. That is why Text5 and Text6 each appear twice.
TEST(RunCalculation, WindowAsStarted) {
    const Outcome r = run(CalculationInput{});
    EXPECT_EQ(r.window.events, (Events{"message: Марка краски не выбрана !!!",
                                       "message: Способ окраски не выбран !!!", "Text5: 2.61",
                                       "Text6: 14400", "Text5: " + kError, "Text6: " + kError}));
    EXPECT_EQ(r.flags.selectionMissing, 1);
    // The sum shows that no other flag was raised: two missing selections give two messages but
    // count as one error.
    EXPECT_EQ(r.flags.sum(), 1);
    ASSERT_TRUE(r.report);  // written in every run
    EXPECT_EQ(r.report->brand, "");
}

// A run without errors has no message and ends by showing the report, under the same path the
// writer was given.
TEST(RunCalculation, ChosenBrandAndMethodShowTheReport) {
    const Outcome r = run(chosen());
    EXPECT_EQ(r.window.events,
              (Events{"Text5: 2.61", "Text6: 14400", "show: /reports/tarvesko.htm"}));
    EXPECT_EQ(r.flags.sum(), 0);
    ASSERT_TRUE(r.report);
    EXPECT_EQ(r.report->path, "/reports/tarvesko.htm");
    EXPECT_EQ(r.report->brand, "НЦ-0135");
    EXPECT_EQ(r.report->method, "Пневматический");
    EXPECT_EQ(r.report->input.annualMass, "470");  // normalised from "470.00"
    EXPECT_EQ(r.report->input.paintingMinutes, "0");
    EXPECT_EQ(r.report->input.sourceNumber, CalculationInput{}.sourceNumber);  // taken as typed
    // 86400 seconds are the 24 hours of drying that the untouched input stands for.
    EXPECT_EQ(r.report->result.dryingSeconds, 86400);
    // Compared as text, so the check covers the digits a reader sees and not the last bits of the
    // double.
    EXPECT_EQ(formatNumber(r.report->result.aerosolMaxOneTime, '.'), "0.02012731");
}

// The comma belongs to the output alone: 470.5 is typed with a point, reported as 470,5, and the
// result behind the text stays the plain number 2.61.
TEST(RunCalculation, CommaLocale) {
    CalculationInput input = chosen();
    input.annualMass = "470.5";  // typed input takes only the point
    const Outcome r = run(input, ',');
    EXPECT_EQ(r.window.events[0], "Text5: 2,61");
    EXPECT_EQ(r.report->input.annualMass, "470,5");
    EXPECT_EQ(r.report->result.dailyMassKg, 2.61);
}

// One typed text for the working days, with the messages it causes, the number the report shows
// and the divisor the daily mass must have been computed with.
struct DaysCase {
    const char* typed;
    Events messages;
    const char* reported;
    double usedDays;
};

// The text names no field, since one message covers all the fields in which a fraction was cut
// off.
const std::string kCommaMessage =
    "Дробная часть числа после запятой не учтена, вводите число через точку !!!";

// Whatever reads as 0 is replaced by 365, so the division by days has a usable divisor, and the
// user is told. Numbers outside the range are reported but still used as read: 400 divides by 400
// and -1 by -1. The upper limit is tested on the number after the comma cut, so 365.5 is too many
// while 365,5 becomes 365 and brings the comma message only.
TEST(RunCalculation, WorkingDayChecks) {
    const DaysCase cases[] = {
        {"0", {"Рабочих дней в году не может быть 0 !!!"}, "365", 365},
        {"", {"Рабочих дней в году не может быть 0 !!!"}, "365", 365},
        {"дни", {"Рабочих дней в году не может быть 0 !!!"}, "365", 365},
        {",5", {kCommaMessage, "Рабочих дней в году не может быть 0 !!!"}, "365", 365},
        {"-0", {"Рабочих дней в году не может быть 0 !!!"}, "365", 365},
        {"365", {}, "365", 365},
        {"180.5", {}, "180.5", 180.5},
        {"180,5", {kCommaMessage}, "180", 180},
        {"365.5", {"Слишком много рабочих дней в году !!!"}, "365.5", 365.5},
        {"365,5", {kCommaMessage}, "365", 365},
        {"400", {"Слишком много рабочих дней в году !!!"}, "400", 400},
        {"-1", {"Слишком мало рабочих дней в году !!!"}, "-1", -1},
    };
    for (const DaysCase& c : cases) {
        SCOPED_TRACE(c.typed);
        CalculationInput input = chosen();
        input.workingDays = c.typed;
        const Outcome r = run(input);
        EXPECT_EQ(r.window.messages(), c.messages);
        EXPECT_EQ(r.report->input.workingDays, c.reported);
        // Read with the program's own parser, so the expected value starts from the same number as
        // the run.
        const double annualMass = parseLeadingNumber(input.annualMass);
        // Rounds to hundredths: 470 / 365 is 1.2877, times 100 is 128.77, which rounds to 129 and
        // gives 1.29. The doubles are compared exactly below, so another order of multiplying and
        // dividing could differ in the last bit.
        const double expectedDaily = std::nearbyint(annualMass / c.usedDays * 100) / 100;
        EXPECT_EQ(r.report->result.dailyMassKg, expectedDaily);
        // Each message in this table stands for an error, so a case with one must end in the error
        // text and a case without one in the shown report.
        EXPECT_EQ(r.window.events.back(), c.messages.empty()
                                              ? std::string("show: /reports/tarvesko.htm")
                                              : "Text6: " + kError);
    }
}

// Reading skips blanks inside a number and stops at the first character that cannot belong to it,
// so "4 70" and "470кг" both give 470. A comma is reported only when digits follow it: "470,"
// loses nothing and brings no message. The mass 0.125 survives in the report, but spread over the
// year it is less than half a hundredth and shows as 0.
TEST(RunCalculation, TypedNumbersAreNormalised) {
    const struct {
        const char* typed;
        const char* normalised;
        const char* daily;
        bool commaMessage;
    } cases[] = {
        {"470,5", "470", "2.61", true},  // read up to the comma, and told so
        {"4 70", "470", "2.61", false},   {"470кг", "470", "2.61", false},
        {"470,", "470", "2.61", false},   {"470.00", "470", "2.61", false},
        {"0.125", "0.125", "0", false},   {"4.7e2", "470", "2.61", false},
        {"-470", "-470", "-2.61", false},  // no message: it flows into the formulas
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CalculationInput input = chosen();
        input.annualMass = c.typed;
        const Outcome r = run(input);
        EXPECT_EQ(r.report->input.annualMass, c.normalised);
        // The events that must come before the first result: the comma message, or nothing.
        const Events shown = c.commaMessage ? Events{"message: " + kCommaMessage} : Events{};
        // Compares just the opening events, because what follows depends on whether the run ended
        // in an error.
        EXPECT_EQ(std::vector(r.window.events.begin(), r.window.events.begin() + shown.size()),
                  shown);
        // The event right after the messages has to be the daily mass. at() throws if the list is
        // too short, where [] would read past its end.
        EXPECT_EQ(r.window.events.at(shown.size()), std::string("Text5: ") + c.daily);
        EXPECT_EQ(r.flags.commaFractionIgnored, c.commaMessage ? 1 : 0);
    }
}

// In whichever field, a number cut at a comma is told once and the run ends in an error, with
// the report written from the numbers as read.
TEST(RunCalculation, FractionAfterACommaIsAnInputError) {
    // The same rule is tried on each of the six typed numbers, one at a time, so a field left out
    // of the comma check shows up under its index.
    for (int field = 0; field < 6; ++field) {
        SCOPED_TRACE(field);
        CalculationInput input = chosen();
        // The pointers refer to this round's input, so they are taken after it is created.
        // Appending ",5" keeps the field's own number in front of the comma.
        std::string* fields[] = {&input.annualMass,  &input.paintingHours, &input.paintingMinutes,
                                 &input.workingDays, &input.dryingHours,   &input.dryingMinutes};
        *fields[field] += ",5";
        const Outcome r = run(input);
        EXPECT_EQ(r.window.messages(), Events{kCommaMessage});
        EXPECT_EQ(r.flags.commaFractionIgnored, 1);
        EXPECT_EQ(r.flags.sum(), 1);
        ASSERT_TRUE(r.report);
        // The same input without the appended fraction: the cut must leave the numbers and results
        // exactly as if ",5" had not been typed.
        const Outcome plain = run(chosen());
        EXPECT_EQ(r.report->input.annualMass, plain.report->input.annualMass);
        EXPECT_EQ(r.report->result.paintingSeconds, plain.report->result.paintingSeconds);
        EXPECT_EQ(r.report->result.dryingSeconds, plain.report->result.dryingSeconds);
        EXPECT_EQ(r.report->result.dailyMassKg, plain.report->result.dailyMassKg);
        EXPECT_EQ(r.window.events.back(), "Text6: " + kError);
    }
    // Every field reads as 1 here, which is neither zero nor out of range, so the comma message is
    // the only one that can appear.
    CalculationInput everywhere = chosen();
    for (std::string* text :
         {&everywhere.annualMass, &everywhere.paintingHours, &everywhere.paintingMinutes,
          &everywhere.workingDays, &everywhere.dryingHours, &everywhere.dryingMinutes})
        *text = "1,5";
    EXPECT_EQ(run(everywhere).window.messages(), Events{kCommaMessage});  // once for all six
}

// The half hour typed as 0,5 reads as no time at all: both messages, the comma's first.
TEST(RunCalculation, HalfAnHourWithACommaIsNoPaintingTime) {
    // The minutes are 0 by default, so cutting the hours to 0 leaves 0 h 0 min.
    CalculationInput input = chosen();
    input.paintingHours = "0,5";
    EXPECT_EQ(run(input).window.messages(),
              (Events{kCommaMessage, "Время окраски не может быть 0 !!!"}));
}

TEST(RunCalculation, DailyMassRoundsHalfToEven) {
    for (const auto& [mass, shown] : {std::pair{"0.125", "0.12"}, std::pair{"0.375", "0.38"}}) {
        CalculationInput input = chosen();
        input.annualMass = mass;
        // One working day makes the daily mass equal to the annual mass, so no division disturbs
        // the tie.
        input.workingDays = "1";
        EXPECT_EQ(run(input).window.events[0], std::string("Text5: ") + shown) << mass;
    }
}

// Breaks as many steps as one input can, to fix the order of their messages: selections, reference
// data, reading of the numbers, zero checks and last the writing of the report. Only the method is
// left unselected, because a missing brand would take the place of the message about missing data.
TEST(RunCalculation, MessagesComeInStepOrder) {
    CalculationInput input;
    input.brand = "ГФ-017";  // a brand without reference data
    input.workingDays = "0";
    // Too large for a double, so it is taken as 0 and reported as "0" below. A mass of 0 has no
    // message of its own.
    input.annualMass = "1e999";
    input.paintingHours = "0";
    // Causes two messages: the comma is reported, and the 0 left in front of it joins the 0 hours
    // to make no painting time.
    input.paintingMinutes = ",5";
    input.dryingHours = "x";
    // The writer is made to fail, which adds the last message; the report it was given can still
    // be examined.
    const Outcome r = run(input, '.', false);
    EXPECT_EQ(r.window.messages(),
              (Events{"Способ окраски не выбран !!!",
                      "Для этой марки нет данных о составе в справочнике !!!",
                      "Число в исходных данных вне допустимого диапазона !!!", kCommaMessage,
                      "Рабочих дней в году не может быть 0 !!!",
                      "Время окраски не может быть 0 !!!", "Время сушки не может быть 0 !!!",
                      "Не удалось записать отчет в файл /reports/tarvesko.htm !!!"}));
    EXPECT_EQ(r.report->input.annualMass, "0");
    // The eight flags named here add up to 8, and so does sum(), so no further flag is set and
    // none of these is left out of the sum.
    EXPECT_EQ(r.flags.selectionMissing + r.flags.noReferenceData + r.flags.inputOutOfRange +
                  r.flags.commaFractionIgnored + r.flags.zeroDays + r.flags.zeroPaintingTime +
                  r.flags.zeroDryingTime + r.flags.reportNotWritten,
              8);
    EXPECT_EQ(r.flags.sum(), 8);
    EXPECT_EQ(r.window.events.back(), "Text6: " + kError);
}

// A number is rounded to fifteen digits before its range is judged. The first text is the largest
// double and finite, but at fifteen digits it becomes 1.79769313486232e308, which no double can
// hold, so it counts as out of range.
TEST(RunCalculation, NumbersBeyondTheRangeAtFifteenDigitsAreTakenAsZero) {
    for (const char* typed : {"1.7976931348623157e308", "-1.79769313486232e308", "1e309"}) {
        CalculationInput input = chosen();
        input.dryingHours = typed;
        input.dryingMinutes = "30";
        const Outcome r = run(input);
        EXPECT_EQ(r.window.messages(),
                  Events{"Число в исходных данных вне допустимого диапазона !!!"})
            << typed;
        EXPECT_EQ(r.report->input.dryingHours, "0") << typed;
        // The hours were dropped to 0 and the minutes kept: 30 * 60 = 1800.
        EXPECT_EQ(r.report->result.dryingSeconds, 1800) << typed;
    }
    CalculationInput largest = chosen();
    largest.dryingHours = "1.79769313486231e308";  // the largest 15-digit value that stays
    EXPECT_EQ(run(largest).report->input.dryingHours, "1.79769313486231E+308");
}

// The two selection messages share one flag; the zero days add the second, so the sum is 2 for
// three messages.
TEST(RunCalculation, BothSelectionsMissingSetOneFlag) {
    CalculationInput input;
    input.workingDays = "0";
    const Outcome r = run(input);
    EXPECT_EQ(r.window.messages(),
              (Events{"Марка краски не выбрана !!!", "Способ окраски не выбран !!!",
                      "Рабочих дней в году не может быть 0 !!!"}));
    EXPECT_EQ(r.flags.selectionMissing, 1);
    EXPECT_EQ(r.flags.sum(), 2);
}

// A brand that is listed without data is not a missing selection: its name reaches the report, and
// the formulas run on zeros. With a volatile share of 0 the dry part is the full 100 percent.
TEST(RunCalculation, RowWithoutDataRunsOnWithZeros) {
    const Outcome r = run(chosen("ГФ-017"));
    EXPECT_EQ(r.window.messages(), Events{"Для этой марки нет данных о составе в справочнике !!!"});
    EXPECT_EQ(r.flags.noReferenceData, 1);
    EXPECT_EQ(r.report->brand, "ГФ-017");
    for (const SubstanceEmission& e : r.report->result.substances) EXPECT_EQ(e.grossTotal, 0);
    EXPECT_EQ(r.report->result.aerosolDryPercent, 100);
}

// A brand of the user's runs exactly like a catalogue row: ГФ-017 filled in with the values of
// the catalogue's НЦ-0135 (a primer too) gives its very results; brands still empty keep their
// message, and the catalogue's rows are what they were.
TEST(RunCalculation, UsersMaterialsRunLikeCatalogueRows) {
    const PaintMaterial& row = MaterialCatalogue::find("НЦ-0135");
    MaterialEntry entry =
        testEntry("ГФ-017", {.kind = row.kind, .volatileShare = row.volatileShare});
    // The composition is copied number for number, so results can be compared exactly and not
    // within a tolerance.
    entry.content = row.content;
    MaterialSet materials;
    ASSERT_TRUE(materials.put(entry));
    // The same data goes in a second time under a brand the catalogue lacks, so both ways into the
    // set are covered: filling an empty row and adding a new one.
    entry.brand = "Тестовая грунтовка";
    ASSERT_TRUE(materials.put(entry));
    // run() has no way to pass a set of materials, so this builds the setup itself. The setup only
    // points to the set, which must outlive the call.
    const auto runWith = [&materials](const std::string& brand) {
        Outcome r;
        RunSetup setup = testsupport::recordingSetup(r.report);
        setup.materials = &materials;
        r.flags = runCalculation(chosen(brand), r.window, setup).flags;
        return r;
    };
    // The yardstick is run without any user's set, on the catalogue alone.
    const Outcome catalogue = run(chosen("НЦ-0135"));
    // The catalogue's own brand is looked up through the filled set as well, to show that the
    // user's entries leave it alone.
    for (const char* brand : {"ГФ-017", "Тестовая грунтовка", "НЦ-0135"}) {
        const Outcome r = runWith(brand);
        EXPECT_EQ(r.window.events, catalogue.window.events) << brand;
        ASSERT_TRUE(r.report);
        EXPECT_EQ(r.report->brand, brand);
        EXPECT_EQ(r.report->result.aerosolGross, catalogue.report->result.aerosolGross);
        for (std::size_t i = 0; i < kVolatileCount; ++i) {
            EXPECT_EQ(r.report->result.substances[i].grossTotal,
                      catalogue.report->result.substances[i].grossTotal);
            EXPECT_EQ(r.report->result.substances[i].maxCombined,
                      catalogue.report->result.substances[i].maxCombined);
        }
    }
    const Outcome empty = runWith("ГФ-021");
    EXPECT_EQ(empty.window.messages(),
              Events{"Для этой марки нет данных о составе в справочнике !!!"});
}

// The range is checked again on the results: 1e308 can be held, but a step that multiplies it
// passes the largest double, about 1.8e308. The result is then set to 0 so that no infinity
// reaches the report.
TEST(RunCalculation, ResultsBeyondTheDoubleRangeBecomeZero) {
    CalculationInput input = chosen();
    input.annualMass = "1e308";  // in range itself; the aerosol total is not
    const Outcome r = run(input);
    EXPECT_EQ(r.window.messages(), Events{"Результат расчета вне допустимого диапазона !!!"});
    EXPECT_EQ(r.flags.resultOutOfRange, 1);
    const CalculationResult& result = r.report->result;
    EXPECT_EQ(result.aerosolTotal, 0);
    // Only the overflowing results are zeroed, so these may keep large values; what matters is
    // that they are finite.
    for (const SubstanceEmission& e : result.substances) {
        EXPECT_TRUE(std::isfinite(e.grossTotal));
        EXPECT_TRUE(std::isfinite(e.maxCombined));
    }
    EXPECT_EQ(r.window.events.back(), "Text6: " + kError);
}

// A thousand times the usual mass gives high maxima, yet the run has no upper limit for them short
// of what a double can hold.
TEST(RunCalculation, LargeMaximaAreNotAnError) {
    CalculationInput input = chosen("МС-17");
    input.annualMass = "470000";
    const Outcome r = run(input);
    EXPECT_EQ(r.flags.sum(), 0);
    EXPECT_EQ(formatNumber(r.report->result.of(Substance::Xylene).maxPainting, '.'), "25.83912037");
}

TEST(RunCalculation, TwoRunsAgreeAndShareNothing) {
    const Outcome first = run(chosen());
    const Outcome second = run(chosen());
    EXPECT_EQ(first.window.events, second.window.events);
    // Run after two successful runs, so a material row kept between calls could show up here as an
    // emission.
    const Outcome other = run(CalculationInput{});  // a miss starts from zeros again
    EXPECT_EQ(other.report->result.of(Substance::ButylAcetate).grossTotal, 0);
}

// Whatever is typed, the run reaches its outcome and every number it reports is finite.
TEST(RunCalculation, HostileTexts) {
    // Mixes empty, overflowing, underflowing, very long and badly encoded texts. The one with a
    // NUL is given its length, as a C string would end at the NUL, and its literal is split
    // because "\05" would be read as a single octal escape.
    const std::string hostile[] = {"",
                                   "abc",
                                   "1e999",
                                   "-1e999",
                                   "-0",
                                   ".",
                                   "1e",
                                   "1e-999",
                                   std::string(10000, '9'),
                                   "0." + std::string(10000, '0') + "1",
                                   std::string("\0"
                                               "5",
                                               2),
                                   "٣",
                                   "∞",
                                   "NaN",
                                   "inf",
                                   "0x1p4",
                                   "1e+",
                                   "\xff\xfe\xfd",
                                   "1,5e3",
                                   "  ",
                                   "\t\n",
                                   "--1",
                                   "1e308",
                                   "-1e308",
                                   "4.9e-324"};
    for (const std::string& text : hostile) {
        for (int field = 0; field < 6; ++field) {
            CalculationInput input = chosen("МС-17");
            std::string* fields[] = {&input.annualMass,      &input.paintingHours,
                                     &input.paintingMinutes, &input.workingDays,
                                     &input.dryingHours,     &input.dryingMinutes};
            *fields[field] = text;
            // The source number is taken as typed and not parsed, so the same text is sent through
            // that path too.
            input.sourceNumber = text;
            const Outcome r = run(input);
            ASSERT_TRUE(r.report);
            const CalculationResult& res = r.report->result;
            EXPECT_TRUE(std::isfinite(res.dailyMassKg) && std::isfinite(res.aerosolGross) &&
                        std::isfinite(res.aerosolMaxOneTime));
            for (const SubstanceEmission& e : res.substances)
                EXPECT_TRUE(std::isfinite(e.grossTotal) && std::isfinite(e.maxCombined));
            const std::string& last = r.window.events.back();
            // The two permitted endings are the error text or the shown report; rfind with
            // position 0 tests for a prefix, so the path does not matter.
            EXPECT_TRUE(last == "Text6: " + kError || last.rfind("show: ", 0) == 0) << last;
        }
    }
}

}  // namespace
}  // namespace tarvesko
