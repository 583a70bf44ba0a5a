// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include "project/project.h"
#include "project/use_import.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace tarvesko {

// What an import of uses would do, line by line, before anything is added: the lines taken
// (to which source, new or existing) and those refused, with why. All or nothing: with a line
// refused, only an explicit «Добавить только принятые» adds the others.
class UsesImportDialog : public QDialog {
    Q_OBJECT
  public:
    UsesImportDialog(const QString& file, const project::UseTable& table,
                     const project::Project& project, QWidget* parent = nullptr);

  private:
    // SummaryLabel — the file, and how many lines are taken and refused
    QLabel* SummaryLabel = nullptr;
    // LineTable — one row a line of the file: line, source, brand, what happens to it
    QTableWidget* LineTable = nullptr;
    // ConfirmButton — adds the lines taken; "Добавить только принятые" when some are refused
    QPushButton* ConfirmButton = nullptr;
    // CancelButton — closes, adding nothing
    QPushButton* CancelButton = nullptr;
};

}  // namespace tarvesko
