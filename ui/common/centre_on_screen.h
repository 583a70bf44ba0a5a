// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace tarvesko {

// Moves a top-level window (not resizing it) so that its outer frame is centred on the screen
// it is on.
void centreOnScreen(QWidget& window);

}  // namespace tarvesko
