// SPDX-License-Identifier: MIT
#include "fuzz/canonical_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tarvesko::fuzz {
namespace {

// Judges the form of a number's text against an already rounded value, and does that rounding
// through the C library. The value settles only zero, sign and notation; the digits are not
// compared with it, so a caller must read the text back for that. The text is consumed from left
// to right through one position, and either notation must stop exactly at the text's end.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t digitsAt(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end - pos;
}

}  // namespace

double roundedTo15Digits(double x) {
    if (!std::isfinite(x) || x == 0) return 0;
    char buffer[64];
    // One digit before the point and 14 after it make 15 significant digits.
    std::snprintf(buffer, sizeof buffer, "%.14e", x);
    return std::strtod(buffer, nullptr);
}

bool isCanonicalText(std::string_view text, char separator, double rounded) {
    if (rounded == 0) return text == "0";
    std::size_t pos = 0;
    if (rounded < 0) {
        if (text.empty() || text[0] != '-') return false;
        pos = 1;
    }
    const std::size_t integerDigits = digitsAt(text, pos);
    if (integerDigits == 0) return false;
    const std::string_view integerPart = text.substr(pos, integerDigits);
    pos += integerDigits;
    std::string_view fraction;
    if (pos < text.size() && text[pos] == separator) {
        const std::size_t fractionDigits = digitsAt(text, pos + 1);
        fraction = text.substr(pos + 1, fractionDigits);
        // Refuses a separator with nothing after it and a trailing zero: "1." and "1.50" both
        // fail.
        if (fraction.empty() || fraction.back() == '0') return false;
        pos += 1 + fractionDigits;
    }
    const bool plain = std::fabs(rounded) >= 1e-4 && std::fabs(rounded) < 1e15;
    // Significant digits: all of them once leading zeros (only "0" or "0.000") are left out.
    std::size_t significant = 0;
    // Carried across both parts, so zeros after the first nonzero digit count: 0.0102 has three
    // significant digits, 100 also three.
    bool started = false;
    for (std::string_view part : {integerPart, fraction})
        for (char c : part) {
            started = started || c != '0';
            if (started) ++significant;
        }
    if (significant == 0 || significant > 15) return false;
    if (plain) {
        if (pos != text.size()) return false;
        // A leading zero only as the whole integer part of a number below one.
        if (integerPart.size() > 1 && integerPart[0] == '0') return false;
        if (integerPart == "0" && fraction.empty()) return false;
        return true;
    }
    if (integerPart.size() != 1 || integerPart[0] == '0') return false;
    if (pos + 2 > text.size() || text[pos] != 'E' || (text[pos + 1] != '+' && text[pos + 1] != '-'))
        return false;
    pos += 2;
    const std::size_t exponentDigits = digitsAt(text, pos);
    if (pos + exponentDigits != text.size() || exponentDigits < 2 || exponentDigits > 3)
        return false;
    // Three digits are for exponents of 100 and up: E+15 and E+100 pass, E+015 fails.
    return exponentDigits == 2 || text[pos] != '0';
}

}  // namespace tarvesko::fuzz
