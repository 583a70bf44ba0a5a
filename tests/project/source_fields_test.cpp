// SPDX-License-Identifier: MIT
// A source's parameters and gas cleaning as typed or read: the numbers a plant's inventory
// takes, the ranges, and the fields that go together.
#include "project/source_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarvesko::project {
namespace {

// One row of the table: the texts typed and the outcome expected. An empty refused field means
// that the whole set is taken, and the fault text is then null and never read.
struct FieldCase {
    const char* name;
    // Field and text pairs; the other fields are empty.
    std::vector<std::pair<SourceField, const char*>> typed;
    // The field refused and what the refusal says, in part; nothing when taken.
    std::optional<SourceField> refused;
    const char* fault;
};

// GoogleTest finds this overload through the namespace of the type and shows the case's name in
// its messages; without it a failure would print the raw bytes of the struct.
void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }

class SourceFieldRules : public ::testing::TestWithParam<FieldCase> {};

// Turns the short list of a case into the full set of texts that the reader takes. The value of
// each field's enumerator is its index in that set, so the order of the enumeration and of the
// texts must agree.
SourceFieldTexts textsOfCase(const FieldCase& c) {
    SourceFieldTexts texts;
    for (const auto& [field, text] : c.typed) texts[static_cast<std::size_t>(field)] = text;
    return texts;
}

// Runs once for each case. A good case must survive two more passes, the check used for values
// from a file and a round trip through text; a bad one must give exactly one fault, on the
// expected field.
TEST_P(SourceFieldRules, TakeOrRefuseByField) {
    const FieldCase& c = GetParam();
    const SourceFieldsRead read = readSourceFields(textsOfCase(c));
    if (!c.refused) {
        EXPECT_TRUE(read.good()) << read.faults.front().text;
        // What was taken is within the rules when it comes back from a file, and reads back the
        // same from its own texts.
        EXPECT_TRUE(checkSourceFields(read.fields).empty());
        // The fields are written out as texts and read again, so a value that lost digits or
        // changed its form on the way would show here. For example, \"12,5\" becomes 12.5 and must
        // come back as 12.5.
        EXPECT_EQ(readSourceFields(textsOf(read.fields)).fields, read.fields);
        return;
    }
    // Exactly one fault is allowed, so a case that breaks one rule must fill in whatever the other
    // rules ask for. The assertion also guards the access to the first element below.
    ASSERT_EQ(read.faults.size(), 1u) << read.faults.front().text;
    EXPECT_EQ(read.faults[0].field, *c.refused) << read.faults[0].text;
    EXPECT_NE(read.faults[0].text.find(c.fault), std::string::npos) << read.faults[0].text;
    EXPECT_EQ(read.fields, SourceFields{}) << "nothing is taken from a line with a fault";
}

using F = SourceField;

// The cases keep bare pointers into these three strings, so the strings have to live as long as
// the tests do and can't be temporaries. This one is about 1e400, beyond the largest double of
// about 1.8e308, so it is refused as too large before any range applies.
const std::string kHugeNumber(400, '9');
// The value 1e200 still fits a double, so the range has to refuse it; its square, 1e400, would not
// fit.
const std::string kHugeDiameter = "1" + std::string(200, '0');
// There are 318 zeros after the point and then a 1, which makes 1e-319. That is below the smallest
// normal double, about 2.2e-308, yet it isn't zero, so the exception that lets a velocity of 0
// through must not cover it.
const std::string kStillVelocity = "0." + std::string(318, '0') + "1";

