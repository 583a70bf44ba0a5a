// SPDX-License-Identifier: MIT
#include "export/column_widths.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "calc/utf8.h"
#include "export/font_metrics.h"

namespace tarvesko::exports {
namespace {

// The report's font sizes 1 to 7 in points, as the document sets them.
double pointsOfSize(int size) {
    static constexpr double kPoints[] = {7.5, 10, 12, 13.5, 18, 24, 36};
    return kPoints[std::clamp(size, 1, 7) - 1];
}

// The cell's padding (0.05 cm a side) and its borders (0.5 pt a side).
constexpr double kCellFramePoints = 2 * 0.05 / 2.54 * 72 + 2 * 0.5;
// The word processor places glyphs on its own grid (twips, a twentieth of a point): a line
// measured here is given this much more, so that it never comes out a hair too long.
constexpr double kRoundingShare = 0.01;
constexpr double kRoundingPoints = 0.5;

// What the paragraph alone asks.
ColumnNeed needOf(const Paragraph& paragraph, double points) {
    ColumnNeed need;
    double piece = 0, line = 0;
    const auto endPiece = [&] {
        need.least = std::max(need.least, piece);
        piece = 0;
    };
    const auto endLine = [&] {
        endPiece();
        need.whole = std::max(need.whole, line);
        line = 0;
    };
    bool afterHyphen = false;
    for (const Run& run : paragraph.runs) {
        if (run.lineBreak) {
            endLine();
            afterHyphen = false;
            continue;
        }
        const double size =
            run.look.size == CharacterLook{}.size ? points : pointsOfSize(run.look.size);
        utf8::forEachCodePoint(run.text, [&](char32_t cp) {
            const bool digit = cp >= U'0' && cp <= U'9';
            if (afterHyphen && !digit) endPiece();
            afterHyphen = false;
            const double width = advanceInPoints(cp, size, run.look.bold);
            line += width;
            if (cp == U' ') {
                endPiece();
                return;
            }
            piece += width;
            // A hyphen after a letter may end a line; a minus before a number may not.
            afterHyphen = cp == U'-' && piece > width;
        });
    }
    endLine();
    return need;
}

}  // namespace

void noteParagraph(ColumnNeed& need, const Paragraph& paragraph, double points) {
    // A table's cell is mostly a paragraph of one run, which its table's layout and its
    // writer's choice of widths both measure, and the same texts come again in other rows (the
    // substances' names, the units): what such a paragraph asks is remembered, in a small
    // table of its thread's by the text.
    struct Measured {
        std::string text;
        int size = 0;
        bool bold = false;
        double points = -1;
        ColumnNeed need;
    };
    constexpr std::size_t kRemembered = 64;
    thread_local std::array<Measured, kRemembered> measured;
    ColumnNeed own;
    if (paragraph.runs.size() == 1 && !paragraph.runs.front().lineBreak) {
        const Run& run = paragraph.runs.front();
        Measured& slot = measured[std::hash<std::string_view>{}(run.text) % kRemembered];
        if (slot.points == points && slot.size == run.look.size && slot.bold == run.look.bold &&
            slot.text == run.text) {
            own = slot.need;
        } else {
            own = needOf(paragraph, points);
            slot.text.assign(run.text);
            slot.size = run.look.size;
            slot.bold = run.look.bold;
            slot.points = points;
            slot.need = own;
        }
    } else {
        own = needOf(paragraph, points);
    }
    need.least = std::max(need.least, own.least);
    need.whole = std::max(need.whole, own.whole);
}

double cellWidthFor(double textWidth) {
    return textWidth * (1 + kRoundingShare) + kRoundingPoints + kCellFramePoints;
}

bool fitsWithin(const std::vector<ColumnNeed>& needs, double available) {
    double least = 0;
    for (const ColumnNeed& need : needs) least += cellWidthFor(need.least);
    return least <= available;
}

std::vector<double> contentWidths(const std::vector<ColumnNeed>& needs, double available) {
    std::vector<double> widths;
    double least = 0, lacking = 0;
    for (const ColumnNeed& need : needs) {
        widths.push_back(cellWidthFor(need.least));
        least += widths.back();
        lacking += std::max(0.0, cellWidthFor(need.whole) - widths.back());
    }
    if (least >= available || lacking <= 0) return widths;
    const double share = std::min(1.0, (available - least) / lacking);
    for (std::size_t c = 0; c < needs.size(); ++c)
        widths[c] += share * std::max(0.0, cellWidthFor(needs[c].whole) - widths[c]);
    return widths;
}

}  // namespace tarvesko::exports
