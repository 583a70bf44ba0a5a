// SPDX-License-Identifier: MIT
#include "fuzz/leading_number_reference.h"

#include <cstdlib>
#include <string>

namespace tarvesko::fuzz {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double referenceLeadingNumber(std::string_view text) {
    std::string packed;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') packed += c;
    std::size_t end = 0;
    if (end < packed.size() && (packed[end] == '+' || packed[end] == '-')) ++end;
    bool digits = false;
    while (end < packed.size() && isDigit(packed[end])) ++end, digits = true;
    if (end < packed.size() && packed[end] == '.') {
        ++end;
        while (end < packed.size() && isDigit(packed[end])) ++end, digits = true;
    }
    if (!digits) return 0;
    if (end < packed.size() && (packed[end] == 'e' || packed[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < packed.size() && (packed[exponent] == '+' || packed[exponent] == '-'))
            ++exponent;
        if (exponent < packed.size() && isDigit(packed[exponent])) {
            while (exponent < packed.size() && isDigit(packed[exponent])) ++exponent;
            end = exponent;
        }
    }
    // strtod reads hexadecimal, "inf" and "nan" too; the cut prefix holds none of them.
    return std::strtod(packed.substr(0, end).c_str(), nullptr);
}

}  // namespace tarvesko::fuzz
