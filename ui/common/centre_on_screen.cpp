// SPDX-License-Identifier: MIT
#include "ui/common/centre_on_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace tarvesko {

void centreOnScreen(QWidget& window) {
    // The native window knows its frame (as far as the window system tells it before the window
    // is mapped); without it the frame would be left out of the outer size.
    window.winId();
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QRect outer = window.frameGeometry();
    const double left = area.x() + (area.width() - outer.width()) / 2.0;
    const double top = area.y() + (area.height() - outer.height()) / 2.0;
    // move() places the frame's corner, so the frame is what gets centred.
    window.move(int(std::lround(left)), int(std::lround(top)));
}

}  // namespace tarvesko