// The names become parts of the test names, so each must be unique and hold only letters, digits
// or underscores. Cases out of range also give the partner field, such as the width beside a
// length of 1000.5, so that no second fault about a missing pair appears. When a partner is
// missing, the fault belongs to the empty field: a length alone is refused at the width, X1 alone
// at Y1, and an efficiency alone at the name of the unit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceFieldRules,
    ::testing::Values(
        FieldCase{"NothingGiven", {}, std::nullopt, nullptr},
        FieldCase{"AStackOfEveryParameter",
                  {{F::Kind, "организованный"},
                   {F::Height, "12,5"},
                   {F::Diameter, "0.4"},
                   {F::X1, "-120"},
                   {F::Y1, "35,75"},
                   {F::Velocity, "7"},
                   {F::Volume, "0,88"},
                   {F::Temperature, "-40"}},
                  std::nullopt,
                  nullptr},
        FieldCase{"AnAreaSource",
                  {{F::Kind, " неорганизованный "},
                   {F::Length, "6"},
                   {F::Width, "4"},
                   {F::X1, "0"},
                   {F::Y1, "0"},
                   {F::X2, "10"},
                   {F::Y2, "5"}},
                  std::nullopt,
                  nullptr},
        FieldCase{"ZeroHeightVelocityAndVolume",
                  {{F::Height, "0"}, {F::Velocity, "0"}, {F::Volume, "-0"}},
                  std::nullopt,
                  nullptr},
        // The edges of each range are taken, a step past them refused (see kRanges).
        FieldCase{"TheEdgesOfEveryRange",
                  {{F::Height, "1000"},
                   {F::Diameter, "0,01"},
                   {F::X1, "-100000000"},
                   {F::Y1, "100000000"},
                   {F::X2, "100000000"},
                   {F::Y2, "-100000000"},
                   {F::Velocity, "0.01"},
                   {F::Volume, "0.000001"},
                   {F::Temperature, "-60"}},
                  std::nullopt,
                  nullptr},
        FieldCase{"TheOtherEdges",
                  {{F::Diameter, "50"},
                   {F::Velocity, "100"},
                   {F::Volume, "1000000"},
                   {F::Temperature, "1500"}},
                  std::nullopt,
                  nullptr},
        FieldCase{"TheSmallestRectangle",
                  {{F::Length, "0.01"}, {F::Width, "1000"}},
                  std::nullopt,
                  nullptr},
        FieldCase{"TooColdForAnyGas",
                  {{F::Temperature, "-60.5"}},
                  F::Temperature,
                  "должно быть от -60 до 1500 (указано: «-60.5»)"},
        FieldCase{"Hotter", {{F::Temperature, "1500.01"}}, F::Temperature, "от -60 до 1500"},
        FieldCase{"BelowAbsoluteZero", {{F::Temperature, "-273.16"}}, F::Temperature, "от -60"},
        FieldCase{"TallerThanAnyStack", {{F::Height, "1000.5"}}, F::Height, "от 0 до 1000"},
        FieldCase{"AMouthTooWide", {{F::Diameter, "50.001"}}, F::Diameter, "от 0.01 до 50"},
        // 1 and 200 zeros: its area and the volume by a velocity would be infinite.
        FieldCase{"AHugeDiameter",
                  {{F::Diameter, kHugeDiameter.c_str()}, {F::Velocity, "5"}},
                  F::Diameter,
                  "от 0.01 до 50"},
        FieldCase{"AMouthTooNarrow", {{F::Diameter, "0.009"}}, F::Diameter, "от 0.01 до 50"},
        FieldCase{"ARectangleTooLong",
                  {{F::Length, "1000.5"}, {F::Width, "1"}},
                  F::Length,
                  "от 0.01 до 1000"},
        FieldCase{"FarOutside",
                  {{F::X1, "0"}, {F::Y1, "100000000.5"}},
                  F::Y1,
                  "от -100000000 до 100000000"},
        // A velocity of 1E-319: its concentration would be infinite.
        FieldCase{"ANearlyStillMouth",
                  {{F::Diameter, "1"}, {F::Velocity, kStillVelocity.c_str()}},
                  F::Velocity,
                  "должно быть 0 или от 0.01 до 100"},
        FieldCase{"FasterThanAnyStack", {{F::Velocity, "100.5"}}, F::Velocity, "до 100"},
        FieldCase{"ATinyVolume",
                  {{F::Volume, "0.0000009"}},
                  F::Volume,
                  "должно быть 0 или от 0.000001 до 1000000"},
        FieldCase{"AVolumeTooLarge", {{F::Volume, "1000001"}}, F::Volume, "до 1000000"},
        FieldCase{"AKindOfNoList",
                  {{F::Kind, "точечный"}},
                  F::Kind,
                  "«организованный», «неорганизованный» или пусто (указано: «точечный»)"},
        FieldCase{"NegativeHeight",
                  {{F::Height, "-1"}},
                  F::Height,
                  "должно быть от 0 до 1000 (указано: «-1»)"},
        FieldCase{"NegativeVelocity", {{F::Velocity, "-0,5"}}, F::Velocity, "0 или от 0.01"},
        FieldCase{"NegativeVolume", {{F::Volume, "-2"}}, F::Volume, "0 или от 0.000001"},
        FieldCase{"ZeroDiameter", {{F::Diameter, "0"}}, F::Diameter, "от 0.01"},
        FieldCase{"NegativeLength", {{F::Length, "-1"}, {F::Width, "1"}}, F::Length, "от 0.01"},
        FieldCase{"ZeroWidth", {{F::Length, "1"}, {F::Width, "0"}}, F::Width, "от 0.01"},
        FieldCase{"RoundAndRectangular",
                  {{F::Diameter, "1"}, {F::Length, "1"}, {F::Width, "1"}},
                  F::Diameter,
                  "не то и другое"},
        FieldCase{"LengthWithoutWidth", {{F::Length, "1"}}, F::Width, "длина и ширина"},
        FieldCase{"WidthWithoutLength", {{F::Width, "1"}}, F::Length, "длина и ширина"},
        FieldCase{"XWithoutY", {{F::X1, "1"}}, F::Y1, "парой X1, Y1"},
        FieldCase{
            "TheSecondEndAlone", {{F::X2, "1"}, {F::Y2, "2"}}, F::X2, "укажите сначала X1, Y1"},
        FieldCase{"Letters", {{F::Height, "высокая"}}, F::Height, "«высокая» не число"},
        FieldCase{"AUnitAfterTheNumber", {{F::Height, "12 м"}}, F::Height, "не число"},
        FieldCase{"AnExponent", {{F::X1, "1e3"}, {F::Y1, "1"}}, F::X1, "не число"},
        FieldCase{"Huge", {{F::X1, kHugeNumber.c_str()}, {F::Y1, "1"}}, F::X1, "слишком большое"},
        // An unreadable number counts as given: told once, not again as a missing pair.
        FieldCase{"AnUnreadableHalfOfAPair", {{F::X1, "1"}, {F::Y1, "abc"}}, F::Y1, "не число"},
        FieldCase{"ACleaningUnit",
                  {{F::CleaningUnit, "Гидрофильтр"},
                   {F::AerosolEfficiency, "90"},
                   {F::SolventsEfficiency, "0"},
                   {F::Coverage, "80,5"}},
                  std::nullopt,
                  nullptr},
        FieldCase{"AUnitNamedOnly", {{F::CleaningUnit, "Фильтр"}}, std::nullopt, nullptr},
        FieldCase{"EfficiencyWithoutAUnit",
                  {{F::AerosolEfficiency, "90"}},
                  F::CleaningUnit,
                  "не указано название"},
        FieldCase{"EfficiencyAbove100",
                  {{F::CleaningUnit, "Ф"}, {F::AerosolEfficiency, "100,1"}},
                  F::AerosolEfficiency,
                  "от 0 до 100 % (указано: «100,1»)"},
        FieldCase{"NegativeSolventsEfficiency",
                  {{F::CleaningUnit, "Ф"}, {F::SolventsEfficiency, "-1"}},
                  F::SolventsEfficiency,
                  "от 0 до 100"},
        FieldCase{"CoverageAbove100",
                  {{F::CleaningUnit, "Ф"}, {F::Coverage, "120"}},
                  F::Coverage,
                  "от 0 до 100"},
        FieldCase{
            "NoCoverage", {{F::CleaningUnit, "Ф"}, {F::Coverage, "0"}}, std::nullopt, nullptr}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// Checks the values themselves, which the table above doesn't: spaces around a text are dropped,
// and a comma and a point both serve as the decimal mark, even within one source.
TEST(SourceFields, TakeEveryValueAsTypedWithTheCleaningsDefaults) {
    SourceFieldTexts texts;
    texts[static_cast<std::size_t>(F::Kind)] = "организованный";
    texts[static_cast<std::size_t>(F::Height)] = " 12,5 ";
    texts[static_cast<std::size_t>(F::Length)] = "0.6";
    texts[static_cast<std::size_t>(F::Width)] = "0,4";
    texts[static_cast<std::size_t>(F::CleaningUnit)] = " Гидрофильтр ";
    texts[static_cast<std::size_t>(F::AerosolEfficiency)] = "90";
    const SourceFieldsRead read = readSourceFields(texts);
    // Must hold before the values are looked at, since a refused set comes back with empty fields.
    ASSERT_TRUE(read.good());
    const SourceParameters& p = read.fields.parameters;
    EXPECT_EQ(p.kind, SourceKind::Organised);
    EXPECT_EQ(p.height, 12.5);
    EXPECT_EQ(p.length, 0.6);
    EXPECT_EQ(p.width, 0.4);
    // Each of these is optional, so the expression is true as soon as one of them holds a value,
    // even zero. Not given and zero are different states.
    EXPECT_FALSE(p.diameter || p.x1 || p.velocity || p.volume || p.temperature);
    ASSERT_TRUE(read.fields.cleaning);
    // The empty solvents efficiency becomes 0 and the empty coverage becomes 100, so a unit for
    // which only the aerosol figure is typed cleans 90 % of the aerosol and counts as covering
    // everything.
    EXPECT_EQ(*read.fields.cleaning, (GasCleaning{"Гидрофильтр", 90, 0, 100}));
}

// With a second argument the caller states whether there is a unit, and the texts no longer decide
// it. With the box ticked, even wholly empty cleaning fields are refused for the missing name;
// without that argument the same empty texts pass, as the case with nothing given shows.
TEST(SourceFields, TheDialogsBoxDecidesWhetherThereIsACleaningUnit) {
    SourceFieldTexts texts;
    EXPECT_FALSE(readSourceFields(texts, false).fields.cleaning);
    const SourceFieldsRead empty = readSourceFields(texts, true);
    ASSERT_EQ(empty.faults.size(), 1u);
    EXPECT_EQ(empty.faults[0].field, F::CleaningUnit);
    // The box unticked: what its fields still hold is neither read nor refused.
    texts[static_cast<std::size_t>(F::AerosolEfficiency)] = "abc";
    // The text \"abc\" is no number, so the good result proves that the field is skipped when the
    // box is unticked, and the next line proves that it is read when ticked.
    EXPECT_TRUE(readSourceFields(texts, false).good());
    EXPECT_FALSE(readSourceFields(texts, true).good());
}

// Values from a file come as numbers, not as typed texts, so this check works on the fields
// directly. It must refuse infinities, NaN and extreme magnitudes by itself, and name the same
// field that the reading of texts would.
TEST(SourceFields, ValuesFromAFileAreHeldToTheSameRules) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        SourceFields fields;
        SourceField field;
    };
    // Starts from empty fields, which are valid, and applies one change, so the single fault
    // expected later can only come from that change. The parameter is generic, so these lambdas
    // may capture the infinity and the NaN, unlike a plain function pointer.
    const auto with = [](auto change) {
        SourceFields fields;
        change(fields);
        return fields;
    };
    // The values sit where a careless comparison would let them through. The volume of -1e-300 is
    // nearly zero but still negative, and NaN makes every ordered comparison false, so a test for
    // below 0 or above 100 alone would accept it.
    const Case cases[] = {
        {"an infinite height", with([&](SourceFields& f) { f.parameters.height = inf; }),
         F::Height},
        {"an infinite coordinate", with([&](SourceFields& f) {
             f.parameters.x1 = -inf;
             // Completes the pair, so the infinite X1 is the only fault; left empty, Y1 would be
             // refused as well.
             f.parameters.y1 = 0;
         }),
         F::X1},
        {"a negative volume", with([](SourceFields& f) { f.parameters.volume = -1e-300; }),
         F::Volume},
        {"a diameter whose area overflows",
         with([](SourceFields& f) { f.parameters.diameter = 1e200; }), F::Diameter},
        {"a velocity of a concentration without bound",
         with([](SourceFields& f) { f.parameters.velocity = 1e-319; }), F::Velocity},
        {"a coordinate far outside any plant", with([](SourceFields& f) {
             // A valid X1 for the same reason: it leaves the far Y1 as the only thing to refuse.
             f.parameters.x1 = 0;
             f.parameters.y1 = -1e300;
         }),
         F::Y1},
        {"a NaN efficiency", with([&](SourceFields& f) {
             // The other two figures are valid, so only the NaN can cause the fault.
             f.cleaning = GasCleaning{"Ф", nan, 0, 100};
         }),
         F::AerosolEfficiency},
        {"an unnamed unit", with([](SourceFields& f) {
             // A name made of a space counts as no name, while the three figures of 1 are within 0
             // to 100.
             f.cleaning = GasCleaning{" ", 1, 1, 1};
         }),
         F::CleaningUnit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<SourceFieldFault> faults = checkSourceFields(c.fields);
        // The assertion on the count comes first because the next line reads the first fault,
        // which an empty list doesn't have.
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].field, c.field);
    }
}

}  // namespace
}  // namespace tarvesko::project
