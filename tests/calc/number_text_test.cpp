// SPDX-License-Identifier: MIT
#include "calc/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "calc/numbers.h"

namespace tarvesko {
namespace {

// The canonical text by way of strings, as formatNumber wrote it before it shared the buffer
// writer: an independent check of the writer's shortcut.
std::string referenceText(double x, char decimalSeparator) {
    // This must come first: infinities and NaN have no exponent part for the code below to find,
    // and a negative zero would otherwise keep its sign.
    if (x == 0 || !std::isfinite(x)) return "0";
    // 15 significant digits, correctly rounded: d.dddddddddddddde±XXX
    char buffer[32];
    // 14 digits after the point and one before it make 15. The longest result, with a sign and a
    // three-digit exponent, is 22 characters, so the buffer is large enough.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 14);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const bool negative = text.front() == '-';
    // The sign is put back at the end, so the digits can be handled as those of a positive number.
    if (negative) text.remove_prefix(1);
    const std::size_t ePos = text.find('e');
    std::string digits;
    for (char c : text.substr(0, ePos))
        if ((c >= '0' && c <= '9')) digits += c;
    int exponent = 0;
    // from_chars accepts a minus sign but not a plus, so the plus is stepped over and the minus is
    // left in.
    std::from_chars(text.data() + ePos + (text[ePos + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    // The exponent is taken after rounding, so 999999999999999.5, which rounds to 1 with exponent
    // 15, already gets the exponent form.
    if (exponent >= -4 && exponent <= 14) {
        if (exponent >= 0) {
            const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= integerDigits) {
                // Puts back the zeros stripped above: 14400 has the digits 144 and exponent 4, so
                // five integer digits are needed and two zeros are added.
                out += digits + std::string(integerDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, integerDigits) + decimalSeparator +
                       digits.substr(integerDigits);
            }
        } else {
            // 0.0001 has exponent -4, so three zeros go between the separator and the digit 1.
            out += std::string("0") + decimalSeparator +
                   std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        }
        return out;
    }
    out += digits.substr(0, 1);
    // A single digit gets no separator: 1e15 becomes 1E+15, while 1.314e-5 becomes 1.314E-05.
    if (digits.size() > 1) out += decimalSeparator + digits.substr(1);
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // The exponent has at least two digits, so 5 is written 05 and 324 stays as it is.
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
}

std::string written(double x, char separator) {
    char text[kNumberTextCapacity];
    // The result of the writer marks where the text ends, so the buffer needs no terminator.
    return std::string(text, writeNumberText(text, x, separator));
}

void expectSameAsFormatNumber(double x) {
    for (const char separator : {'.', ','})
        ASSERT_EQ(written(x, separator), referenceText(x, separator)) << std::hexfloat << x;
}

// The report's numbers must read exactly as the window's: the one-pass writer has its own
// shortcut for numbers whose shortest text has at most 15 digits.
TEST(NumberText, WritesWhatFormatNumberWrites) {
    constexpr double kMax = std::numeric_limits<double>::max();
    constexpr double kMinNormal = std::numeric_limits<double>::min();
    // Grouped around the places where the form changes: both sides of 0.0001 and of 1e15, values
    // that round up across them, subnormals, the largest double and the values that are not
    // finite.
    const double cases[] = {0,
                            -0.0,
                            1,
                            -1,
                            0.1,
                            0.3,
                            14400,
                            86400,
                            470,
                            0.2679,
                            0.066975,
                            0.0233912,
                            1.0 / 3,
                            2.0 / 3,
                            0.0001,
                            0.00009999999999999999,
                            0.000099999999999999,
                            1e-5,
                            1e15,
                            1e14,
                            999999999999999.0,
                            999999999999999.4,
                            999999999999999.5,
                            9.999999999999995e14,
                            123456789012345.6,
                            1234567890123456.0,
                            0.1 + 0.2,
                            1e-300,
                            1e300,
                            kMax,
                            -kMax,
                            kMinNormal,
                            kMinNormal * 3.3,
                            4.9e-324,
                            1e-310,
                            2.5e-320,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            4.275e-9,
                            4e-7,
                            1.314e-5,
                            0.125,
                            1e100,
                            1.7976931348623157e308,
                            5e-324};
    for (const double x : cases) expectSameAsFormatNumber(x);
}

TEST(NumberText, AgreesOnManyValues) {
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 50000; ++i) {
        // Any bit pattern, values as the formulas make them, and short decimals.
        const std::uint64_t bits = random();
        double any = 0;
        // Copies the bits unchanged, so subnormals, infinities and NaN can turn up as well.
        std::memcpy(&any, &bits, sizeof any);
        expectSameAsFormatNumber(any);
        // Dividing by 7 mostly gives long fractions, and the power runs from -20 to 19. The cast
        // to int comes before the subtraction, which in unsigned arithmetic would wrap round.
        const double made = static_cast<double>(random() % 100000) / 7 *
                            std::pow(10.0, static_cast<int>(random() % 40) - 20);
        expectSameAsFormatNumber(made);
        // Rounding to eight decimals gives many short texts, the ones the writer's shortcut is
        // meant for; values below 5e-9 become 0.
        expectSameAsFormatNumber(std::round(made * 1e8) / 1e8);
    }
}

// The numbers whose shortest texts have more than 15 digits are rounded from those texts: the
// hard ones lie at a midpoint of the 15-digit grid or a step of x beside it, where the 16th digit
// is a 5 and the rounding could go either way, and where a run of nines carries into the next
// power of ten.
TEST(NumberText, AgreesBesideTheMidpointsOfFifteenDigits) {
    std::mt19937_64 random(20270104);
    const auto near = [](const std::string& text) {
        double x = 0;
        std::from_chars(text.data(), text.data() + text.size(), x);
        for (const double y : {x, std::nextafter(x, 0.0), std::nextafter(x, 1e308),
                               std::nextafter(std::nextafter(x, 1e308), 1e308)}) {
            expectSameAsFormatNumber(y);
            expectSameAsFormatNumber(-y);
        }
    };
    near("9.9999999999999950e14");
    near("9.999999999999995e-5");
    near("1.000000000000005");
    near("0.9999999999999995");
    for (int i = 0; i < 50000; ++i) {
        std::string digits = std::to_string(100000000000000 + random() % 900000000000000);
        if (i % 5 == 0) digits.replace(digits.size() - 1 - random() % 6, std::string::npos, 6, '9');
        digits.resize(15);
        const int exponent = static_cast<int>(random() % 600) - 300;
        near(digits.substr(0, 1) + "." + digits.substr(1) + "5e" + std::to_string(exponent));
        // Exact doubles of 16 digits ending in 5: k / 2^15.
        expectSameAsFormatNumber(static_cast<double>(random() % 3000000 + 300000) / 32768);
    }
}

}  // namespace
}  // namespace tarvesko
