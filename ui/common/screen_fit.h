// SPDX-License-Identifier: MIT
#pragma once

// Windows and dialogs that open within the screen they are on, whatever its size and scaling: a
// laptop's 1366×768 at 125 % leaves 1093×614 of Qt's pixels, less the desktop's panels.

#include <QSize>

class QDialog;
class QScrollArea;
class QWidget;

namespace tarvesko {

// `wanted` as far as the free area of the screen `window` opens on allows (its parent's screen,
// or the primary one), room left for the frame the window system puts around it.
QSize sizeWithinScreen(const QWidget& window, QSize wanted);

// A top-level window resized to sizeWithinScreen(wanted) and moved so that it lies, frame and
// all, within the screen's free area, centred on it.
void openWithinScreen(QWidget& window, QSize wanted);

// The fields of a dialog in a scroll area of no frame, which the caller puts in the dialog's
// layout above what must always show (the line of problems, the buttons): they scroll only when
// the screen has no room for them all.
QScrollArea* scrolledFields(QWidget& dialog, QWidget* fields);

// A dialog of scrolledFields resized to `width` and the height that shows every field, as far as
// the screen allows.
void fitDialogWithFields(QDialog& dialog, const QScrollArea& fields, int width);

}  // namespace tarvesko
