// SPDX-License-Identifier: MIT
#include "ui/common/screen_fit.h"

#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

namespace tarvesko {
namespace {

// What a window system's frame usually adds around a window: its title bar above, thin edges on
// the other sides. The true frame is known only once the window is shown.
constexpr int kFrameSides = 4, kTitleBar = 36;

const QScreen* screenOf(const QWidget& window) {
    const QWidget* parent = window.parentWidget();
    if (parent && parent->screen()) return parent->screen();
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

QRect freeArea(const QWidget& window) {
    const QScreen* screen = screenOf(window);
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

QSize sizeWithinScreen(const QWidget& window, QSize wanted) {
    const QRect free = freeArea(window);
    if (free.isEmpty()) return wanted;
    const QSize room(free.width() - 2 * kFrameSides, free.height() - kTitleBar - kFrameSides);
    return wanted.boundedTo(room).expandedTo(window.minimumSize());
}

void openWithinScreen(QWidget& window, QSize wanted) {
    window.resize(sizeWithinScreen(window, wanted));
    const QRect free = freeArea(window);
    if (free.isEmpty()) return;
    const QSize outer = window.size() + QSize(2 * kFrameSides, kTitleBar + kFrameSides);
    // move() places the frame's corner.
    window.move(free.x() + std::max(0, (free.width() - outer.width()) / 2),
                free.y() + std::max(0, (free.height() - outer.height()) / 2));
}

QScrollArea* scrolledFields(QWidget& dialog, QWidget* fields) {
    auto* area = new QScrollArea(&dialog);
    area->setObjectName(QStringLiteral("FieldsArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidget(fields);
    return area;
}

void fitDialogWithFields(QDialog& dialog, const QScrollArea& fields, int width) {
    // A scroll area asks for a few dozen lines at most; the fields' own height is what shows
    // them all.
    const int hidden =
        fields.widget()->sizeHint().height() + 2 * fields.frameWidth() - fields.sizeHint().height();
    dialog.resize(
        sizeWithinScreen(dialog, QSize(width, dialog.sizeHint().height() + std::max(0, hidden))));
}

}  // namespace tarvesko
