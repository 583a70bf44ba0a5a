// SPDX-License-Identifier: MIT
#include "export/font_metrics.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "calc/utf8.h"

namespace tarvesko::exports {
namespace {

// Turns text into its width in points by adding up fixed advance widths, with no font file read at
// run time. Both public functions pick the regular or bold table and look each code point up
// through advanceOf; the whole-text one sums in font units and scales once at the end. The tables
// are compile-time constants and no call changes shared state, so calls need no order. Kerning is
// not counted.
constexpr double kUnitsPerEm = 2048;

// Advance widths in units of 1/2048 em: U+0020 to U+007E, then U+0410 to U+044F (А to я),
// then the few other characters the reports write.
struct Face {
    // Indexed by code point less 0x20, so "A" (0x41) is entry 33, 1479 in the regular face. The
    // order of the values is the only link to their characters: one dropped shifts those after it
    // and leaves a zero width at the end, with no compile error.
    std::array<unsigned short, 0x7F - 0x20> ascii;
    std::array<unsigned short, 0x450 - 0x410> cyrillic;
    // Ё (U+0401) and ё (U+0451) are here because they lie outside the unbroken run from А to я.
    std::array<std::pair<char32_t, unsigned short>, 13> others;
};

constexpr Face kRegular{
    {512,  682,  836,  1024, 1024, 1706, 1593, 369,  682,  682,  1024, 1155, 512,  682,  512,  569,
     1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 569,  569,  1155, 1155, 1155, 909,
     1886, 1479, 1366, 1366, 1479, 1251, 1139, 1479, 1479, 682,  797,  1479, 1251, 1821, 1479, 1479,
     1139, 1479, 1366, 1139, 1251, 1479, 1479, 1933, 1479, 1479, 1251, 682,  569,  682,  961,  1024,
     682,  909,  1024, 909,  1024, 909,  682,  1024, 1024, 569,  569,  1024, 569,  1593, 1024, 1024,
     1024, 1024, 682,  797,  569,  1024, 1024, 1479, 1024, 1024, 909,  983,  410,  983,  1108},
    {1479, 1176, 1366, 1184, 1397, 1251, 1835, 1026, 1479, 1479, 1366, 1389, 1821, 1479, 1479, 1479,
     1139, 1366, 1251, 1450, 1618, 1479, 1479, 1331, 2066, 2066, 1446, 1786, 1176, 1352, 2105, 1366,
     909,  1042, 967,  840,  1042, 909,  1415, 809,  1096, 1096, 995,  1022, 1296, 1096, 1024, 1096,
     1024, 909,  895,  1024, 1327, 1024, 1096, 1030, 1577, 1577, 1059, 1376, 934,  879,  1530, 942},
    {{{0x00a0, 512},
      {0x00ab, 1024},
      {0x00b0, 819},
      {0x00b2, 614},
      {0x00b3, 614},
      {0x00bb, 1024},
      {0x0401, 1251},
      {0x0451, 909},
      {0x2013, 1024},
      {0x2014, 2048},
      {0x2116, 1954},
      {0x03b4, 965},
      {0x0394, 1317}}}};

constexpr Face kBold{
    {512,  682,  1137, 1024, 1024, 2048, 1706, 569,  682,  682,  1024, 1167, 512,  682,  512,  569,
     1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 682,  682,  1167, 1167, 1167, 1024,
     1905, 1479, 1366, 1479, 1479, 1366, 1251, 1593, 1593, 797,  1024, 1593, 1366, 1933, 1479, 1593,
     1251, 1593, 1479, 1139, 1366, 1479, 1479, 2048, 1479, 1479, 1366, 682,  569,  682,  1190, 1024,
     682,  1024, 1139, 909,  1139, 909,  682,  1024, 1139, 569,  682,  1139, 569,  1706, 1139, 1024,
     1139, 1139, 909,  797,  682,  1139, 1024, 1479, 1024, 1024, 909,  807,  451,  807,  1065},
    {1479, 1354, 1366, 1303, 1409, 1366, 2025, 1081, 1593, 1593, 1485, 1526, 1933,
     1593, 1593, 1593, 1251, 1479, 1366, 1503, 1759, 1479, 1593, 1503, 2249, 2249,
     1567, 2011, 1354, 1389, 2306, 1479, 1024, 1024, 1106, 930,  1036, 909,  1485,
     823,  1180, 1180, 1180, 1149, 1395, 1180, 1024, 1180, 1139, 909,  1006, 1024,
     1417, 1024, 1180, 1155, 1729, 1729, 1194, 1599, 1083, 885,  1565, 1108},
    {{{0x00a0, 512},
      {0x00ab, 1024},
      {0x00b0, 819},
      {0x00b2, 614},
      {0x00b3, 614},
      {0x00bb, 1024},
      {0x0401, 1366},
      {0x0451, 909},
      {0x2013, 1024},
      {0x2014, 2048},
      {0x2116, 2058},
      {0x03b4, 1063},
      {0x0394, 1284}}}};

unsigned advanceOf(const Face& face, char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return face.ascii[cp - 0x20];
    if (cp >= 0x410 && cp < 0x450) return face.cyrillic[cp - 0x410];
    // A linear search, as the entries are not in code point order: δ and Δ come after №.
    const auto* other = std::find_if(std::begin(face.others), std::end(face.others),
                                     [cp](const auto& entry) { return entry.first == cp; });
    // A character with no entry counts as a full em, 2048 units; control characters, a line end
    // among them, do too.
    return other != std::end(face.others) ? other->second : static_cast<unsigned>(kUnitsPerEm);
}

}  // namespace

double textWidthInPoints(std::string_view text, double points, bool bold) {
    const Face& face = bold ? kBold : kRegular;
    unsigned long units = 0;
    utf8::forEachCodePoint(text, [&](char32_t cp) { units += advanceOf(face, cp); });
    // "10" in the regular face is 1024 + 1024 = 2048 units, so 12 points wide at size 12; an empty
    // text gives 0.
    return static_cast<double>(units) * points / kUnitsPerEm;
}

double advanceInPoints(char32_t character, double points, bool bold) {
    return advanceOf(bold ? kBold : kRegular, character) * points / kUnitsPerEm;
}

}  // namespace tarvesko::exports
