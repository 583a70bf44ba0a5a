// SPDX-License-Identifier: MIT
#include "report/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "calc/numbers.h"

namespace tarvesko {
namespace {

// Holds report::writeNumberText to the exact text of formatNumber, with a point and with a comma.
// The writer fills a caller's buffer of kNumberTextCapacity and returns the length, from which
// this helper builds a string. One test goes through chosen edge values, the other through many
// generated ones.
std::string written(double x, char separator) {
    char text[report::kNumberTextCapacity];
    return std::string(text, report::writeNumberText(text, x, separator));
}

// A failed ASSERT returns from this helper only, so the calling test goes on with its next value.
// The hexfloat output shows the double exactly, where a rounded decimal could hide which value
// failed.
void expectSameAsFormatNumber(double x) {
    for (const char separator : {'.', ','})
        ASSERT_EQ(written(x, separator), formatNumber(x, separator)) << std::hexfloat << x;
}

// The report's numbers must read exactly as the window's: the one-pass writer has its own
// shortcut for numbers whose shortest text has at most 15 digits.
TEST(NumberText, WritesWhatFormatNumberWrites) {
    constexpr double kMax = std::numeric_limits<double>::max();
    constexpr double kMinNormal = std::numeric_limits<double>::min();
    // The values crowd around the limits: 999999999999999 has 15 digits, while the same with .4 or
    // .5 needs 16. Numbers on both sides of 0.0001 and 1e15, subnormals, infinities and NaN are
    // there as well.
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
    // The fixed seed repeats the same raw sequence on each run, so a failure can be reproduced.
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 50000; ++i) {
        // Any bit pattern, values as the formulas make them, and short decimals.
        const std::uint64_t bits = random();
        // Copying the bits is the well-defined way to reinterpret them; NaN, infinities and
        // subnormals can come up too.
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        expectSameAsFormatNumber(any);
        // An integer from 0 to 99999 divided by 7 and scaled by 10 to a power from -20 to 19. The
        // cast to int comes before the subtraction because the unsigned remainder would wrap below
        // zero.
        const double made = static_cast<double>(random() % 100000) / 7 *
                            std::pow(10.0, static_cast<int>(random() % 40) - 20);
        expectSameAsFormatNumber(made);
        expectSameAsFormatNumber(std::round(made * 1e8) / 1e8);
    }
}

}  // namespace
}  // namespace tarvesko
