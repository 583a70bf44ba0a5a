// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvesko {

// The number a typed text starts with. Blanks, tabs and line feeds are dropped wherever they
// stand; then an optional sign, digits with at most one point, and an optional exponent (E or e,
// optional sign, digits) are read up to the first character that does not fit. No number: 0.
// A number beyond the double range gives an infinity of its sign.
double parseLeadingNumber(std::string_view text);

// The typed text as parseLeadingNumber reads it: without its blanks, tabs and line feeds.
std::string withoutDroppedBlanks(std::string_view text);

// How many characters at the start of a text without blanks parseLeadingNumber takes as its
// number: an optional sign, digits with at most one point, and an exponent only when its letter
// is followed by digits (after an optional sign) and a digit stands before it. A lone sign or
// point counts as read; 0 when the text starts with none of these.
std::size_t leadingNumberLength(std::string_view packed);

// Whether the number read from a typed text goes on, blanks dropped, with a comma and a digit:
// a decimal comma typed where only the point counts, so that the digits after it are not read.
bool fractionAfterComma(std::string_view text);

// Canonical text of x: at most 15 significant digits, no grouping, no trailing zeros; plain
// notation for 1E-04 <= |x| < 1E+15 after rounding, otherwise mantissa, "E", sign and at least
// two exponent digits. Zero of either sign and non-finite values give "0".
std::string formatNumber(double x, char decimalSeparator);

// x for another program or a field to edit: the fewest significant digits that read back to the
// very double, written out in plain decimal notation with a point and never an exponent
// ("100000", "0.0001", "-2.5"): a reader that takes only digits and a point gets the same value.
// Zero of either sign gives "0"; an infinity or a NaN, which no such text is, the empty text.
std::string exactNumberText(double x);

// The double of a canonical text written with the given separator.
double numberOf(std::string_view text, char decimalSeparator);

}  // namespace tarvesko
