// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace tarvesko::fuzz {

// True when `text` has the canonical form for the (already rounded) value `rounded`: "0" for
// zero; otherwise an optional minus, at most 15 significant digits, no superfluous zeros, plain
// notation for 1E-04 <= |rounded| < 1E+15 and mantissa "E" sign two or three exponent digits
// outside that range.
bool isCanonicalText(std::string_view text, char separator, double rounded);

// x rounded to 15 significant decimal digits, by the C library rather than by our own code.
double roundedTo15Digits(double x);

}  // namespace tarvesko::fuzz
