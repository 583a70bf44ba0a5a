// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

namespace tarvesko {

// A text box whose whole text is selected whenever it gains the keyboard focus, so that typing
// replaces the content, however the focus arrived.
class SelectAllLineEdit : public QLineEdit {
    Q_OBJECT
  public:
    using QLineEdit::QLineEdit;

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // A click that brings the focus would place the cursor right after the selection was made;
    // the selection is made again when that click ends.
    bool selectOnRelease_ = false;
};

}  // namespace tarvesko
