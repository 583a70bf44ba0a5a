// SPDX-License-Identifier: MIT
#include "calc/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace tarvesko {
namespace {

struct FormatCase {
    double value;
    const char* point;  // with '.' as separator
    const char* comma;  // with ',' as separator
};

TEST(FormatNumber, CanonicalTexts) {
    const FormatCase cases[] = {
        {2.61, "2.61", "2,61"},  // the daily mass of the window's defaults
        {14400, "14400", "14400"},
        {470.00, "470", "470"},
        {0.00001314, "1.314E-05", "1,314E-05"},        // below 1E-04: exponent form
        {0.0001, "0.0001", "0,0001"},                  // lowest plain value
        {0.00009999999999999995, "0.0001", "0,0001"},  // rounds up into plain notation
        {0.000099999, "9.9999E-05", "9,9999E-05"},
        {999999999999999, "999999999999999", "999999999999999"},  // highest plain magnitude
        {999999999999999.5, "1E+15", "1E+15"},  // rounding to 15 digits carries into E+15
        {1e15, "1E+15", "1E+15"},
        {1.5e300, "1.5E+300", "1,5E+300"},
        {-2.5e-7, "-2.5E-07", "-2,5E-07"},
        {123456789012345.6, "123456789012346", "123456789012346"},
        {0.1 + 0.2, "0.3", "0,3"},  // 15 digits hide the binary remainder
        {1.0 / 3, "0.333333333333333", "0,333333333333333"},
        {-0.05217, "-0.05217", "-0,05217"},
        {0.02012731, "0.02012731", "0,02012731"},
        {100, "100", "100"},
        {0.0, "0", "0"},
        {-0.0, "0", "0"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324",
         "4,94065645841247E-324"},
        {std::numeric_limits<double>::max(), "1.79769313486232E+308", "1,79769313486232E+308"},
        {std::numeric_limits<double>::infinity(), "0", "0"},
        {std::nan(""), "0", "0"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(formatNumber(c.value, '.'), c.point) << c.point;
        EXPECT_EQ(formatNumber(c.value, ','), c.comma) << c.comma;
    }
}

struct ParseCase {
    const char* text;
    double value;
};

TEST(ParseLeadingNumber, ReadsTheLeadingNumber) {
    const double inf = std::numeric_limits<double>::infinity();
    const ParseCase cases[] = {
        {"470.00", 470},
        {"470,5", 470},  // a comma is never part of a number
        {"4 70", 470},   // blanks are dropped wherever they stand
        {"\t4\n7 0", 470},
        {"  -12.5kg", -12.5},
        {"+5", 5},
        {".5", 0.5},
        {"5.", 5},
        {"1.2.3", 1.2},
        {"1e3", 1000},
        {"1E+3x", 1000},
        {"2.5e-2", 0.025},
        {"1e", 1},  // an exponent letter without digits is not read
        {"1e+", 1},
        {"1e-x", 1},
        {"", 0},
        {".", 0},
        {"-", 0},
        {"abc", 0},
        {",5", 0},
        {"--5", 0},
        {"1\r2", 1},  // a carriage return is not one of the dropped blanks
        {"0x10", 0},
        {"1e999", inf},
        {"-1e999", -inf},
        {"1e-999", 0},
        {"0.0000000001e-400", 0},
        {"1e99999999999999999999999", inf},
        {"1e-99999999999999999999999", 0},
        {"0e999999", 0},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(parseLeadingNumber(c.text), c.value) << c.text;
}

struct LengthCase {
    const char* packed;
    std::size_t length;
};

TEST(LeadingNumberLength, EndsWhereTheReaderStops) {
    // A zero's exponent is read all the same; without a digit before it, the letter starts none.
    const LengthCase cases[] = {
        {"470.00", 6}, {"470,5", 3}, {"-12.5kg", 5}, {"+5", 2},      {".5", 2},
        {"5.", 2},     {"1.2.3", 3}, {"1e3", 3},     {"1E+3x", 4},   {"2.5e-2", 6},
        {"1e", 1},     {"1e+", 1},   {"1e-x", 1},    {"", 0},        {".", 1},
        {"-", 1},      {"-.", 2},    {"abc", 0},     {",5", 0},      {"--5", 1},
        {"0x10", 1},   {"1e3,7", 3}, {"1\r2", 1},    {"0e999,5", 5}, {".e5", 1},
    };
    for (const LengthCase& c : cases) {
        EXPECT_EQ(leadingNumberLength(c.packed), c.length) << c.packed;
        // The part it names reads as the number of the whole text.
        const std::string_view read = std::string_view(c.packed).substr(0, c.length);
        EXPECT_EQ(parseLeadingNumber(read), parseLeadingNumber(c.packed)) << c.packed;
    }
}

TEST(WithoutDroppedBlanks, DropsBlanksTabsAndLineFeedsOnly) {
    EXPECT_EQ(withoutDroppedBlanks(" 4\t7\n0 ,\r5"), "470,\r5");
    EXPECT_EQ(withoutDroppedBlanks(""), "");
}

struct CommaCase {
    const char* text;
    bool fractionAfterComma;
};

TEST(FractionAfterComma, CommaAndDigitRightAfterTheNumber) {
    // Blanks are dropped before anything is read, a carriage return is not one of them; a comma
    // without a digit after it loses nothing; a thousands comma cuts the number as well.
    const CommaCase cases[] = {
        {"470,5", true},    {"2,5", true},      {",5", true},     {"1e3,7", true},
        {"0,5", true},      {"-,5", true},      {"1.2,3", true},  {"1,234.5", true},
        {"4 70 , 5", true}, {"470,\t5", true},  {"470", false},   {"470.5", false},
        {"470,", false},    {"470,,5", false},  {"470,x", false}, {"470кг", false},
        {"4 70", false},    {"470,\r5", false}, {"1e,5", false},  {"abc,5", false},
        {"", false},        {",", false},
    };
    for (const CommaCase& c : cases)
        EXPECT_EQ(fractionAfterComma(c.text), c.fractionAfterComma) << c.text;
}

TEST(ParseLeadingNumber, HugeDigitStringsStayInRange) {
    EXPECT_EQ(parseLeadingNumber(std::string(10000, '9')), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parseLeadingNumber("0." + std::string(10000, '0') + "1"), 0.0);
    EXPECT_EQ(parseLeadingNumber(std::string(10000, '0') + "42"), 42.0);
    EXPECT_EQ(parseLeadingNumber("1" + std::string(300, '0') + "e-300"), 1.0);
    EXPECT_EQ(parseLeadingNumber("0." + std::string(300, '0') + "1e301"), 1.0);
}

TEST(ParseLeadingNumber, NegativeZeroAndNonAscii) {
    EXPECT_TRUE(std::signbit(parseLeadingNumber("-0")));
    EXPECT_EQ(parseLeadingNumber(std::string("12\0"
                                             "3",
                                             4)),
              12);
    EXPECT_EQ(parseLeadingNumber("12три"), 12);
    EXPECT_EQ(parseLeadingNumber("\xff\xfe"), 0);
}

TEST(NumberOf, ReadsCanonicalTextsWithTheLocaleSeparator) {
    EXPECT_EQ(numberOf("2,61", ','), 2.61);
    EXPECT_EQ(numberOf("2.61", '.'), 2.61);
    EXPECT_EQ(numberOf("2.61", ','), 2);  // a point is not the separator here
    EXPECT_EQ(numberOf("1,314E-05", ','), 0.00001314);
    EXPECT_EQ(numberOf("-1E+15", '.'), -1e15);
    EXPECT_EQ(numberOf("365", ','), 365);
}

// numberOf(formatNumber(x)) is x rounded to 15 significant digits, for both separators.
TEST(NumberOf, RoundTripsFormatNumber) {
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 20000; ++i) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        double x;
        std::memcpy(&x, &state, sizeof x);
        if (!std::isfinite(x)) continue;
        char rounded[40];
        std::snprintf(rounded, sizeof rounded, "%.14e", x);
        const double expected = std::strtod(rounded, nullptr);
        for (char sep : {'.', ','}) {
            const std::string text = formatNumber(x, sep);
            ASSERT_EQ(numberOf(text, sep), expected) << text;
        }
    }
}

// The numbers written for other programs: plain notation, the shortest digits of to_chars.
TEST(ExactNumberText, WritesTheShortestDigitsWithoutAnExponent) {
    const struct {
        double x;
        std::string text;
    } cases[] = {
        {1e5, "100000"},
        {2e5, "200000"},
        {1e-4, "0.0001"},
        {-2.5, "-2.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.9817477042468103, "0.9817477042468103"},
        {123.456, "123.456"},
        {1e22, "10000000000000000000000"},
        {1e23, "100000000000000000000000"},  // not 99999999999999991611392, the exact value
        {-0.0, "0"},
        {0.0, "0"},
        {std::numeric_limits<double>::denorm_min(), "0." + std::string(323, '0') + "5"},
        {std::numeric_limits<double>::max(), "17976931348623157" + std::string(292, '0')},
        {std::numeric_limits<double>::infinity(), ""},
        {-std::numeric_limits<double>::infinity(), ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(exactNumberText(c.x), c.text) << c.x;
}

// The C library's locale from the environment, as a program of windows has it: in the suites'
// ".ru_RU" runs one whose decimal separator is a comma, which the number texts never follow.
class EnvironmentLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* before = std::setlocale(LC_ALL, nullptr);
        previous_ = before ? before : "C";
        std::setlocale(LC_ALL, "");
    }
    void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

  private:
    std::string previous_;
};
using ProgramNumberText = EnvironmentLocale;
using RoundedNumberText = EnvironmentLocale;

// The double a text with a point stands for, whatever the locale.
double pointNumber(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The numbers of a plant's files for other programs: at most 12 significant digits, so that the
// arithmetic's noise in the last digits of a double is gone, and what has no more digits than
// that comes out as it is.
TEST_F(ProgramNumberText, TwelveSignificantDigitsAtMostInPlainNotation) {
    const struct {
        double x;
        std::string text;
    } cases[] = {
        {0.1 + 0.2, "0.3"},
        {1.7999999999999998, "1.8"},
        {0.035612189999999995, "0.03561219"},
        {0.0043936900000000004, "0.00439369"},
        {0.06229500000000001, "0.062295"},
        {1.0 / 3, "0.333333333333"},
        {-2.0 / 3, "-0.666666666667"},
        {0.9817477042468103, "0.981747704247"},
        {1.6689731392548022, "1.66897313925"},
        {123456789012.5, "123456789013"},  // the 13th digit a 5: up, away from zero
        {-123456789012.5, "-123456789013"},
        {9.99999999999951, "10"},  // the carry adds a digit before the point
        {99999999.99999, "100000000"},
        {12345678.9012, "12345678.9012"},  // twelve digits: as they are
        {1e5, "100000"},
        {1e-4, "0.0001"},
        {-2.5, "-2.5"},
        {1e22, "10000000000000000000000"},
        {123456789012345678.0, "123456789012000000"},
        {2.5e-15, "0.0000000000000025"},
        {1.0 / 3 * 1e-20, "0.00000000000000000000333333333333"},
        {std::numeric_limits<double>::denorm_min(), "0." + std::string(323, '0') + "5"},
        {std::numeric_limits<double>::max(), "179769313486" + std::string(297, '0')},
        {-0.0, "0"},
        {0.0, "0"},
        {std::numeric_limits<double>::infinity(), ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(programNumberText(c.x), c.text) << exactNumberText(c.x);
}

int significantDigits(const std::string& text) {
    const std::size_t first = text.find_first_of("123456789");
    const std::size_t last = text.find_last_of("123456789");
    if (first == std::string::npos) return 0;
    int count = 0;
    for (std::size_t i = first; i <= last; ++i) count += text[i] != '.';
    return count;
}

// For any normal double: no exponent and at most 12 digits, within half a unit of the 12th digit
// of x, the very double where x needs no more digits, and the text of the number read back is
// the same text: a file read by the import and written again does not change.
TEST_F(ProgramNumberText, ReadsBackWithinItsDigitsAndWritesTheSameTextAgain) {
    std::uint64_t state = 0x853C49E6748FEA9Bu;
    for (int i = 0; i < 20000; ++i) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        double x;
        std::memcpy(&x, &state, sizeof x);
        // A few with fewer digits, as typed: 12.5, 0.0003125 and the like.
        if (i % 4 == 0) x = double(state % 100000) / double(1 << (state >> 60));
        if (!std::isnormal(x) || std::fabs(x) > 1e308) continue;
        const std::string text = programNumberText(x);
        ASSERT_EQ(text.find_first_not_of("-0123456789."), std::string::npos) << text;
        ASSERT_LE(significantDigits(text), 12) << text;
        const double back = pointNumber(text);
        ASSERT_EQ(numberOf(text, '.'), back) << text;
        ASSERT_LE(std::fabs(back - x), 5.000001e-12 * std::fabs(x)) << text;
        if (significantDigits(exactNumberText(x)) <= 12) {
            ASSERT_EQ(back, x) << text;
        }
        ASSERT_EQ(programNumberText(back), text);
    }
}

// The documents' figures: at most so many decimals, rounded half away from zero as the printed
// digits show, no trailing zeros, never "-0"; the workbook's cell the same figure.
TEST_F(RoundedNumberText, AtMostTheDecimalsOfItsUnit) {
    const struct {
        double x;
        int decimals;
        std::string comma;
    } cases[] = {
        {0.1 + 0.2, 8, "0,3"},
        {1.7999999999999998, 8, "1,8"},
        {0.035612189999999995, 8, "0,03561219"},
        {1.66897109721958, 4, "1,669"},
        {21.3378110977045, 3, "21,338"},
        {0.01048998, 8, "0,01048998"},
        {0.000000005, 8, "0,00000001"},  // half of the last place: up
        {0.0000000049, 8, "0"},
        {-0.0000000049, 8, "0"},  // not "-0"
        {-0.0, 8, "0"},
        {-1.25, 1, "-1,3"},  // away from zero
        {-1.2345, 3, "-1,235"},
        {2.675, 2, "2,68"},  // as printed, though the double is a little below 2.675
        {0.99999999999, 8, "1"},
        {24, 8, "24"},
        {5928, 8, "5928"},
        {13461.5, 3, "13461,5"},
        {123456789012345.67, 8, "123456789012346"},  // 15 significant digits at most
        {12345678.123456789, 8, "12345678,1234568"},
        {999999999999999.9, 8, "1E+15"},  // no decimal left: formatNumber's text
        {1e20, 3, "1E+20"},
        {-3.5e200, 8, "-3,5E+200"},
        {1e-300, 8, "0"},
        {std::numeric_limits<double>::denorm_min(), 4, "0"},
        {std::numeric_limits<double>::infinity(), 8, "0"},
        {std::numeric_limits<double>::quiet_NaN(), 3, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(exactNumberText(c.x) + " to " + std::to_string(c.decimals));
        EXPECT_EQ(roundedNumberText(c.x, c.decimals, ','), c.comma);
        std::string point = c.comma;
        for (char& ch : point)
            if (ch == ',') ch = '.';
        EXPECT_EQ(roundedNumberText(c.x, c.decimals, '.'), point);
        EXPECT_EQ(roundedNumber(c.x, c.decimals), pointNumber(point));
        EXPECT_FALSE(std::signbit(roundedNumber(c.x, c.decimals)) && c.comma == "0");
    }
}

// Every finite double reads back to itself from its text, by the C library and by our reader,
// and the text has no exponent.
TEST(ExactNumberText, ReadsBackToTheVeryDouble) {
    std::uint64_t state = 0x2545F4914F6CDD1Du;
    for (int i = 0; i < 20000; ++i) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        double x;
        std::memcpy(&x, &state, sizeof x);
        if (!std::isfinite(x)) continue;
        const std::string text = exactNumberText(x);
        ASSERT_EQ(text.find_first_not_of("-0123456789."), std::string::npos) << text;
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), x) << text;
        ASSERT_EQ(numberOf(text, '.'), x) << text;
    }
}

}  // namespace
}  // namespace tarvesko
