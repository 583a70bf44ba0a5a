// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "report/windows1251.h"
#include "report_fixture.h"
#include "tests/report/report_text.h"
#include "tests/support/golden_bytes.h"

namespace tarvesko {
namespace {

using testsupport::goldenBytes;
using testsupport::inputFor;
using testsupport::reportLines;
using testsupport::reportOf;

// Produces whole reports through reportOf and checks them as bytes or as text. Inputs come from
// inputFor, often with single fields overwritten, and expected lines are looked up by exact match
// after reportLines has split the bytes and turned them back into UTF-8. The tests of long typed
// texts stay in Windows-1251 instead: they cut the source number's line out of the report and
// compare it with an escaping and conversion done separately here. Each test builds its own input,
// so none depends on another's result.
bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

// A golden file's name and the run that must reproduce it. The material set is borrowed, so it has
// to outlive the loop over the cases; null hands no set to reportOf.
struct GoldenCase {
    const char* file;
    CalculationInput input;
    const MaterialSet* materials = nullptr;
};

TEST(Report, MatchesGoldenFilesByteForByte) {
    const MaterialSet filled = testsupport::filledTestMaterials();
    const GoldenCase cases[] = {
        {"nc0135.htm", inputFor("НЦ-0135", "Пневматический")},
        {"nc0135-split.htm", inputFor("НЦ-0135", "Пневматический", true)},
        {"ms17.htm", inputFor("МС-17", "Пневматический")},
        {"ms17-split.htm", inputFor("МС-17", "Пневматический", true)},
        {"nothing-chosen.htm", CalculationInput{}},
        // A brand the user filled in: the same report, and the origin of its data.
        {"pf115-user-data.htm", inputFor("ПФ-115", "Пневматический"), &filled},
    };
    for (const GoldenCase& c : cases) {
        const std::string expected = goldenBytes(c.file);
        // A file that cannot be opened reads as an empty string, so a wrong folder or name is told
        // apart here from a report that differs.
        ASSERT_FALSE(expected.empty()) << c.file;
        const std::string actual = reportOf(c.input, '.', c.materials);
        // Equality is decided on the raw bytes. The split into lines only serves to name the place
        // of a mismatch.
        if (actual != expected) {
            const auto want = reportLines(expected), got = reportLines(actual);
            // Running to the longer of the two finds a difference even when one report is the
            // beginning of the other; "(none)" then stands for the line that is not there.
            for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
                const std::string w = i < want.size() ? want[i] : "(none)";
                const std::string g = i < got.size() ? got[i] : "(none)";
                if (w != g) {
                    ADD_FAILURE() << c.file << " line " << i + 1 << "\nwant: " << w
                                  << "\n got: " << g;
                    // One added or lost line shifts all that follow, so only the first difference
                    // is told.
                    break;
                }
            }
        }
    }
}

TEST(Report, FileForm) {
    const std::string bytes = reportOf(inputFor("НЦ-0135", "Пневматический"));
    // rfind from position 0 can match only at the very start, which makes this a prefix test. The
    // bytes are compared before any conversion.
    EXPECT_EQ(bytes.rfind("<HTML>\r\n<HEAD><TITLE>\xCE\xF2\xF7\xE5\xF2 ", 0), 0u);  // "Отчет"
    const auto lines = reportLines(bytes);
    // Guards the fixed indexes 6 and 7 below.
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[6], "<TT><body bgcolor=\"#FFFFFF\"text=\"#000000\">");
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines.back(), "</TT></PRE></FONT></HTML>");
    // The first LF must be the one of the first CR LF. The loop below looks at each LF together
    // with the byte before it and so cannot see one at byte 0.
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i + 1] == '\n') {
            ASSERT_EQ(bytes[i], '\r') << "bare LF at byte " << i + 1;
        }
    EXPECT_EQ(bytes.find("charset"), std::string::npos);
    EXPECT_EQ(bytes, reportOf(inputFor("НЦ-0135", "Пневматический")));  // runs agree
}

TEST(Report, CommaSeparatorInEveryNumber) {
    // The formula's 470 х 30 х 10^-5 gives 0.141, so 0,141 shows the comma in a calculated line;
    // xylene's row shows it in a table.
    const auto lines = reportLines(reportOf(inputFor("МС-17", "Пневматический"), ','));
    EXPECT_TRUE(
        hasLine(lines, "M<sub>(окр.общ.)</sub> = 470 х 30 х 10<sup>-5</sup> = 0,141 т/год<br>"));
    EXPECT_TRUE(hasLine(lines, "<TR><TD>0616<TD>Ксилол<TD>0,03875868<TD>0,2679"));
}

