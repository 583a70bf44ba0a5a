// SPDX-License-Identifier: MIT
// A source's report: the main window's report for one use, the uses and their totals for several,
// the uses left out visibly.
#include "project/outputs/plant_source_report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "report/report_sink.h"
#include "report/windows1251.h"
#include "run_fixture.h"
#include "tests/report/report_fixture.h"
#include "tests/report/report_text.h"
#include "tests/support/golden_bytes.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

using project::computeSource;
using project::renderSourceReport;
using testsupport::goldenBytes;
using testsupport::kFooter;
using testsupport::reportLines;
using testsupport::sourceOf;
using testsupport::useOf;

// Computes and renders a source with the point as decimal separator and the shared test footer, so
// the tests that go through here differ only in the source they pass. The main window's
// counterpart is testsupport::reportOf and must stay qualified.
std::string reportOf(const project::Source& source) {
    return renderSourceReport(source, computeSource(source, '.'), kFooter);
}

void expectSameLines(const std::string& expected, const std::string& actual) {
    if (actual == expected) return;
    const auto want = reportLines(expected), got = reportLines(actual);
    // Runs to the longer of the two, so a report that stops early or goes on too long is shown
    // with "(none)" on the shorter side.
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string w = i < want.size() ? want[i] : "(none)";
        const std::string g = i < got.size() ? got[i] : "(none)";
        if (w != g) {
            ADD_FAILURE() << "line " << i + 1 << "\nwant: " << w << "\n got: " << g;
            // Stops at the first difference, since one inserted line would shift all those after
            // it and report each of them.
            return;
        }
    }
    // Reached when the texts differ but their split lines do not, so the difference lies in what
    // reportLines drops.
    ADD_FAILURE() << "the same lines, other bytes";
}

// Counts whole lines that are equal, not lines that contain the text, so an expected line must be
// given with its closing tags and <br>.
std::size_t countOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(SourceReport, OneUseIsTheMainWindowsReport) {
    const MaterialSet filled = testsupport::filledTestMaterials();
    project::MaterialUse split = useOf("МС-17", "Безвоздушный");
    split.input.splitPaintingAndDrying = true;
    project::MaterialUse typed = useOf("НЦ-0135", "Пневматический");
    // Spaces within the number and a unit after it: the text goes to both reports as typed, and
    // they must read it alike.
    typed.input.annualMass = " 4 7 0.5кг";
    typed.input.paintingMinutes = "";
    const project::MaterialUse uses[] = {useOf("НЦ-0135", "Пневматический"), split, typed,
                                         useOf("ПФ-115", "Пневматический", filled)};
    for (const project::MaterialUse& use : uses) {
        SCOPED_TRACE(use.input.brand);
        // The number holds characters that mean markup in HTML, so both reports must also write
        // them the same way.
        project::Source source = sourceOf("Цех <1> & \"2\"", {use});
        source.name = "Камера";  // not in the main window's report
        // The flag has no second use to act on here, and the report must still equal the main
        // window's.
        source.simultaneous = true;
        expectSameLines(testsupport::reportOf(project::runInputOf(source, use), '.', &filled),
                        reportOf(source));
    }
}

// A primer and an enamel at one source, one after the other: each use's report, then the
// totals with the largest maximum one-time emission of each substance.
project::Source primerAndEnamel() {
    project::MaterialUse primer = useOf("НЦ-0135", "Пневматический");
    primer.input.annualMass = "120";
    primer.input.paintingHours = "2";
    primer.input.dryingHours = "3";
    primer.input.dryingMinutes = "30";
    project::MaterialUse enamel = useOf("МС-17", "Безвоздушный");
    enamel.input.annualMass = "350.5";
    // The order matters: the reports of the uses follow it, and the golden file fixes it. The
    // number 0012 is also written out in the heading that EachUseAsTheMainWindowReportsIt looks
    // for.
    project::Source source = sourceOf("0012", {primer, enamel});
    source.name = "Окрасочная камера <№2>";
    source.workshop = "Сборочный цех & склад";
    return source;
}

TEST(SourceReport, PrimerAndEnamelMatchGoldenFile) {
    const std::string expected = goldenBytes("source-primer-enamel.htm");
    // Stops here if there is no golden text, before the report is compared with nothing.
    ASSERT_FALSE(expected.empty());
    expectSameLines(expected, reportOf(primerAndEnamel()));
}

