// SPDX-License-Identifier: MIT
#include "report/windows1251_html.h"

#include <cstdint>
#include <cstring>

#include "calc/number_text.h"
#include "calc/utf8.h"
#include "report/code_page.h"

namespace tarvesko::report {
namespace {

// A byte that goes into the file as it is: ASCII, and in an escaped text neither a markup nor a
// control character.
constexpr bool passesAsIs(unsigned char b, bool escaped) {
    if (!escaped) return b < 0x80;
    return b >= 0x20 && b < 0x7F && b != '&' && b != '<' && b != '>';
}

// The length of the longest start of `s` that goes into the file as it is. Long texts are mostly
// such runs, so they are checked 64 bytes, four blocks of sixteen, at a time.
template <bool kEscaped>
std::size_t asIsRun(std::string_view s) {
    std::size_t i = 0;
#if defined(__GNUC__)
    using Block = unsigned char __attribute__((vector_size(16)));
    // Bytes that stop the run: in an escaped text outside 0x20..0x7E, '&', or '<' and '>'
    // (which differ in bit 1); otherwise any byte above ASCII.
    const auto stops = [](Block b) -> Block {
        if constexpr (kEscaped) return ((b - 0x20) >= 0x5F) | (b == '&') | ((b | 2) == '>');
        return b >= 0x80;
    };
    const auto anyStop = [](Block stop) {
        std::uint64_t words[2];
        std::memcpy(words, &stop, sizeof words);
        return (words[0] | words[1]) != 0;
    };
    constexpr std::size_t kBlock = sizeof(Block);
    Block b0, b1, b2, b3;
    for (; i + 4 * kBlock <= s.size(); i += 4 * kBlock) {
        std::memcpy(&b0, s.data() + i, kBlock);
        std::memcpy(&b1, s.data() + i + kBlock, kBlock);
        std::memcpy(&b2, s.data() + i + 2 * kBlock, kBlock);
        std::memcpy(&b3, s.data() + i + 3 * kBlock, kBlock);
        if (anyStop(stops(b0) | stops(b1) | stops(b2) | stops(b3))) break;
    }
#endif
    while (i < s.size() && passesAsIs(static_cast<unsigned char>(s[i]), kEscaped)) ++i;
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
    if (x == 0) {
        out_ += '0';
        return;
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    CachedNumber& cached = numbers_[(bits * 0x9E3779B97F4A7C15u) >> 59];
    if (cached.bits != bits) {
        char text[kNumberTextCapacity];
        const std::size_t length =
            static_cast<std::size_t>(writeNumberText(text, x, separator_) - text);
        cached.bits = bits;
        cached.length = static_cast<std::uint8_t>(length);
        std::memcpy(cached.text, text, length);
    }
    out_.append(cached.text, cached.length);
}

void Windows1251Html::append(std::string_view utf8, bool escaped) {
    // Characters gather here and go to the buffer a stage at a time; a long run of bytes that
    // pass as they are goes straight from the text to the buffer.
    constexpr std::size_t kStage = 4096, kShortRun = 32, kChunk = 64 * 1024;
    char stage[kStage];
    char* w = stage;
    char* const wLimit = stage + kStage - cp1251::kReferenceCapacity;
    const auto flush = [&] {
        out_.append(stage, static_cast<std::size_t>(w - stage));
        w = stage;
    };
    std::size_t asIs = 0;  // bytes in a row that passed as they are
    while (!utf8.empty()) {
        if (w >= wLimit) flush();
        const auto b = static_cast<unsigned char>(utf8[0]);
        if (passesAsIs(b, escaped)) {
            *w++ = static_cast<char>(b);
            utf8.remove_prefix(1);
            if (++asIs < kShortRun) continue;
            // A long run: checked a chunk at a time, so that the copy reads what the check has
            // just brought into the cache.
            flush();
            const std::string_view chunk = utf8.substr(0, kChunk);
            const std::size_t run = escaped ? asIsRun<true>(chunk) : asIsRun<false>(chunk);
            out_.append(utf8.data(), run);
            utf8.remove_prefix(run);
            if (run < chunk.size()) asIs = 0;
            continue;
        }
        asIs = 0;
        if (b < 0x80) {  // markup or control character of an escaped text
            w += escapeInto(w, b);
            utf8.remove_prefix(1);
            continue;
        }
        // А to я take two bytes, D0 90 to D1 8F. Russian text is mostly such letters and blanks:
        // a run of them is converted here, without going round the whole loop for each.
        if ((b == 0xD0 || b == 0xD1) && utf8.size() > 1) {
            const char* at = utf8.data();
            const char* const end = at + utf8.size();
            while (w < wLimit && end - at >= 2) {
                const auto b0 = static_cast<unsigned char>(at[0]);
                if (b0 == ' ') {
                    *w++ = ' ';
                    ++at;
                    continue;
                }
                const auto b1 = static_cast<unsigned char>(at[1]);
                const unsigned cp = ((b0 & 0x1Fu) << 6) | (b1 & 0x3Fu);
                if ((b0 != 0xD0 && b0 != 0xD1) || (b1 & 0xC0) != 0x80 || cp < 0x410 || cp > 0x44F)
                    break;
                *w++ = static_cast<char>(cp - 0x410 + 0xC0);
                at += 2;
            }
            if (at != utf8.data()) {
                utf8.remove_prefix(static_cast<std::size_t>(at - utf8.data()));
                continue;
            }
        }
        char32_t cp = 0;
        const std::size_t length = utf8::decode(utf8, cp);
        if (length == 0) {
            w = cp1251::writeReference(w, cp1251::kUnassigned);
            utf8.remove_prefix(1);
            continue;
        }
        const int byte = cp1251::byteOf(cp);
        if (byte >= 0) {
            *w++ = static_cast<char>(byte);
        } else {
            w = cp1251::writeReference(w, cp);
        }
        utf8.remove_prefix(length);
    }
    flush();
}

}  // namespace tarvesko::report