TEST(Report, DippingLeavesOutTheAerosol) {
    const auto lines = reportLines(reportOf(inputFor("МС-17", "Окунание")));
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("Окрасочный аэрозоль"), std::string::npos) << l;
        EXPECT_EQ(l.find("аэрозоля краски"), std::string::npos) << l;
    }
    // The absence checks above would also pass on an empty report. These two lines prove that a
    // table header and xylene's section are still written.
    EXPECT_TRUE(hasLine(lines, "<TD>Валовый выброс, т/год</tr>"));
    EXPECT_TRUE(hasLine(lines, "<P align=LEFT>Ксилол:<br>"));
}

TEST(Report, MethodWithoutBrandLeavesTheVolatileShareBlank) {
    const auto lines = reportLines(reportOf(inputFor("", "Пневматический")));
    // Without a brand the volatile share has no value and its place before the percent sign stays
    // empty, while the dry share shows the 100% that a volatile share of zero leaves.
    EXPECT_TRUE(hasLine(lines, "Доля летучей части окрасочного аэрозоля - %<br>"));
    EXPECT_TRUE(hasLine(lines, "Доля сухой части окрасочного аэрозоля - 100%<br>"));
    // The empty brand leaves the blanks on both sides of its place, hence two of them after
    // "марки".
    EXPECT_TRUE(hasLine(lines, "<P align=LEFT>Расход  марки  составляет - 470 кг. в год.<br>"));
    for (const std::string& l : lines)
        EXPECT_EQ(l.find("Доля летучей части  f"), std::string::npos);
}

TEST(Report, ZeroMassKeepsTheVolatileShareButNoComposition) {
    CalculationInput input = inputFor("НЦ-0135", "Пневматический");
    input.annualMass = "0";
    const auto lines = reportLines(reportOf(input));
    EXPECT_TRUE(hasLine(lines, "Доля летучей части  f<sub>p</sub>%, мас. - 63"));
    // This tests the start of each line: no row may have a first cell beginning with 1. A row such
    // as "<TR><TD>0616" would not match.
    for (const std::string& l : lines) EXPECT_EQ(l.rfind("<TR><TD>1", 0), std::string::npos) << l;
}

TEST(Report, ZeroDaysAreReportedAs365) {
    CalculationInput input = inputFor("МС-17", "Пневматический");
    input.workingDays = "0";
    const auto lines = reportLines(reportOf(input));
    EXPECT_TRUE(hasLine(lines, "Участок работает 365 дн. в год<br>"));
    // The replaced value must reach the divisor too, not just the text: 60630 / (365 х 14400) =
    // 60630 / 5256000, or 0.01153539 at 8 decimals. Zero days would make that divisor zero.
    EXPECT_TRUE(hasLine(lines,
                        "G<sub>(общ.)</sub> = (0.06063 х 10<sup>6</sup>)/(365 х 14400) = "
                        "0.01153539 г / сек <br> "));
}

TEST(Report, TinyEmissionsLoseTheirMaximumHeading) {
    // A gross emission too small to show at 8 decimals: the maximum section starts with the
    // drying line.
    CalculationInput input = inputFor("МС-17", "Пневматический");
    input.annualMass = "0.00001";
    // One minute keeps the divisor at 180 х 60, small enough for the maximum emission to show at 8
    // decimals although the gross one does not.
    input.dryingHours = "0";
    input.dryingMinutes = "1";
    const auto lines = reportLines(reportOf(input));
    EXPECT_TRUE(hasLine(lines, "<P align=LEFT>Ксилол:<br>"));  // the gross section is complete
    // The gross and the maximum section use the same heading text, so only its count tells that
    // one of them is missing.
    int headings = 0;
    for (const std::string& l : lines) headings += l == "<P align=LEFT>Ксилол:<br>";
    EXPECT_EQ(headings, 1);
    // 4.275E-09 х 10^6 is 0.004275; divided by 10800 it is about 3.96E-07, which rounds to 4E-07
    // at 8 decimals.
    EXPECT_TRUE(hasLine(lines,
                        "G<sub>(суш.)</sub> = (4.275E-09 х 10<sup>6</sup>)/(180 х 60) = "
                        "4E-07 г / сек <br> "));
}

TEST(Report, TypedSourceNumberIsEscaped) {
    CalculationInput input = inputFor("МС-17", "Пневматический");
    // Two stages are at work. Escaping turns the markup characters and the CR LF into references,
    // which also keeps the text on one line; the conversion then does the same for ☺, which
    // Windows-1251 lacks, and leaves Ё a character.
    input.sourceNumber = "<b>№ 5 & 6</b>\r\n☺ Ё";
    const std::string bytes = reportOf(input);
    const auto lines = reportLines(bytes);
    EXPECT_TRUE(hasLine(lines,
                        "<P align=center><b>Источник выброса - &lt;b&gt;№ 5 &amp; 6&lt;/b&gt;"
                        "&#13;&#10;&#9786; Ё</b></P>"));
    EXPECT_NE(bytes.find("\xB9 5"), std::string::npos);  // № is a Windows-1251 character
}

