// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

namespace tarvesko {

// Calls `visit` with each code point of UTF-8 text; false, part way, when it is not UTF-8
// (overlong forms, surrogates and code points past U+10FFFF included).
template <class Visit>
bool forEachCodePoint(std::string_view text, Visit visit) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned lead = bytes[i];
        if (lead < 0x80) {
            visit(char32_t(lead));
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t cp = 0;
        unsigned low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (size - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned b = bytes[i + k];
            if (b < (k == 1 ? low : 0x80u) || b > (k == 1 ? high : 0xBFu)) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        visit(cp);
        i += length;
    }
    return true;
}

}  // namespace tarvesko
