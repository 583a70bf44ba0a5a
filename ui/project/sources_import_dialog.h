// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include "project/project.h"
#include "project/source_import.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace tarvesko {

// What an import of sources' parameters would do, line by line, before anything is changed:
// the lines taken (whose source gets them, or the new source they make) and those refused, with
// why. All or nothing, as the import of uses: with a line refused, only an explicit «Принять
// только верные» takes the others.
class SourcesImportDialog : public QDialog {
    Q_OBJECT
  public:
    SourcesImportDialog(const QString& file, const project::SourceTable& table,
                        const project::Project& project, QWidget* parent = nullptr);

  private:
    // SummaryLabel — the file, and how many lines are taken and refused
    QLabel* SummaryLabel = nullptr;
    // LineTable — one row a line of the file: line, source, its type, what happens to it
    QTableWidget* LineTable = nullptr;
    // ConfirmButton — takes the lines taken; "Принять только верные" when some are refused
    QPushButton* ConfirmButton = nullptr;
    // CancelButton — closes, changing nothing
    QPushButton* CancelButton = nullptr;
};

}  // namespace tarvesko
