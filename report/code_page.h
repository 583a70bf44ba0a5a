// SPDX-License-Identifier: MIT
#pragma once

// Windows-1251 as a compiled table, usable at compile time (the report's fixed texts are encoded
// by the compiler) and at run time (the typed texts and the values).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calc/utf8.h"

namespace tarvesko::cp1251 {

inline constexpr char32_t kUnassigned = 0xFFFD;

// Code points of the bytes 0x80 to 0xBF; 0xC0 to 0xFF are А to я (U+0410 to U+044F).
inline constexpr std::array<char32_t, 64> kUpperHalf = {
    0x0402,      0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC,      0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    kUnassigned, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0,      0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401,      0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0,      0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451,      0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

constexpr char32_t codePointOf(unsigned char byte) {
    if (byte < 0x80) return byte;
    if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
    return kUpperHalf[byte - 0x80];
}

// The byte for a code point, or -1 when the code page has none.
constexpr int byteOf(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(0xC0 + (cp - 0x0410));
    if (cp == kUnassigned) return -1;
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i)
        if (kUpperHalf[i] == cp) return static_cast<int>(0x80 + i);
    return -1;
}

// The longest character reference, "&#1114111;".
inline constexpr std::size_t kReferenceCapacity = 10;

// Writes the character reference &#N; at `out`; returns its end.
constexpr char* writeReference(char* out, std::uint32_t n) {
    char digits[8] = {};
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    *out++ = '&';
    *out++ = '#';
    while (count > 0) *out++ = digits[--count];
    *out++ = ';';
    return out;
}

// Encodes the UTF-8 text `s` as utf8ToWindows1251 does, calling put(bytes) for each piece of the
// result: a character the code page cannot hold becomes &#N;, an invalid byte &#65533;.
template <class Put>
constexpr void encode(std::string_view s, Put&& put) {
    while (!s.empty()) {
        char32_t cp = 0;
        const std::size_t length = utf8::decode(s, cp);
        char buffer[kReferenceCapacity] = {};
        if (length == 0) {
            put(std::string_view(buffer, writeReference(buffer, kUnassigned) - buffer));
            s.remove_prefix(1);
            continue;
        }
        const int byte = byteOf(cp);
        if (byte >= 0) {
            buffer[0] = static_cast<char>(byte);
            put(std::string_view(buffer, 1));
        } else {
            put(std::string_view(buffer, writeReference(buffer, cp) - buffer));
        }
        s.remove_prefix(length);
    }
}

}  // namespace tarvesko::cp1251
