// SPDX-License-Identifier: MIT
#include "calc/brand_look.h"

#include <array>
#include <cstdio>
#include <optional>

#include "calc/utf8.h"

namespace tarvesko {
namespace {

// Sorts characters into invisible marks, odd spaces and dash-like signs, and builds on that one
// decision both the plain form of a text and the description of what was odd in it. Folding a word
// for comparison first makes the marks plain and then replaces letters. The functions walk the
// text by code points and drop their partial result when it is not valid UTF-8. The values of this
// enum also serve as array indexes in describedMarks, so their order must match the names there.
enum class Mark { Invisible, Space, Dash };

// Both ends belong to the range; a single character has `first` equal to `last`.
struct Range {
    char32_t first, last;
};

// Unicode's format characters (Cf), with the invisible marks of other categories that change
// nothing a reader sees: the combining grapheme joiner and the variation selectors.
constexpr Range kInvisible[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},
    {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},
    {0x2066, 0x206F},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},
    {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF}};
// The space separators (Zs) but the ASCII space.
constexpr Range kSpaces[] = {{0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200A},
                             {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}};
// Dashes and minus signs a hyphen is mistaken for.
constexpr Range kDashes[] = {{0x02D7, 0x02D7}, {0x058A, 0x058A}, {0x05BE, 0x05BE},
                             {0x1806, 0x1806}, {0x2010, 0x2015}, {0x2043, 0x2043},
                             {0x2212, 0x2212}, {0x2796, 0x2796}, {0x2E3A, 0x2E3B},
                             {0xFE58, 0xFE58}, {0xFE63, 0xFE63}, {0xFF0D, 0xFF0D}};

template <std::size_t N>
bool within(const Range (&ranges)[N], char32_t c) {
    for (const Range& range : ranges)
        if (c >= range.first && c <= range.last) return true;
    return false;
}

// ASCII leaves at once, so the ordinary space and hyphen are never marks. The three tables do not
// overlap, so the order of the checks does not decide the answer.
std::optional<Mark> markOf(char32_t c) {
    if (c < 0x80) return std::nullopt;
    if (within(kInvisible, c)) return Mark::Invisible;
    if (within(kSpaces, c)) return Mark::Space;
    if (within(kDashes, c)) return Mark::Dash;
    return std::nullopt;
}

// Writes one to four bytes by the size of `c`: the Cyrillic "а", U+0430, becomes D0 B0, from 0x430
// >> 6 = 0x10 and the low six bits 0x30.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The same letters, Latin and then Cyrillic (small letters: they are compared so).
constexpr std::string_view kLatinLookAlikes = "ABCEHKMOPTXYaceopxy";
// Paired with the Latin string by position, 19 entries each, and indexed without a check: a letter
// added to one must be added to the other at the same place.
constexpr char32_t kCyrillicLookAlikes[] = {U'а', U'в', U'с', U'е', U'н', U'к', U'м',
                                            U'о', U'р', U'т', U'х', U'у', U'а', U'с',
                                            U'е', U'о', U'р', U'х', U'у'};

}  // namespace

std::string foldedWord(std::string_view text) {
    const std::string plain = lookOfMarks(text);
    std::string folded;
    folded.reserve(plain.size());
    const bool wellFormed = utf8::forEachCodePoint(plain, [&folded](char32_t c) {
        if (c < 0x80) {
            // Look-alikes are sought before capitals are lowered: "H" becomes "н", whereas its
            // small "h" has no entry. "Bad" thus turns into Cyrillic "ва" and a Latin "d", which
            // is enough for a comparison.
            if (const std::size_t at = kLatinLookAlikes.find(char(c)); at != std::string_view::npos)
                c = kCyrillicLookAlikes[at];
            else if (c >= U'A' && c <= U'Z')
                c += U'a' - U'A';
        } else if (c >= U'А' && c <= U'Я') {
            // Adds 0x20, the distance between the Russian capitals and their small letters. "Ё"
            // lies outside that block and needs its own case.
            c += U'а' - U'А';
        } else if (c == U'Ё') {
            c = U'ё';
        }
        appendUtf8(folded, c);
    });
    return wellFormed ? folded : std::string(text);
}

std::string lookOfMarks(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    // An invisible mark matches none of the branches and so adds nothing.
    const bool wellFormed = utf8::forEachCodePoint(text, [&plain](char32_t c) {
        const std::optional<Mark> mark = markOf(c);
        if (!mark)
            appendUtf8(plain, c);
        else if (*mark == Mark::Space)
            plain += ' ';
        else if (*mark == Mark::Dash)
            plain += '-';
    });
    return wellFormed ? plain : std::string(text);
}

// The kinds come out in the order of `kNames`, not in that of the text. Malformed text gives an
// empty answer even if marks came before the bad bytes, in step with lookOfMarks, which leaves
// such text alone.
std::string describedMarks(std::string_view text) {
    static constexpr std::array<std::string_view, 3> kNames = {"невидимый знак", "особый пробел",
                                                               "знак, похожий на дефис"};
    // Zero means that a kind was not met; it cannot be confused with a character found, since
    // ASCII has no marks.
    std::array<char32_t, 3> first = {};
    if (!utf8::forEachCodePoint(text, [&first](char32_t c) {
            if (const std::optional<Mark> mark = markOf(c); mark && first[int(*mark)] == 0)
                first[int(*mark)] = c;
        }))
        return {};
    std::string described;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (first[i] == 0) continue;
        char code[16];
        // At least four digits, so U+00A0 keeps its zeros; the longest code in the tables, such as
        // U+E01EF, fits the buffer easily.
        std::snprintf(code, sizeof code, "U+%04X", unsigned(first[i]));
        described.append(described.empty() ? "" : ", ").append(kNames[i]).append(" ").append(code);
    }
    return described;
}

}  // namespace tarvesko
