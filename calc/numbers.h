// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace tarvesko {

// The number a typed text starts with. Blanks, tabs and line feeds are dropped wherever they
// stand; then an optional sign, digits with at most one point, and an optional exponent (E or e,
// optional sign, digits) are read up to the first character that does not fit. No number: 0.
// A number beyond the double range gives an infinity of its sign.
double parseLeadingNumber(std::string_view text);

// Canonical text of x: at most 15 significant digits, no grouping, no trailing zeros; plain
// notation for 1E-04 <= |x| < 1E+15 after rounding, otherwise mantissa, "E", sign and at least
// two exponent digits. Zero of either sign and non-finite values give "0".
std::string formatNumber(double x, char decimalSeparator);

// The double of a canonical text written with the given separator.
double numberOf(std::string_view text, char decimalSeparator);

}  // namespace tarvesko