TEST(SourceReport, EachUseAsTheMainWindowReportsIt) {
    // Between the start of the document and its footer, each use's own report: the same lines
    // but for its summary table's title.
    const project::Source source = primerAndEnamel();
    const auto lines = reportLines(reportOf(source));
    for (const project::MaterialUse& use : source.uses) {
        SCOPED_TRACE(use.input.brand);
        auto own = reportLines(testsupport::reportOf(project::runInputOf(source, use)));
        // The part compared runs from the source's heading up to, but not including, the first
        // line of the footer; what comes before the heading belongs to the document as a whole and
        // appears once.
        const auto body =
            std::find(own.begin(), own.end(), "<P align=center><b>Источник выброса - 0012</b></P>");
        const auto footer = std::find(own.begin(), own.end(), "<TR><TD bgcolor=\"#FFFF00\">");
        // Both ends must be found before the vector is built from them, as a missing one would
        // give a range that is not valid.
        ASSERT_NE(body, own.end());
        ASSERT_NE(footer, own.end());
        std::vector<std::string> part(body, footer);
        // Under several uses the table of one use is titled as the material's, the source's title
        // being kept for the totals. Only a line equal to the whole title is replaced.
        std::replace(part.begin(), part.end(),
                     std::string("<P align=center><font face=\"Times New Roman\" "
                                 "size=\"4\"><b>Итого по источнику</b></P>"),
                     std::string("<P align=center><font face=\"Times New Roman\" "
                                 "size=\"4\"><b>Итого по материалу</b></P>"));
        // The search wants the lines in one unbroken run, so a line added, lost or moved inside a
        // use's report fails the test.
        EXPECT_NE(std::search(lines.begin(), lines.end(), part.begin(), part.end()), lines.end());
    }
}

TEST(SourceReport, UsesWithInputErrorsAreShownAndLeftOut) {
    project::MaterialUse noDays = useOf("МС-17", "Пневматический");
    // Two faults in one use: both messages are expected below, so the checks must go on after the
    // first fault.
    noDays.input.workingDays = "0";
    noDays.input.paintingHours = "0";
    const project::MaterialUse noBrand = useOf("", "Пневматический");
    const project::MaterialUse good = useOf("МС-17", "Пневматический");
    // The good use stands between the two erroneous ones, which shows that the numbers "1 из 3"
    // and "3 из 3" count all the uses and not only those left out.
    const project::Source source = sourceOf("7", {noDays, good, noBrand}, true);
    const auto lines = reportLines(reportOf(source));

    const std::string leftOut =
        "<P align=LEFT><b>Расчет по материалу не выполнен: ошибка в исходных данных.<br>Материал "
        "не учтен в итогах по источнику.</b></P>";
    // Once for each of the two erroneous uses, in place of its calculation.
    EXPECT_EQ(countOf(lines, leftOut), 2u);
    for (const char* message :
         {"<li>Рабочих дней в году не может быть 0 !!!", "<li>Время окраски не может быть 0 !!!",
          "<li>Марка краски не выбрана !!!"})
        EXPECT_EQ(countOf(lines, message), 1u) << message;
    EXPECT_EQ(countOf(lines, "<P align=center><b><u>Материал 2 из 3</u></b></P>"), 1u);
    EXPECT_EQ(countOf(lines, "<P align=LEFT>Материалов на источнике - 3, учтено в итогах - 1.<br>"),
              1u);
    // The list of uses left out names each by its position and brand; the empty brand of the third
    // is put into words.
    EXPECT_EQ(countOf(lines, "<li>материал 1 из 3, марка МС-17"), 1u);
    EXPECT_EQ(countOf(lines, "<li>материал 3 из 3, марка не выбрана"), 1u);
    // The erroneous uses have no calculations; the totals are those of the good use alone.
    EXPECT_EQ(countOf(lines, "<P align=LEFT>Ксилол:<br>"), 2u);
    const std::string xylene = "<TR><TD>0616<TD>Ксилол<TD>0.03875868<TD>0.2679";
    EXPECT_EQ(countOf(lines, xylene), 2u);  // the good use's table and the source's
    EXPECT_EQ(lines.back(), "</TT></PRE></FONT></HTML>");
    // The uses' reports are joined into one document, so its opening and its footer occur once,
    // however many uses there are.
    EXPECT_EQ(countOf(lines, "<HTML>"), 1u);
    EXPECT_EQ(countOf(lines, "<TR><TD bgcolor=\"#FFFF00\">"), 1u);

    // One use with an error: no report that could pass for a good one.
    const auto alone = reportLines(reportOf(sourceOf("7", {noDays})));
    // A lone use with an error takes the form for several uses, with the notice and a count of 0
    // in the totals; the main window's form is kept for a lone use without errors.
    EXPECT_EQ(countOf(alone, leftOut), 1u);
    EXPECT_EQ(countOf(alone, "<P align=LEFT>Материалов на источнике - 1, учтено в итогах - 0.<br>"),
              1u);
}

