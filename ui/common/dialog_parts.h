// SPDX-License-Identifier: MIT
#pragma once

// The parts every dialog of the program's own ends with.
#include <QString>

class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace tarvesko {

// The line under a dialog's fields that says what keeps them from being taken: red plain text,
// wrapped, hidden while there is nothing to say. Object name "ProblemLabel".
QLabel* addProblemLabel(QBoxLayout& layout, QWidget& dialog);

// The same for a dialog whose fields must not move while the user works in them: the room for
// `lines` lines is kept whether there is something to say or not, and more lines scroll.
QLabel* addSteadyProblemLabel(QBoxLayout& layout, QWidget& dialog, int lines);

struct DialogButtons {
    QPushButton* accept = nullptr;
    QPushButton* cancel = nullptr;
};

// The dialog's buttons at its bottom right: `acceptText` (the default button, object name
// `acceptName`), whose click the caller connects, and "Отмена" ("CancelButton"), which rejects
// the dialog.
DialogButtons addDialogButtons(QBoxLayout& layout, QDialog& dialog, const QString& acceptText,
                               const QString& acceptName);

}  // namespace tarvesko
