// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include "desktop/user_materials.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace tarvesko {

// What an import would do, line by line, before anything is added: the lines it takes (added,
// filling a catalogue brand, or replacing an entry of the user's) and those it refuses, with why.
// Accepted, the caller adds the lines taken.
class ImportDialog : public QDialog {
    Q_OBJECT
  public:
    ImportDialog(const QString& file, const MaterialsImport& import, const MaterialSet& current,
                 QWidget* parent = nullptr);

  private:
    // SummaryLabel — the file, and how many lines are taken and refused
    QLabel* SummaryLabel = nullptr;
    // LineTable — one row a line of the file: line, brand, what happens to it
    QTableWidget* LineTable = nullptr;
    // ConfirmButton — adds the lines taken; disabled when there are none
    QPushButton* ConfirmButton = nullptr;
    // CancelButton — closes, adding nothing
    QPushButton* CancelButton = nullptr;
};

}  // namespace tarvesko
