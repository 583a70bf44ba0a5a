// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "project/project.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tarvesko {

// A source's own fields: number, name, workshop, whether its materials are used at the same
// time, notes. The number must be there and must not be another source's: it names the
// source's report and its rows in the summary.
class SourceDialog : public QDialog {
    Q_OBJECT
  public:
    // Stores the typed fields; true when it did, false after telling why not, and the dialog
    // stays open as it is.
    using Save = std::function<bool(const project::Source& fields)>;
    SourceDialog(const QString& title, const project::Source& initial,
                 std::vector<std::string> otherNumbers, Save save, QWidget* parent = nullptr);
    ~SourceDialog() override;

  private:
    void trySave();

    // NumberText — the emission source's number, as it goes into the reports
    QLineEdit* NumberText = nullptr;
    // NameText — what the source is: "Окрасочная камера"
    QLineEdit* NameText = nullptr;
    // WorkshopText — the workshop or section it stands in
    QLineEdit* WorkshopText = nullptr;
    // SimultaneousCheck — the materials are used at the same time: their g/s add up
    QCheckBox* SimultaneousCheck = nullptr;
    // NotesText — anything the engineer wants to keep with the source
    QPlainTextEdit* NotesText = nullptr;
    // ProblemLabel — why the fields cannot be stored; hidden while nothing is wrong
    QLabel* ProblemLabel = nullptr;
    // SaveButton — stores the fields
    QPushButton* SaveButton = nullptr;
    // CancelButton — closes the dialog, storing nothing
    QPushButton* CancelButton = nullptr;

    project::Source initial_;
    std::vector<std::string> otherNumbers_;
    Save save_;
};

}  // namespace tarvesko