// Every piece a sink is given, one line each, numbers by their bits.
struct PieceLog final : report::ReportSink {
    // Two logs are equal only if the same calls came in the same order with the same values, which
    // makes one string comparison enough.
    std::string log;
    // The leading letter keeps calls apart that carry the same text: text("5") gives "t5" and
    // typed("5") gives "y5".
    void note(char kind, std::string_view text) {
        log.append(1, kind).append(text).append(1, '\n');
    }
    void text(std::string_view t) override { note('t', t); }
    void tag(const report::Tag& t) override {
        note(t.closing ? '/' : 'g',
             std::string(t.text) + " " + std::to_string(static_cast<int>(t.kind)));
    }
    void subscript(std::string_view t) override { note('_', t); }
    void superscript(std::string_view t) override { note('^', t); }
    void delta() override { note('d', {}); }
    void number(double x) override {
        // The bits are copied to an integer, so numbers that would print alike after rounding
        // still differ in the log, as 0.3 and 0.1 + 0.2 do.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &x, sizeof bits);
        note('n', std::to_string(bits));
    }
    void typed(std::string_view t) override { note('y', t); }
    void lineEnd() override { note('l', {}); }
    void screenOnly(bool begins) override { note('s', begins ? "1" : "0"); }
};

TEST(SourceReport, ReadersGetThePiecesOfTheReportAsTheFileIsRendered) {
    // A source of one good use, whose report is the main window's; one of several uses, some
    // left out, a comma separator; one with gas cleaning; one with no use at all.
    project::Source single = sourceOf("3", {useOf("МС-17", "Пневматический")});
    project::MaterialUse noDays = useOf("МС-17", "Пневматический");
    noDays.input.workingDays = "0";
    project::Source cleaned = primerAndEnamel();
    cleaned.cleaning = project::GasCleaning{"Фильтр <ФВ-1>", 90, 20, 80};
    const struct {
        const char* name;
        project::Source source;
        char separator;
    } cases[] = {
        {"one use", single, '.'},
        {"left out",
         sourceOf("7", {noDays, useOf("", "Пневматический"), useOf("МС-17", "Безвоздушный")}, true),
         ','},
        {"cleaning", cleaned, '.'},
        {"no uses", sourceOf("8", {}), '.'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const project::SourceOutcome outcome = computeSource(c.source, c.separator);
        PieceLog alone;
        // The reference log: the pieces written straight to a sink, with no rendering to a file's
        // text beside it.
        report::writeReportPieces(
            alone, ReportSubject(outcome.uses, project::sourceSummaryOf(c.source, outcome)),
            kFooter);
        PieceLog first, second;
        // Two readers at once, so that each is shown to get the full sequence and not a share of
        // it.
        report::ReportSink* const readers[] = {&first, &second};
        // Listening must not change the text returned. This call also fills the two logs, so it
        // has to come before they are compared.
        EXPECT_EQ(renderSourceReport(c.source, outcome, kFooter, readers),
                  renderSourceReport(c.source, outcome, kFooter));
        EXPECT_EQ(first.log, alone.log);
        EXPECT_EQ(second.log, alone.log);
        // Every case must open a part meant for the screen only, otherwise the logs would agree
        // without covering that call.
        EXPECT_NE(alone.log.find("s1"), std::string::npos);
    }
}

TEST(SourceReport, SourceWithoutUses) {
    const auto lines = reportLines(reportOf(sourceOf("8", {})));
    EXPECT_EQ(lines.front(), "<HTML>");
    EXPECT_EQ(countOf(lines, "<P align=LEFT>Материалов на источнике - 0, учтено в итогах - 0.<br>"),
              1u);
    // The table's header is still there with no uses, so the report stays a complete document.
    EXPECT_EQ(countOf(lines, "<TD>Валовый выброс, т/год</tr>"), 1u);
    EXPECT_EQ(lines.back(), "</TT></PRE></FONT></HTML>");
}

TEST(SourceReport, WrittenInPlaceOrNotAtAll) {
    testsupport::ScratchFolder folder;
    const project::Source source = primerAndEnamel();
    const project::SourceOutcome outcome = computeSource(source, '.');
    const std::string path = (folder.path() / "source-0012.htm").string();
    ASSERT_TRUE(project::writeSourceReport(path, source, outcome, kFooter));
    EXPECT_EQ(testsupport::readFile(path), renderSourceReport(source, outcome, kFooter));
    // Taken after the good write, so the failed one below must leave that file as it was and add
    // neither a folder nor a partial file.
    const auto before = testsupport::snapshotOf(folder.path());
    EXPECT_FALSE(project::writeSourceReport((folder.path() / "missing" / "x.htm").string(), source,
                                            outcome, kFooter));
    EXPECT_EQ(testsupport::snapshotOf(folder.path()), before);
}

}  // namespace
}  // namespace tarvesko
