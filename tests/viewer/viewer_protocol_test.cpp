// SPDX-License-Identifier: MIT
#include "viewer/viewer_protocol.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>
#include <vector>

#include "calc/calculation_run.h"
#include "calc/material_set.h"
#include "tests/support/recording_window.h"
#include "tests/support/test_entries.h"

namespace tarvesko::viewer {
namespace {

using testsupport::runOf;
using testsupport::testEntry;

// A user's material with a source of its own, so that every field of a material travels.
MaterialSet userMaterials() {
    MaterialSet materials;
    materials.put(
        testEntry("ПФ-115", {.content = {{Substance::Xylene, 30.5}, {Substance::WhiteSpirit, 20}},
                             .source = "паспорт №1"}));
    return materials;
}

// A report of a source with every field away from its default: a path that is not UTF-8
// ("Отчет" in Windows-1251), texts with bytes of every kind, a comma, a user's material, a run
// with an input error and its messages.
struct SourceShow {
    std::vector<RunOutcome> runs;
    SourceSummary summary;
    std::string path = "/home/user/\xCE\xF2\xF7\xE5\xF2/source-1.htm";
};

// The second run is made from the same typed input with the brand cleared and zero working days,
// so one report carries a good run and a faulty one. Callers get a value of their own and may
// change it, as showWith() does.
SourceShow sourceShow() {
    SourceShow show;
    const MaterialSet materials = userMaterials();
    CalculationInput typed;
    typed.brand = "ПФ-115";
    typed.method = "Пневматический";
    typed.annualMass = "123.456789";
    typed.paintingMinutes = "30";
    // The length is passed because the text holds a NUL byte, at which a plain literal would end.
    // The 100000 digits after it make the frame too long for kViewerFrameLimit, which
    // AFrameOverTheLimitBreaksTheStream relies on.
    typed.sourceNumber = std::string("Цех\0№2\n", 11) + std::string(100000, '7');
    // A lone 0xFF is neither a number nor valid UTF-8; the run still has to be good, as the round
    // trip test asserts first.
    typed.dryingMinutes = "\xFF";
    typed.splitPaintingAndDrying = true;
    show.runs.push_back(runOf(typed, ',', &materials));
    typed.brand.clear();
    typed.workingDays = "0";
    show.runs.push_back(runOf(typed, ','));
    // The totals are those of the good run alone, and the closing 1 is erroneousUses, for the
    // second run.
    show.summary = {"Цех\0№2", "Окрасочная камера",           "Цех 3",
                    true,      totalsOf(show.runs[0].result), 1};
    show.summary.cleaning = CleaningSummary{"Фильтр ФВ-1", 90, 12.5, 80, show.summary.totals};
    // emitted starts as a copy of the totals; two entries are changed so that mixing up the two
    // lists shows. The 1e-300 below would come back as zero from a text with a few decimals.
    show.summary.cleaning->emitted[0].gross = 0.125;
    show.summary.cleaning->emitted[3].maxOneTime = 1e-300;
    return show;
}

// The default id has four different bytes, so a lost or swapped byte changes it.
std::string frameOf(const SourceShow& show, std::uint32_t id = 0x01020304) {
    return encodeShow(id, {show.path, ReportSubject(show.runs, show.summary)});
}

// Cuts off the four bytes that head a frame: decode() takes the contents without them, and
// FrameReader::next() hands them out that way.
std::string contentsOf(const std::string& frame) { return frame.substr(4); }

// Every double by its bits: what travels is exactly what was computed.
void expectSameNumber(double a, double b, const char* what) {
    // Unlike ==, the bits tell 0.0 from -0.0 and let a NaN equal itself.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(b)) << what;
}

// EXPECT rather than ASSERT, so that one pass shows all the listed fields that differ. A field
// added to CalculationInput has to be added here as well, or its loss on the way goes unnoticed.
void expectSameInput(const CalculationInput& a, const CalculationInput& b) {
    EXPECT_EQ(a.brand, b.brand);
    EXPECT_EQ(a.method, b.method);
    EXPECT_EQ(a.annualMass, b.annualMass);
    EXPECT_EQ(a.paintingHours, b.paintingHours);
    EXPECT_EQ(a.paintingMinutes, b.paintingMinutes);
    EXPECT_EQ(a.workingDays, b.workingDays);
    EXPECT_EQ(a.sourceNumber, b.sourceNumber);
    EXPECT_EQ(a.dryingHours, b.dryingHours);
    EXPECT_EQ(a.dryingMinutes, b.dryingMinutes);
    EXPECT_EQ(a.splitPaintingAndDrying, b.splitPaintingAndDrying);
}

void expectSameRun(const RunOutcome& a, const RunOutcome& b) {
    EXPECT_EQ(a.messages, b.messages);
    EXPECT_EQ(a.flags.sum(), b.flags.sum());
    EXPECT_EQ(a.flags.selectionMissing, b.flags.selectionMissing);
    EXPECT_EQ(a.flags.zeroDays, b.flags.zeroDays);
    EXPECT_EQ(a.flags.noReferenceData, b.flags.noReferenceData);
    expectSameInput(a.input, b.input);
    expectSameNumber(a.numbers.annualMass, b.numbers.annualMass, "mass");
    expectSameNumber(a.numbers.paintingHours, b.numbers.paintingHours, "painting h");
    expectSameNumber(a.numbers.paintingMinutes, b.numbers.paintingMinutes, "painting min");
    expectSameNumber(a.numbers.dryingHours, b.numbers.dryingHours, "drying h");
    expectSameNumber(a.numbers.dryingMinutes, b.numbers.dryingMinutes, "drying min");
    expectSameNumber(a.numbers.workingDays, b.numbers.workingDays, "days");
    // typed is a record apart from input and is compared by itself, so that the loss of one cannot
    // hide behind the other.
    expectSameInput(a.typed, b.typed);
    EXPECT_EQ(a.material.brand, b.material.brand);
    EXPECT_EQ(a.material.kind, b.material.kind);
    expectSameNumber(a.material.volatileShare, b.material.volatileShare, "f_p");
    for (std::size_t i = 0; i < kVolatileCount; ++i)
        expectSameNumber(a.material.content[i], b.material.content[i], "content");
    EXPECT_EQ(a.material.hasReferenceData, b.material.hasReferenceData);
    EXPECT_EQ(a.material.userSource, b.material.userSource);
    EXPECT_EQ(a.material.origin, b.material.origin);
    EXPECT_EQ(a.method.name, b.method.name);
    EXPECT_EQ(&findMethod(a.method.name), &findMethod(b.method.name));
    expectSameNumber(a.result.dailyMassKg, b.result.dailyMassKg, "daily mass");
    expectSameNumber(a.result.aerosolGross, b.result.aerosolGross, "aerosol gross");
    expectSameNumber(a.result.aerosolMaxOneTime, b.result.aerosolMaxOneTime, "aerosol g/s");
    for (std::size_t i = 0; i < kVolatileCount; ++i) {
        expectSameNumber(a.result.substances[i].grossTotal, b.result.substances[i].grossTotal,
                         "gross");
        expectSameNumber(a.result.substances[i].maxCombined, b.result.substances[i].maxCombined,
                         "g/s");
    }
    EXPECT_EQ(a.decimalSeparator, b.decimalSeparator);
    EXPECT_EQ(a.calculatedAt, b.calculatedAt);
}

TEST(ViewerProtocol, EveryMessageComesBackAsItWasSent) {
    const SourceShow sent = sourceShow();
    ASSERT_TRUE(sent.runs[0].good());
    ASSERT_FALSE(sent.runs[1].good());
    const std::optional<Message> show = decode(contentsOf(frameOf(sent)));
    // ASSERT ends the test here on a failed decode or another kind of message, so the std::get
    // below does not meet an empty optional or the wrong alternative.
    ASSERT_TRUE(show && std::holds_alternative<Show>(*show));
    const Show& got = std::get<Show>(*show);
    EXPECT_EQ(got.id, 0x01020304u);
    EXPECT_EQ(got.path, sent.path);
    ASSERT_TRUE(got.contents.source);
    const SourceSummary& summary = *got.contents.source;
    EXPECT_EQ(summary.number, sent.summary.number);
    EXPECT_EQ(summary.name, sent.summary.name);
    EXPECT_EQ(summary.workshop, sent.summary.workshop);
    EXPECT_EQ(summary.simultaneous, true);
    EXPECT_EQ(summary.erroneousUses, 1);
    for (std::size_t i = 0; i < kTotalsCount; ++i) {
        EXPECT_EQ(summary.totals[i].substance, sent.summary.totals[i].substance);
        expectSameNumber(summary.totals[i].gross, sent.summary.totals[i].gross, "total");
        expectSameNumber(summary.totals[i].maxOneTime, sent.summary.totals[i].maxOneTime, "max");
    }
    ASSERT_TRUE(summary.cleaning);
    const CleaningSummary& cleaning = *summary.cleaning;
    EXPECT_EQ(cleaning.unit, sent.summary.cleaning->unit);
    expectSameNumber(cleaning.aerosolEfficiency, 90, "aerosol η");
    expectSameNumber(cleaning.solventsEfficiency, 12.5, "solvents η");
    expectSameNumber(cleaning.coverage, 80, "K");
    for (std::size_t i = 0; i < kTotalsCount; ++i) {
        const SubstanceTotal& want = sent.summary.cleaning->emitted[i];
        EXPECT_EQ(cleaning.emitted[i].substance, want.substance);
        expectSameNumber(cleaning.emitted[i].gross, want.gross, "gross after cleaning");
        expectSameNumber(cleaning.emitted[i].maxOneTime, want.maxOneTime, "g/s after cleaning");
    }
    ASSERT_EQ(got.contents.runs.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) expectSameRun(got.contents.runs[i], sent.runs[i]);

    // One run of the main window, and the message round trip keeps it one run.
    const Show single{5, "r.htm", {{sent.runs[0]}, std::nullopt}};
    // One run without a source is the other form of a Show. It goes through encode(), while the
    // report above went through encodeShow() with a ReportSubject, so both ways of making the
    // message are covered.
    const std::optional<Message> again = decode(contentsOf(encode(single)));
    ASSERT_TRUE(again && std::holds_alternative<Show>(*again));
    const ReportContents& one = std::get<Show>(*again).contents;
    EXPECT_FALSE(one.source);
    ASSERT_EQ(one.runs.size(), 1u);
    expectSameRun(one.runs[0], sent.runs[0]);

    const std::optional<Message> hello = decode(contentsOf(encode(Hello{kProtocolVersion, "t0k"})));
    ASSERT_TRUE(hello && std::holds_alternative<Hello>(*hello));
    EXPECT_EQ(std::get<Hello>(*hello).version, kProtocolVersion);
    EXPECT_EQ(std::get<Hello>(*hello).token, "t0k");

    const std::optional<Message> shown = decode(contentsOf(encode(Shown{7})));
    ASSERT_TRUE(shown && std::holds_alternative<Shown>(*shown));
    EXPECT_EQ(std::get<Shown>(*shown).id, 7u);

    // The plant's report: paths that are not UTF-8, a name with any bytes, an empty one.
    const std::string folder = "/home/user/\xCE\xF2\xF7\xE5\xF2/";
    // An array, not a pointer, so that sizeof counts the bytes past the inner NUL; the 1 taken off
    // below is the closing NUL.
    static constexpr char kOddName[] = "Завод \"Прибор\"\0\xFF";
    for (const std::string& name : {std::string(kOddName, sizeof kOddName - 1), std::string()}) {
        const ShowPlant plant{
            9, {folder + "plant.htm", folder + "plant.odt", folder + "inv.xlsx", name}};
        const std::optional<Message> back = decode(contentsOf(encode(plant)));
        ASSERT_TRUE(back && std::holds_alternative<ShowPlant>(*back));
        const ShowPlant& came = std::get<ShowPlant>(*back);
        EXPECT_EQ(came.id, 9u);
        EXPECT_EQ(came.request.path, plant.request.path);
        EXPECT_EQ(came.request.document, plant.request.document);
        EXPECT_EQ(came.request.workbook, plant.request.workbook);
        EXPECT_EQ(came.request.plantName, name);
    }
}

TEST(ViewerProtocol, FramesComeOutWholeHoweverTheBytesArrive) {
    const std::vector<std::string> frames = {encode(Hello{kProtocolVersion, "token"}),
                                             frameOf(sourceShow()), encode(Shown{1}),
                                             encode(Shown{2})};
    std::string stream;
    for (const std::string& frame : frames) stream += frame;
    // Pieces of 1 and 3 bytes split even the four bytes at the head of a frame, 4096 splits the
    // long report in many places, and the whole stream brings four frames in one append().
    for (std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(4096), stream.size()}) {
        FrameReader reader(kMainFrameLimit);
        std::vector<std::string> got;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            // next() is called until it comes back empty, since one piece can complete several
            // frames, and a small one may complete none.
            ASSERT_TRUE(reader.append(std::string_view(stream).substr(at, piece)));
            while (std::optional<std::string> contents = reader.next()) got.push_back(*contents);
        }
        ASSERT_EQ(got.size(), frames.size()) << "pieces of " << piece;
        for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(got[i], contentsOf(frames[i]));
    }
}

