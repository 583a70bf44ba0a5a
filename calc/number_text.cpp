// SPDX-License-Identifier: MIT
#include "calc/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace tarvesko {
namespace {

// The significant digits and decimal exponent of a number as to_chars writes it in scientific
// notation: "-d.ddde+XX".
struct Decimal {
    bool negative = false;
    char digits[24] = {};
    int count = 0;
    int exponent = 0;
};

Decimal decimalOf(const char* text, const char* end) {
    Decimal d;
    const char* p = text;
    if (*p == '-') d.negative = true, ++p;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.') d.digits[d.count++] = *p;
    ++p;  // 'e'
    const bool negativeExponent = *p == '-';
    ++p;  // sign
    for (; p < end; ++p) d.exponent = d.exponent * 10 + (*p - '0');
    if (negativeExponent) d.exponent = -d.exponent;
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    return d;
}

// The 15 leading digits of `d`, which has more, rounded by its 16th: up when it is above 5 or
// when it is 5 with more digits after it. Trailing zeros dropped, as decimalOf drops them.
Decimal roundedDigits(Decimal d) {
    const bool up = d.digits[15] > '5' || (d.digits[15] == '5' && d.count > 16);
    d.count = 15;
    if (up) {
        int i = 14;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {  // 9.99…9 became 10
            d.digits[0] = '1';
            ++d.exponent;
        }
    }
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    return d;
}

// x rounded to 15 significant digits, trailing zeros dropped. For a normal double whose shortest
// round-trip text has at most 15 digits, that text is the rounded value: it lies within half a
// unit in the last place of x (at most 2^-53 of x), closer than half a step of the 15-digit grid
// (at least 5E-16 of x). A longer shortest text rounds as x does, but where it could stand on
// the other side of a midpoint of that grid (…5 followed by nothing more, a number of 16
// digits): a midpoint between them would be a text of at most 16 digits that reads back as x,
// and so the shortest text itself, or one that is closer to x (which the shortest text is of
// those of its length) than it. Only that case and subnormals need the slower exact rounding.
Decimal roundedTo15Digits(double x) {
    char text[40];
    if (std::fabs(x) >= std::numeric_limits<double>::min()) {
        const auto shortest =
            std::to_chars(text, text + sizeof text, x, std::chars_format::scientific);
        const Decimal d = decimalOf(text, shortest.ptr);
        if (d.count <= 15) return d;
        if (d.count > 16 || d.digits[15] != '5') return roundedDigits(d);
    }
    const auto rounded =
        std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, 14);
    return decimalOf(text, rounded.ptr);
}

char* put(char* out, const char* from, int count) {
    std::memcpy(out, from, static_cast<std::size_t>(count));
    return out + count;
}

char* zeros(char* out, int count) {
    std::memset(out, '0', static_cast<std::size_t>(count));
    return out + count;
}

}  // namespace

char* writeNumberText(char* out, double x, char decimalSeparator) {
    if (x == 0 || !std::isfinite(x)) {
        *out++ = '0';
        return out;
    }
    const Decimal d = roundedTo15Digits(x);
    if (d.negative) *out++ = '-';
    if (d.exponent >= -4 && d.exponent <= 14) {
        if (d.exponent >= 0) {
            const int integerDigits = d.exponent + 1;
            if (d.count <= integerDigits)
                return zeros(put(out, d.digits, d.count), integerDigits - d.count);
            out = put(out, d.digits, integerDigits);
            *out++ = decimalSeparator;
            return put(out, d.digits + integerDigits, d.count - integerDigits);
        }
        *out++ = '0';
        *out++ = decimalSeparator;
        return put(zeros(out, -d.exponent - 1), d.digits, d.count);
    }
    *out++ = d.digits[0];
    if (d.count > 1) {
        *out++ = decimalSeparator;
        out = put(out, d.digits + 1, d.count - 1);
    }
    *out++ = 'E';
    *out++ = d.exponent < 0 ? '-' : '+';
    const int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
    if (magnitude < 10) *out++ = '0';
    return std::to_chars(out, out + 4, magnitude).ptr;
}

}  // namespace tarvesko
