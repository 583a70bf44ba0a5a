// SPDX-License-Identifier: MIT
#include "report/windows1251_html.h"

#include <cstdint>
#include <cstring>

#include "report/code_page.h"
#include "report/number_text.h"

namespace tarvesko::report {
namespace {

// A byte that goes into the file as it is: ASCII, and in an escaped text neither a markup nor a
// control character.
constexpr bool passesAsIs(unsigned char b, bool escaped) {
    if (!escaped) return b < 0x80;
    return b >= 0x20 && b < 0x7F && b != '&' && b != '<' && b != '>';
}

// The length of the longest start of `s` that goes into the file as it is. Long texts are mostly
// such runs, so they are checked sixteen bytes at a time.
std::size_t asIsRun(std::string_view s, bool escaped) {
    std::size_t i = 0;
#if defined(__GNUC__)
    using Block = unsigned char __attribute__((vector_size(16)));
    for (; i + sizeof(Block) <= s.size(); i += sizeof(Block)) {
        Block b;
        std::memcpy(&b, s.data() + i, sizeof b);
        // In an escaped text: outside 0x20..0x7E, '&', or '<' and '>' (which differ in bit 1).
        std::uint64_t words[2];
        if (escaped) {
            const auto stop = ((b - 0x20) >= 0x5F) | (b == '&') | ((b | 2) == '>');
            std::memcpy(words, &stop, sizeof words);
        } else {
            const auto stop = b >= 0x80;
            std::memcpy(words, &stop, sizeof words);
        }
        if ((words[0] | words[1]) != 0) break;
    }
#endif
    while (i < s.size() && passesAsIs(static_cast<unsigned char>(s[i]), escaped)) ++i;
    return i;
}

// What an escaped text writes for a markup or control character.
std::size_t escapeInto(char* out, unsigned char b) {
    switch (b) {
        case '&':
            std::memcpy(out, "&amp;", 5);
            return 5;
        case '<':
            std::memcpy(out, "&lt;", 4);
            return 4;
        case '>':
            std::memcpy(out, "&gt;", 4);
            return 4;
        default:
            return static_cast<std::size_t>(cp1251::writeReference(out, b) - out);
    }
}

}  // namespace

void Windows1251Html::value(double x) {
    char text[kNumberTextCapacity];
    out_.append(text, static_cast<std::size_t>(writeNumberText(text, x, separator_) - text));
}

void Windows1251Html::append(std::string_view utf8, bool escaped) {
    // Short runs and converted characters gather here, long runs go to the buffer directly.
    constexpr std::size_t kStage = 4096, kLongRun = 256;
    char stage[kStage];
    std::size_t staged = 0;
    const auto flush = [&] {
        out_.append(stage, staged);
        staged = 0;
    };
    while (!utf8.empty()) {
        const std::size_t run = asIsRun(utf8, escaped);
        if (run >= kLongRun) {
            flush();
            out_.append(utf8.data(), run);
        } else if (run > 0) {
            if (staged + run > kStage) flush();
            std::memcpy(stage + staged, utf8.data(), run);
            staged += run;
        }
        utf8.remove_prefix(run);
        // Then characters that are converted, until the next byte that goes as it is.
        while (!utf8.empty() && !passesAsIs(static_cast<unsigned char>(utf8[0]), escaped)) {
            if (staged + cp1251::kReferenceCapacity > kStage) flush();
            const auto b = static_cast<unsigned char>(utf8[0]);
            if (b < 0x80) {
                staged += escapeInto(stage + staged, b);
                utf8.remove_prefix(1);
                continue;
            }
            char32_t cp = 0;
            const std::size_t length = cp1251::decodeUtf8(utf8, cp);
            if (length == 0) {
                staged += static_cast<std::size_t>(
                    cp1251::writeReference(stage + staged, cp1251::kUnassigned) - (stage + staged));
                utf8.remove_prefix(1);
                continue;
            }
            const int byte = cp1251::byteOf(cp);
            if (byte >= 0) {
                stage[staged++] = static_cast<char>(byte);
            } else {
                staged += static_cast<std::size_t>(cp1251::writeReference(stage + staged, cp) -
                                                   (stage + staged));
            }
            utf8.remove_prefix(length);
        }
    }
    flush();
}

}  // namespace tarvesko::report