TEST(ViewerProtocol, AFrameOverTheLimitBreaksTheStream) {
    FrameReader reader(kViewerFrameLimit);
    const std::string request = frameOf(sourceShow());
    // This frame passes kMainFrameLimit in the test above but is over the viewer's limit, as its
    // source number alone has more than 100000 bytes.
    EXPECT_FALSE(reader.append(request));
    EXPECT_FALSE(reader.next());
    // Nothing after it is taken either.
    EXPECT_FALSE(reader.append(encode(Shown{1})));
    EXPECT_FALSE(reader.next());
}

struct BrokenCase {
    const char* name;
    std::string contents;
};

class BrokenMessages : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenMessages, AreNotMessages) { EXPECT_FALSE(decode(GetParam().contents)); }

// Intact contents that cases below cut short or lengthen, so that such a case differs from a valid
// message only at its end.
const std::string kShow = contentsOf(frameOf(sourceShow()));
const std::string kShown = contentsOf(encode(Shown{1}));
const std::string kShowPlant = contentsOf(
    encode(ShowPlant{2, {"/p/plant.htm", "/p/plant.odt", "/p/inventory.xlsx", "Завод"}}));

// A source's report with one value that no run or source could have.
std::string showWith(void (*spoil)(SourceShow&)) {
    // A new sample for each call, so a case holds just the one fault that spoil puts in, such as 3
    // erroneous uses where the report has two runs. spoil is a plain function pointer, to which a
    // lambda converts only without captures.
    SourceShow show = sourceShow();
    spoil(show);
    return contentsOf(frameOf(show));
}

