// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

namespace tarvesko {

// A text box whose whole text is selected whenever it gains the keyboard focus, so that typing
// replaces the content, however the focus arrived. It takes texts of any length, as the run
// does: Qt's own limit of 32 767 characters would cut a pasted text without a word.
class SelectAllLineEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit SelectAllLineEdit(const QString& text, QWidget* parent = nullptr);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // A click that brings the focus would place the cursor right after the selection was made;
    // the selection is made again when that click ends.
    bool selectOnRelease_ = false;
};

}  // namespace tarvesko
