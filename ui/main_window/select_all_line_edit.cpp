// SPDX-License-Identifier: MIT
#include "ui/main_window/select_all_line_edit.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <limits>

namespace tarvesko {

// Selects the whole text on gaining focus, and again when the click that brought the focus is
// released.
SelectAllLineEdit::SelectAllLineEdit(const QString& text, QWidget* parent) : QLineEdit(parent) {
    // Raised before setText, which would cut the text to the limit in force.
    setMaxLength(std::numeric_limits<int>::max());
    setText(text);
}

void SelectAllLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    selectAll();
    selectOnRelease_ = event->reason() == Qt::MouseFocusReason;
}

void SelectAllLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (selectOnRelease_) {
        selectOnRelease_ = false;
        selectAll();
    }
}

}  // namespace tarvesko