// ShowPlantWithoutItsName takes off 10 bytes, the five Cyrillic letters of the name in UTF-8, and
// the 4 bytes of their length. TextLongerThanTheFrame is a Hello whose token length, 0x10 with the
// high byte first, announces 16 bytes where only 3 follow. Literals with NUL bytes need their
// length passed, and '\0' is added as a character because the string "\0" would add nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenMessages,
    ::testing::Values(
        BrokenCase{"Empty", ""}, BrokenCase{"UnknownKind", "\x09"},
        BrokenCase{"ShownCutShort", kShown.substr(0, 3)}, BrokenCase{"ShownWithMore", kShown + "x"},
        BrokenCase{"ShowCutShort", kShow.substr(0, kShow.size() - 1)},
        BrokenCase{"ShowWithMore", kShow + '\0'},
        BrokenCase{"ShowPlantCutShort", kShowPlant.substr(0, kShowPlant.size() - 1)},
        BrokenCase{"ShowPlantWithoutItsName", kShowPlant.substr(0, kShowPlant.size() - 4 - 10)},
        BrokenCase{"ShowPlantWithMore", kShowPlant + '\0'},
        BrokenCase{"TextLongerThanTheFrame",
                   std::string("\x01\x00\x00\x00\x01\x00\x00\x00\x10", 9) + "abc"},
        BrokenCase{"HelloWithoutToken", std::string("\x01\x00\x00\x00\x01", 5)},
        BrokenCase{"SeparatorNeitherPointNorComma",
                   showWith([](SourceShow& s) { s.runs[1].decimalSeparator = ';'; })},
        BrokenCase{"MethodNotInTheTable",
                   showWith([](SourceShow& s) { s.runs[0].method.name = "Кистью"; })},
        BrokenCase{"KindOutOfRange", showWith([](SourceShow& s) {
                       // The cast compiles for a number that names no kind, so decoding has to
                       // check the range.
                       s.runs[0].material.kind = static_cast<MaterialKind>(9);
                   })},
        BrokenCase{"OriginOutOfRange", showWith([](SourceShow& s) {
                       s.runs[0].material.origin = static_cast<MaterialOrigin>(3);
                   })},
        BrokenCase{"InputNumberNotFinite", showWith([](SourceShow& s) {
                       // Set in the faulty run, whose numbers have to be finite just as those of a
                       // good one.
                       s.runs[1].numbers.dryingMinutes = std::numeric_limits<double>::infinity();
                   })},
        BrokenCase{"ResultNotFinite", showWith([](SourceShow& s) {
                       // Not the first substance, so a check that looked only at the first entry
                       // would miss it.
                       s.runs[0].result.substances[4].maxCombined =
                           std::numeric_limits<double>::quiet_NaN();
                   })},
        BrokenCase{"TotalNotFinite", showWith([](SourceShow& s) {
                       s.summary.totals[0].gross = std::numeric_limits<double>::infinity();
                   })},
        BrokenCase{"CleaningNotFinite", showWith([](SourceShow& s) {
                       s.summary.cleaning->emitted[2].maxOneTime =
                           std::numeric_limits<double>::quiet_NaN();
                   })},
        BrokenCase{"MoreUsesLeftOutThanThereAre",
                   showWith([](SourceShow& s) { s.summary.erroneousUses = 3; })}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// The main window's report is that of exactly one run.
TEST(ViewerProtocol, AReportWithoutASourceIsOfOneRun) {
    SourceShow show = sourceShow();
    const Show empty{1, "r.htm", {}};
    EXPECT_EQ(encode(empty).size(), 4u);  // nothing to say: an empty frame, no Show at all
    EXPECT_FALSE(decode(contentsOf(encode(empty))));
    // The byte that says whether a source follows, after the kind, the id and the path.
    std::string contents = contentsOf(frameOf(show));
    // The offset is 1 byte of kind, 4 of id, 4 of path length and the path itself: 1 + 4 + 4 + 29
    // = 38 for the sample. A 0 there denies a source, while the contents still carry one and its
    // two runs.
    contents[1 + 4 + 4 + show.path.size()] = '\0';
    EXPECT_FALSE(decode(contents));
}

}  // namespace
}  // namespace tarvesko::viewer
