// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

namespace tarvesko::fuzz {

// The leading number of a typed text, found independently of the program's own reader: blanks,
// tabs and line feeds removed, the longest prefix of the form sign, digits, point, digits,
// exponent cut off, and that prefix given to the C library's strtod.
double referenceLeadingNumber(std::string_view text);

// The length of that prefix in a text whose blanks, tabs and line feeds are already removed.
std::size_t referenceNumberLength(std::string_view packed);

// Whether a typed text, blanks removed, goes on with a comma and a digit right after that prefix.
bool referenceFractionAfterComma(std::string_view text);

}  // namespace tarvesko::fuzz
