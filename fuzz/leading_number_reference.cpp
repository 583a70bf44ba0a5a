// SPDX-License-Identifier: MIT
#include "fuzz/leading_number_reference.h"

#include <cstdlib>
#include <string>

namespace tarvesko::fuzz {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string packed(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') out += c;
    return out;
}

}  // namespace

std::size_t referenceNumberLength(std::string_view packed) {
    std::size_t end = 0;
    if (end < packed.size() && (packed[end] == '+' || packed[end] == '-')) ++end;
    bool digits = false;
    while (end < packed.size() && isDigit(packed[end])) ++end, digits = true;
    if (end < packed.size() && packed[end] == '.') {
        ++end;
        while (end < packed.size() && isDigit(packed[end])) ++end, digits = true;
    }
    if (digits && end < packed.size() && (packed[end] == 'e' || packed[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < packed.size() && (packed[exponent] == '+' || packed[exponent] == '-'))
            ++exponent;
        if (exponent < packed.size() && isDigit(packed[exponent])) {
            while (exponent < packed.size() && isDigit(packed[exponent])) ++exponent;
            end = exponent;
        }
    }
    return end;
}

double referenceLeadingNumber(std::string_view text) {
    const std::string number = packed(text);
    const std::size_t end = referenceNumberLength(number);
    // Without a digit the prefix is at most a sign and a point, which strtod reads as nothing.
    // strtod reads hexadecimal, "inf" and "nan" too; the cut prefix holds none of them.
    return std::strtod(number.substr(0, end).c_str(), nullptr);
}

bool referenceFractionAfterComma(std::string_view text) {
    const std::string number = packed(text);
    const std::string_view rest = std::string_view(number).substr(referenceNumberLength(number));
    return rest.size() >= 2 && rest[0] == ',' && isDigit(rest[1]);
}

}  // namespace tarvesko::fuzz
