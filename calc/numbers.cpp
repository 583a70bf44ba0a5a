// SPDX-License-Identifier: MIT
#include "calc/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "calc/number_text.h"

namespace tarvesko {
namespace {

// Turns typed or canonical text into doubles and doubles back into text, without using the locale.
// Both readers end in readNumber: typed text first loses its blanks and takes a point as
// separator, while canonical text goes in unchanged with the separator the caller names.
// leadingNumberLength walks the same grammar without computing a value, so that fractionAfterComma
// can look at what follows the number; a change to the grammar has to be made in both places.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Exponents are saturated here: no text that fits in memory has enough digits to bring a value
// with such an exponent back into the double range.
constexpr std::int64_t kExponentLimit = 999'999'999;

// Rebuilds the number in the form from_chars accepts, without sign or leading zeros. ".00123"
// leaves digits ".123" and two leading fraction zeros, so "0.123e-2" is converted.
double readNumber(std::string_view text, char separator) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    std::string digits;  // mantissa for from_chars: integer digits, '.', fraction digits
    std::int64_t integerDigits = 0, leadingFractionZeros = 0;
    bool nonZeroSeen = false;
    while (i < text.size() && isDigit(text[i])) {
        if (text[i] != '0') nonZeroSeen = true;
        if (nonZeroSeen) {
            digits += text[i];
            ++integerDigits;
        }
        ++i;
    }
    if (i < text.size() && text[i] == separator) {
        ++i;
        std::string fraction;
        while (i < text.size() && isDigit(text[i])) {
            if (!nonZeroSeen && text[i] == '0') {
                ++leadingFractionZeros;
            } else {
                nonZeroSeen = true;
                fraction += text[i];
            }
            ++i;
        }
        // A separator with no digits after it adds nothing: "12." stays "12".
        if (!fraction.empty()) digits += '.' + fraction;
    }
    const double zero = negative ? -0.0 : 0.0;
    // Returning here also skips the exponent, so "0e5" is zero whatever its exponent says.
    if (!nonZeroSeen) return zero;  // "", ".", "-", "0.000" and the like

    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) expNegative = text[j++] == '-';
        // Without a digit after the letter and sign the exponent stays 0: "5e+" reads as 5.
        if (j < text.size() && isDigit(text[j])) {
            // Capping at each digit keeps the product far inside 64 bits however long the exponent
            // is.
            for (; j < text.size() && isDigit(text[j]); ++j)
                exponent = std::min(kExponentLimit, exponent * 10 + (text[j] - '0'));
            if (expNegative) exponent = -exponent;
        }
    }
    // The leading zeros of a fraction were dropped above; they move into the exponent.
    const std::int64_t shiftedExponent = exponent - leadingFractionZeros;
    // Built by appending only: g++ 12 at -O3 reports a false -Wrestrict for an insert at 0.
    std::string number;
    if (integerDigits == 0) number += '0';
    number += digits;
    number += 'e';
    number += std::to_string(shiftedExponent);

    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    // from_chars reports both directions with the same error and leaves value untouched. "1e400"
    // has magnitude 400 and becomes infinity; "0.001e-400" has -403 and becomes 0.
    if (error == std::errc::result_out_of_range) {
        // The decimal magnitude of the first significant digit tells overflow from underflow.
        const std::int64_t magnitude =
            integerDigits > 0 ? integerDigits - 1 + shiftedExponent : shiftedExponent - 1;
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc{}) {
        value = 0;
    }
    return negative ? -value : value;
}

// A carriage return is not in this set, so it stays in the text and ends the number.
bool isDroppedBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// A finite number's significant digits, without trailing zeros, and where its decimal point
// stands: after `point` digits, before the first when `point` is not above 0 (0.05 is "5" with
// point -1). No digits: zero.
struct Digits {
    bool negative = false;
    std::string digits;
    int point = 0;
};

void dropTrailingZeros(Digits& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d = {};
}

// The shortest digits that read back to x, as to_chars finds them.
Digits shortestDigits(double x) {
    Digits d;
    if (x == 0) return d;
    char scientific[32];  // "-d.ddde-XX"
    const auto end =
        std::to_chars(scientific, scientific + sizeof scientific, x, std::chars_format::scientific)
            .ptr;
    const std::string_view text(scientific, std::size_t(end - scientific));
    const std::size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (isDigit(c)) d.digits += c;
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    exponent);
    d.negative = x < 0;
    d.point = exponent + 1;
    dropTrailingZeros(d);
    return d;
}

