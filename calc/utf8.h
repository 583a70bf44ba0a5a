// SPDX-License-Identifier: MIT
#pragma once

// The one reading of UTF-8 for every text the program takes: a sequence's shape (its lead byte
// and continuation bytes) and whether it is well formed. Usable at compile time, since the
// report's fixed texts are encoded by the compiler.

#include <cstddef>
#include <string_view>

namespace tarvesko::utf8 {

constexpr bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The characters of a text as a reader counts them: every byte but a continuation byte.
constexpr std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        if (!isContinuation(static_cast<unsigned char>(c))) ++count;
    return count;
}

// The sequence at the start of a text.
struct Sequence {
    // Bytes of the sequence: 1 for ASCII, 2 to 4 for a lead byte C2 to F4 followed by as many
    // continuation bytes as it announces; 0 for anything else (a continuation byte, C0, C1, F5
    // to FF, too few continuation bytes, the end of the text).
    std::size_t length = 0;
    char32_t codePoint = 0;
    // Also no overlong form, surrogate or code point past U+10FFFF: strict UTF-8.
    bool wellFormed = false;
};

constexpr Sequence sequenceAt(std::string_view text) {
    Sequence sequence;
    if (text.empty()) return sequence;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return {1, lead, true};
    std::size_t length = 0;
    char32_t codePoint = 0, least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, codePoint = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, codePoint = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, codePoint = lead & 0x07, least = 0x10000;
    } else {
        return sequence;
    }
    if (length > text.size()) return sequence;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!isContinuation(byte)) return sequence;
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    sequence.length = length;
    sequence.codePoint = codePoint;
    sequence.wellFormed =
        codePoint >= least && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
    return sequence;
}

// The length of the well-formed sequence at the start of `text`, with its code point in `cp`;
// 0 when the text does not start with one.
constexpr std::size_t decode(std::string_view text, char32_t& cp) {
    const Sequence sequence = sequenceAt(text);
    if (!sequence.wellFormed) return 0;
    cp = sequence.codePoint;
    return sequence.length;
}

// Calls `visit` with each code point of UTF-8 text; false, part way, when it is not UTF-8.
template <class Visit>
constexpr bool forEachCodePoint(std::string_view text, Visit visit) {
    while (!text.empty()) {
        char32_t cp = 0;
        const std::size_t length = decode(text, cp);
        if (length == 0) return false;
        visit(cp);
        text.remove_prefix(length);
    }
    return true;
}

}  // namespace tarvesko::utf8
