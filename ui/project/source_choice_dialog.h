// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <cstddef>
#include <optional>
#include <string>

#include "project/project.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tarvesko {

// "Добавить в источник…": which source of the open project the main window's inputs go to — one
// of its sources, or a new one, numbered as the main window's source number says unless the
// user types another.
class SourceChoiceDialog : public QDialog {
    Q_OBJECT
  public:
    // `typedNumber`: the main window's source number; the source of that number is chosen at
    // first, or else a new source of that number.
    SourceChoiceDialog(const project::Project& project, const std::string& typedNumber,
                       QWidget* parent = nullptr);
    ~SourceChoiceDialog() override;

    // The chosen source's index; nothing for a new source.
    std::optional<std::size_t> chosenSource() const;
    // The new source as typed.
    project::Source newSource() const;

  private:
    void choiceChanged();
    void tryAccept();

    // SourceList — "Новый источник" first, then every source of the project
    QListWidget* SourceList = nullptr;
    // NewNumberText — the new source's number
    QLineEdit* NewNumberText = nullptr;
    // NewNameText — the new source's name
    QLineEdit* NewNameText = nullptr;
    // ProblemLabel — why the new source cannot be made; hidden while nothing is wrong
    QLabel* ProblemLabel = nullptr;
    // AddButton — adds the inputs to the chosen source
    QPushButton* AddButton = nullptr;
    // CancelButton — closes the dialog, adding nothing
    QPushButton* CancelButton = nullptr;

    const project::Project& project_;
};

}  // namespace tarvesko