// The first `keep` digits (none when it is not above 0), the last of them rounded half away
// from zero by the digit after it: what a person rounding the printed digits gets.
Digits roundedAt(Digits d, int keep) {
    if (keep >= int(d.digits.size())) return d;
    const bool up = keep >= 0 && d.digits[std::size_t(keep)] >= '5';
    d.digits.resize(std::size_t(std::max(keep, 0)));
    if (up) {
        std::size_t i = d.digits.size();
        while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
        if (i > 0) {
            ++d.digits[i - 1];
        } else {
            // 9.99 to 10: a digit more before the point.
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    dropTrailingZeros(d);
    return d;
}

// Plain decimal notation, never an exponent: "-0.000123", "1200", "12.5"; "0" for no digits.
std::string plainText(const Digits& d, char separator) {
    if (d.digits.empty()) return "0";
    std::string out = d.negative ? "-" : "";
    const int count = int(d.digits.size());
    if (d.point <= 0) {
        out.append("0").append(1, separator).append(std::size_t(-d.point), '0').append(d.digits);
    } else if (d.point >= count) {
        out.append(d.digits).append(std::size_t(d.point - count), '0');
    } else {
        out.append(d.digits, 0, std::size_t(d.point))
            .append(1, separator)
            .append(d.digits, std::size_t(d.point));
    }
    return out;
}

// The significant digits a plant's files for other programs keep, and those its documents print
// at most, as formatNumber does.
constexpr int kProgramDigits = 12;
constexpr int kPrintedDigits = 15;

}  // namespace

double parseLeadingNumber(std::string_view text) {
    // The packed temporary lives until readNumber has returned, so the view of it stays valid.
    return readNumber(withoutDroppedBlanks(text), '.');
}

std::string withoutDroppedBlanks(std::string_view text) {
    std::string packed;
    packed.reserve(text.size());
    for (char c : text)
        if (!isDroppedBlank(c)) packed += c;
    return packed;
}

// Each step moves `end` only past what has been accepted; "1.5e+" gives 3, since the exponent
// lacks digits.
std::size_t leadingNumberLength(std::string_view packed) {
    const auto digitsFrom = [packed](std::size_t i) {
        while (i < packed.size() && isDigit(packed[i])) ++i;
        return i;
    };
    std::size_t end = 0;
    if (end < packed.size() && (packed[end] == '+' || packed[end] == '-')) ++end;
    std::size_t afterDigits = digitsFrom(end);
    bool anyDigit = afterDigits > end;
    end = afterDigits;
    if (end < packed.size() && packed[end] == '.') {
        afterDigits = digitsFrom(end + 1);
        anyDigit = anyDigit || afterDigits > end + 1;
        end = afterDigits;
    }
    // Needs a digit before the letter, so ".e5" stops after the point.
    if (anyDigit && end < packed.size() && (packed[end] == 'e' || packed[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < packed.size() && (packed[exponent] == '+' || packed[exponent] == '-'))
            ++exponent;
        afterDigits = digitsFrom(exponent);
        if (afterDigits > exponent) end = afterDigits;
    }
    return end;
}

bool fractionAfterComma(std::string_view text) {
    const std::string packed = withoutDroppedBlanks(text);
    const std::size_t end = leadingNumberLength(packed);
    // For "3,5" the number ends at 1, where the comma stands, and 5 follows: true. "3," fails the
    // size check, which also guards the second index.
    return end + 1 < packed.size() && packed[end] == ',' && isDigit(packed[end + 1]);
}

std::string formatNumber(double x, char decimalSeparator) {
    char text[kNumberTextCapacity];
    // The buffer has no terminating null; the returned end pointer sets the length.
    return std::string(text, writeNumberText(text, x, decimalSeparator));
}

std::string exactNumberText(double x) {
    if (!std::isfinite(x)) return {};
    return plainText(shortestDigits(x), '.');
}

std::string programNumberText(double x) {
    if (!std::isfinite(x)) return {};
    return plainText(roundedAt(shortestDigits(x), kProgramDigits), '.');
}

std::string roundedNumberText(double x, int decimals, char decimalSeparator) {
    if (!std::isfinite(x)) return "0";
    Digits d = shortestDigits(x);
    d = roundedAt(d, std::min(d.point + decimals, kPrintedDigits));
    if (d.point > kPrintedDigits) return formatNumber(x, decimalSeparator);
    return plainText(d, decimalSeparator);
}

double roundedNumber(double x, int decimals) {
    return numberOf(roundedNumberText(x, decimals, '.'), '.');
}

// Blanks are not dropped here: a leading one gives 0, an inner one ends the number.
double numberOf(std::string_view text, char decimalSeparator) {
    return readNumber(text, decimalSeparator);
}

}  // namespace tarvesko
