// SPDX-License-Identifier: MIT
#include "report/windows1251.h"

#include "calc/material_file.h"
#include "report/code_page.h"

namespace tarvesko {
namespace {

// Three bytes are the longest form needed, since Windows-1251 holds no character above U+FFFF.
// U+0410 becomes D0 90.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string utf8ToWindows1251(std::string_view utf8) {
    std::string out;
    // Only a first guess: Cyrillic letters shrink to one byte, but character references can
    // outgrow it.
    out.reserve(utf8.size());
    cp1251::encode(utf8, [&out](std::string_view piece) { out += piece; });
    return out;
}

std::string windows1251ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    // Without the cast, bytes from 0x80 up would be negative where char is signed.
    for (char c : bytes) appendUtf8(out, cp1251::codePointOf(static_cast<unsigned char>(c)));
    return out;
}

std::string tableTextOf(std::string_view bytes) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // substr stops at the end, so a text shorter than the mark just compares unequal.
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.remove_prefix(kByteOrderMark.size());
    if (isUtf8(bytes)) return std::string(bytes);
    return windows1251ToUtf8(bytes);
}

}  // namespace tarvesko
