// SPDX-License-Identifier: MIT
#include "export/cell_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "calc/utf8.h"

namespace tarvesko::exports {
namespace {

// The advance widths of the font's letters, in 2048ths of its size: U+0020 to U+007E, then
// U+0410 to U+044F (А to я).
constexpr std::uint16_t kAsciiRegular[] = {
    463,  667,  821,  1020, 1038, 1464, 1397, 452,  621,  621,  1020, 1020, 511,  627,  517,  791,
    1038, 1038, 1038, 1038, 1038, 1038, 1038, 1038, 1038, 1038, 548,  548,  1020, 1020, 1020, 949,
    1831, 1185, 1114, 1092, 1260, 1000, 941,  1292, 1276, 516,  653,  1064, 861,  1751, 1322, 1356,
    1058, 1378, 1112, 941,  998,  1314, 1162, 1822, 1063, 998,  959,  628,  791,  628,  1020, 1020,
    596,  981,  1076, 866,  1076, 1019, 625,  964,  1076, 470,  490,  931,  470,  1636, 1076, 1080,
    1076, 1076, 714,  801,  686,  1076, 925,  1464, 887,  927,  809,  644,  943,  644,  1020};
constexpr std::uint16_t kAsciiBold[] = {
    463,  667,  898,  1020, 1038, 1493, 1443, 478,  638,  638,  1020, 1020, 528,  627,  547,  880,
    1038, 1038, 1038, 1038, 1038, 1038, 1038, 1038, 1038, 1038, 565,  565,  1020, 1020, 1020, 949,
    1840, 1241, 1148, 1084, 1291, 999,  940,  1305, 1292, 546,  678,  1120, 866,  1790, 1349, 1385,
    1090, 1405, 1153, 968,  1014, 1337, 1211, 1856, 1128, 1064, 979,  665,  880,  665,  1020, 1020,
    615,  1011, 1099, 857,  1099, 1031, 648,  971,  1099, 503,  523,  983,  503,  1666, 1099, 1101,
    1099, 1099, 728,  817,  710,  1099, 969,  1526, 941,  970,  814,  704,  973,  704,  1020};
constexpr std::uint16_t kCyrillicRegular[] = {
    1185, 1101, 1114, 880,  1319, 1000, 1640, 970,  1314, 1314, 1112, 1251, 1751, 1276, 1356, 1273,
    1058, 1092, 998,  1080, 1428, 1063, 1308, 1138, 1778, 1822, 1259, 1560, 1088, 1122, 1800, 1137,
    981,  1091, 981,  708,  1143, 1019, 1411, 866,  1107, 1107, 950,  1045, 1385, 1095, 1080, 1066,
    1076, 866,  793,  927,  1278, 887,  1109, 960,  1492, 1534, 1098, 1364, 962,  907,  1478, 971};
constexpr std::uint16_t kCyrillicBold[] = {
    1241, 1138, 1148, 885,  1378, 999,  1705, 987,  1335, 1335, 1153, 1288, 1790, 1292, 1385, 1290,
    1090, 1084, 1014, 1121, 1482, 1128, 1347, 1166, 1837, 1898, 1309, 1635, 1133, 1103, 1871, 1176,
    1011, 1090, 1013, 726,  1192, 1031, 1509, 874,  1140, 1140, 1013, 1077, 1461, 1117, 1101, 1094,
    1099, 857,  798,  970,  1383, 941,  1151, 1000, 1563, 1616, 1143, 1458, 1013, 895,  1542, 1020};
static_assert(std::size(kAsciiRegular) == 0x7F - 0x20 && std::size(kAsciiBold) == 0x7F - 0x20);
static_assert(std::size(kCyrillicRegular) == 0x40 && std::size(kCyrillicBold) == 0x40);

constexpr double kPixelsPerEm = kCellFontPoints * 96 / 72;
// What of a column's width its text does not take: the cell's margins and its border.
constexpr double kMarginPixels = 6;
constexpr double kPointsPerPixel = 72.0 / 96;

// In 2048ths of the font's size; a character not listed as wide as the whole size, wider than
// any of the letters, so that a row is never too short for it.
unsigned advance(char32_t c, CellFont font) {
    const bool bold = font == CellFont::Bold;
    if (c >= 0x20 && c < 0x7F) return (bold ? kAsciiBold : kAsciiRegular)[c - 0x20];
    if (c >= 0x410 && c < 0x450) return (bold ? kCyrillicBold : kCyrillicRegular)[c - 0x410];
    switch (c) {
        case U'Ё':
            return bold ? 999 : 1000;
        case U'ё':
            return bold ? 1031 : 1019;
        case U'«':
        case U'»':
            return bold ? 1103 : 1049;
        case U'°':
            return bold ? 701 : 694;
        case U'²':
        case U'³':
            return bold ? 692 : 688;
        case U'№':
            return bold ? 2142 : 2099;
        case U'—':
            return 1854;
        case U'–':
        case U'\u00A0':
            return 1038;
        default:
            return 2048;
    }
}

double pixelsOf(std::string_view text, CellFont font) {
    double units = 0;
    while (!text.empty()) {
        const utf8::Sequence s = utf8::sequenceAt(text);
        const std::size_t length = std::max<std::size_t>(s.length, 1);
        units += s.length ? advance(s.codePoint, font) : 2048;
        text.remove_prefix(std::min(length, text.size()));
    }
    return units * kPixelsPerEm / 2048;
}

// The lines of one paragraph (no line feed in it) in `room` pixels.
std::size_t paragraphLines(std::string_view text, double room, CellFont font) {
    const double space = pixelsOf(" ", font);
    std::size_t lines = 1;
    double line = 0;  // the pixels the current line takes; 0 for a line with nothing on it
    bool empty = true;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        start = end + 1;
        if (word.empty()) {
            if (!empty) line += space;
            continue;
        }
        double width = pixelsOf(word, font);
        if (!empty && line + space + width <= room) {
            line += space + width;
            continue;
        }
        if (!empty) ++lines;
        // A word wider than the cell goes on, a character at a time, on the lines after.
        std::string_view rest = word;
        line = 0;
        while (!rest.empty()) {
            const utf8::Sequence s = utf8::sequenceAt(rest);
            const std::size_t length = std::min(std::max<std::size_t>(s.length, 1), rest.size());
            const double w = pixelsOf(rest.substr(0, length), font);
            if (line > 0 && line + w > room) {
                ++lines;
                line = 0;
            }
            line += w;
            rest.remove_prefix(length);
        }
        empty = false;
    }
    return lines;
}

}  // namespace

double columnPixels(double characters) {
    return characters <= 0 ? 0 : std::floor(characters * 7 + 5);
}

std::size_t wrappedLines(std::string_view text, double characters, CellFont font) {
    const double room = std::max(columnPixels(characters) - kMarginPixels, 1.0);
    std::size_t lines = 0;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines += paragraphLines(text.substr(start, end - start), room, font);
        start = end + 1;
    }
    return std::max<std::size_t>(lines, 1);
}

double rowPoints(std::size_t lines) {
    return std::min(double(std::max<std::size_t>(lines, 1)) * kLinePoints, kTallestRowPoints);
}

bool fitsLegibly(double pixels, double pagePoints, double smallestPoints) {
    const double points = pixels * kPointsPerPixel;
    if (points <= pagePoints) return true;
    return kCellFontPoints * pagePoints / points >= smallestPoints;
}

}  // namespace tarvesko::exports