// The escaping of a typed text, byte by byte, before the conversion of the whole.
std::string escapedUtf8(const std::string& typed) {
    std::string out;
    for (char c : typed) {
        // Where char is signed, the bytes of Cyrillic letters are negative and would pass for
        // control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        // Each typed character is looked at once, so the & of an added "&lt;" is not escaped
        // again.
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (byte < 0x20 || byte == 0x7F) {
            // The reference is decimal: a tab gives "&#9;" and 0x7F gives "&#127;".
            out += "&#" + std::to_string(byte) + ";";
        } else {
            // Bytes from 0x80 up pass unchanged, even where they are not valid UTF-8; replacing
            // those is left to the conversion.
            out += c;
        }
    }
    return out;
}

// The source number's line of a report, from the number on, as the writer made it ...
std::string sourceNumberAsReported(const std::string& typed) {
    // The search runs over the report's own bytes, so the text is converted first, once for all
    // calls. The leading CR LF ties the match to the start of a line.
    static const std::string start =
        utf8ToWindows1251("\r\n<P align=center><b>Источник выброса - ");
    CalculationInput input = inputFor("МС-17", "Пневматический");
    input.sourceNumber = typed;
    const std::string bytes = reportOf(input);
    const std::size_t at = bytes.find(start) + start.size();
    // A typed CR LF appears as references, so the first real one ends this line. The added 2 keeps
    // it in the result, as the expected text ends with it.
    return bytes.substr(at, bytes.find("\r\n", at) + 2 - at);
}

// ... and as escaping it whole and converting the result gives it.
std::string expectedSourceNumber(const std::string& typed) {
    return utf8ToWindows1251(escapedUtf8(typed) + "</b></P>\r\n");
}

TEST(Report, LongTypedTextsAreEscapedAndConvertedThroughout) {
    // Plain runs are checked in blocks, taken a chunk at a time, and gathered before they reach
    // the report: other characters just before, at and after those lengths.
    const std::string others[] = {"<", "&", "\t", "\x7F", "Ж", "Ё", "☺", "\xD0", "\xFF"};
    // These lie around 32, 64 and 65536, and 140000 needs more than two stretches of 65536.
    const std::size_t lengths[] = {0, 1, 31, 32, 33, 63, 64, 65, 4095, 65535, 65536, 65537, 140000};
    for (const std::string& other : others)
        for (const std::size_t length : lengths) {
            // With length 1 and "<" this is "a<b<<Цех": the other character after a run, after a
            // second run and directly after itself. The broken byte \xD0 thus also stands before a
            // valid letter, whose bytes it must not swallow.
            const std::string typed =
                std::string(length, 'a') + other + std::string(length, 'b') + other + other + "Цех";
            ASSERT_EQ(sourceNumberAsReported(typed), expectedSourceNumber(typed))
                << "length " << length << " with " << other;
        }
}

TEST(Report, LongCyrillicTextsAreConvertedThroughout) {
    // Runs of the letters А to я and blanks are converted in a loop of their own, which stops
    // where its stage of the buffer is full: other characters right after runs of those lengths.
    const std::string others[] = {"Ё", "ё", "Ѐ", "\xD0", "\xD1\x90", "<", "a", " ", "Ж"};
    // Some lengths sit close together, at 4063 to 4065 and at 4095 and 4096, so that a run ends
    // just before, at and after a boundary there.
    const std::size_t lengths[] = {1, 2, 4000, 4063, 4064, 4065, 4095, 4096, 9000};
    for (const std::string& other : others)
        for (const std::size_t length : lengths) {
            std::string run;
            // The length counts steps, not characters: five steps give "ЖяЖяЖяЖя" and a blank,
            // which is 9 characters or 17 bytes of UTF-8.
            for (std::size_t i = 0; i < length; ++i) run += i % 5 == 4 ? " " : "Жя";
            // Ѐ and Ё share their first UTF-8 byte with А, and \xD1\x90 is the code point right
            // after я, so a range check that is off by one would show here.
            const std::string typed = run + other + run + other + other;
            ASSERT_EQ(sourceNumberAsReported(typed), expectedSourceNumber(typed))
                << "length " << length << " with " << other;
        }
}

TEST(Report, TypedTextsAreNotReadAsPlacesForValues) {
    // If a value already filled in were scanned again, these braces would take up the values meant
    // for later places and shift the rest.
    CalculationInput input = inputFor("{}", "Пневматический");
    input.sourceNumber = "{}{}";
    const auto lines = reportLines(reportOf(input));
    EXPECT_TRUE(hasLine(lines, "<P align=center><b>Источник выброса - {}{}</b></P>"));
    EXPECT_TRUE(hasLine(lines, "<P align=LEFT>Расход  марки {} составляет - 470 кг. в год.<br>"));
}

}  // namespace
}  // namespace tarvesko
