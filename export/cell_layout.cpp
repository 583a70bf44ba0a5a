// SPDX-License-Identifier: MIT
#include "export/cell_layout.h"

#include <algorithm>
#include <cmath>

#include "calc/utf8.h"
#include "export/font_metrics.h"

namespace tarvesko::exports {
namespace {

constexpr double kPixelsPerEm = kCellFontPoints * 96 / 72;
// What of a column's width its text does not take: the cell's margins and its border.
constexpr double kMarginPixels = 6;
constexpr double kPointsPerPixel = 72.0 / 96;

double pixelsOf(std::string_view text, CellFont font) {
    double units = 0;
    while (!text.empty()) {
        const utf8::Sequence s = utf8::sequenceAt(text);
        const std::size_t length = std::max<std::size_t>(s.length, 1);
        units += s.length
                     ? advanceUnits(s.codePoint, Typeface::WorkbookSans, font == CellFont::Bold)
                     : kUnitsPerEm;
        text.remove_prefix(std::min(length, text.size()));
    }
    return units * kPixelsPerEm / kUnitsPerEm;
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

std::size_t ColumnLines::of(std::string_view text) {
    // A source's rows follow one another: the text of the row before, again, needs no hash.
    if (asked_ && text == last_) return lastLines_;
    const auto found = lines_.find(text);
    std::size_t lines = 0;
    if (found != lines_.end()) {
        lines = found->second;
    } else {
        if (lines_.size() >= kKeptTexts) lines_.clear();
        lines = wrappedLines(text, characters_, font_);
        lines_.emplace(text, lines);
    }
    asked_ = true;
    last_.assign(text);
    lastLines_ = lines;
    return lines;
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
