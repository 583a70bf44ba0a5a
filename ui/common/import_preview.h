// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QDialog;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tarvesko {

// One line of a table to import: its number in the file, the cells shown for it (the last one
// says what happens to the line), and whether it is taken.
struct PreviewLine {
    int line = 0;
    QStringList cells;
    bool taken = false;
};

// The controls of an import's preview, made by addImportPreview.
struct ImportPreview {
    QLabel* summary = nullptr;       // "SummaryLabel"
    QTableWidget* lines = nullptr;   // "LineTable"
    QPushButton* confirm = nullptr;  // "ConfirmButton": accepts the dialog
    QPushButton* cancel = nullptr;   // "CancelButton", the default: rejects it
};

// Lays out `dialog` as the preview of an import, before anything is added: the summary, then a
// table of `lines` in the order of the file (a refused line's last cell in red, every last cell
// with its text as a tooltip), then the buttons. Nothing is added unless the user confirms.
ImportPreview addImportPreview(QDialog& dialog, const QString& summary, const QStringList& columns,
                               std::vector<PreviewLine> lines, const QString& confirmText,
                               bool confirmEnabled);

}  // namespace tarvesko
