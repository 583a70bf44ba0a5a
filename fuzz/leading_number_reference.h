// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace tarvesko::fuzz {

// The leading number of a typed text, found independently of the program's own reader: blanks,
// tabs and line feeds removed, the longest prefix of the form sign, digits, point, digits,
// exponent cut off, and that prefix given to the C library's strtod.
double referenceLeadingNumber(std::string_view text);

}  // namespace tarvesko::fuzz
