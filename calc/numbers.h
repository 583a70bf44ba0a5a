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

// x for another program, as a plant's files write it (summary.csv, sources.csv, emissions.csv):
// rounded to at most 12 significant digits, then written as exactNumberText writes (plain
// decimal notation with a point, no exponent, no trailing zeros). Twelve carry every figure a
// run or a source holds (a coordinate of 10^8 m to a tenth of a millimetre) and drop the noise
// the arithmetic leaves in the last of a double's 17 digits: 0.1 + 0.2 gives "0.3",
// 1.7999999999999998 "1.8". A number whose shortest text has at most 12 significant digits is
// written as that text, so it reads back to the very double, and the text of a number read back
// is the text it was read from. Digits are rounded half away from zero as the shortest text
// shows them. Zero of either sign and what rounds to none give "0"; an infinity or a NaN the
// empty text.
std::string programNumberText(double x);

// x as the plant's documents print a figure of a unit: rounded to at most `decimals` places after
// the separator and to at most 15 significant digits (formatNumber's), half away from zero on
// the shortest text's digits, trailing zeros dropped, and the separator with them when no digit
// follows it ("1,8", "24", "0,03561219"). What rounds to zero, of either sign, a non-finite
// number and zero give "0"; from 1E+15 on, where no decimal is left, formatNumber's text.
std::string roundedNumberText(double x, int decimals, char decimalSeparator);

// The number roundedNumberText(x, decimals, ...) reads back to: what a workbook's cell holds,
// so that it is the very figure the documents print.
double roundedNumber(double x, int decimals);

// The double of a canonical text written with the given separator.
double numberOf(std::string_view text, char decimalSeparator);

}  // namespace tarvesko
