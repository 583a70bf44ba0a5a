// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QWidget;

namespace tarvesko {

// Runs `work` once, right after `window` has first been painted: whatever the window does not
// need for its first picture waits until that picture is on the screen. Nothing runs if the
// window goes before it is painted.
void afterFirstPaint(QWidget& window, std::function<void()> work);

}  // namespace tarvesko
