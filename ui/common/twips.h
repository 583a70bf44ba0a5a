// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <QSize>

namespace tarvesko {

// The layouts are drawn in twips; at 96 dpi 15 of them make one device-independent pixel, and Qt
// scales those pixels on screens of other densities.
inline constexpr int kTwipsPerPixel = 15;

constexpr int pixelsOf(int twips) { return twips / kTwipsPerPixel; }

inline QRect twipRect(int left, int top, int width, int height) {
    return {pixelsOf(left), pixelsOf(top), pixelsOf(width), pixelsOf(height)};
}

inline QSize twipSize(int width, int height) { return {pixelsOf(width), pixelsOf(height)}; }

}  // namespace tarvesko
