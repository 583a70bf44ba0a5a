// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace tarvesko {

// Room for any number text: sign, 15 digits, separator, "E-308".
inline constexpr std::size_t kNumberTextCapacity = 32;

// Writes the canonical text of x (what formatNumber returns) at `out`, which has
// kNumberTextCapacity bytes, and returns the end of the text. The report writes a hundred numbers
// or so, each without a string of its own.
char* writeNumberText(char* out, double x, char decimalSeparator);

}  // namespace tarvesko
