// SPDX-License-Identifier: MIT
#include "ui/project/source_choice_dialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/dialog_parts.h"
#include "ui/common/qt_text.h"
#include "ui/project/project_texts.h"

namespace tarvesko {

// Asks which source of a project takes a material, or takes the number and name of a new one. Row
// 0 of the list stands for the new source and row n for project.sources[n - 1]; the constructor
// and chosenSource both rely on that shift. Changing the row switches the two text fields on or
// off, while the Add button and a double click both go through tryAccept, which refuses a bad new
// number. The project is held by reference, so it must outlive the dialog, and its sources must
// keep their order meanwhile.
SourceChoiceDialog::SourceChoiceDialog(const project::Project& project,
                                       const std::string& typedNumber, QWidget* parent)
    : QDialog(parent), project_(project) {
    setObjectName(QStringLiteral("SourceChoiceDialog"));
    setWindowTitle(QStringLiteral("Добавить в источник"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Источник, в который добавить материал:"), this));
    SourceList = new QListWidget(this);
    SourceList->setObjectName(QStringLiteral("SourceList"));
    SourceList->addItem(QStringLiteral("Новый источник"));
    int chosen = 0;
    for (std::size_t i = 0; i < project.sources.size(); ++i) {
        SourceList->addItem(sourceTitle(project.sources[i]));
        // Zero doubles as "no match yet", so the first source with the typed number wins; a match
        // at index 2 selects row 3.
        if (chosen == 0 && project.sources[i].number == typedNumber) chosen = int(i) + 1;
    }
    layout->addWidget(SourceList);
    auto* form = new QFormLayout;
    // The main window's number as it starts is a blank to fill, not a number.
    const bool blank = typedNumber == CalculationInput{}.sourceNumber;
    NewNumberText = new QLineEdit(blank ? QString() : qtText(typedNumber), this);
    NewNumberText->setObjectName(QStringLiteral("NewNumberText"));
    NewNameText = new QLineEdit(this);
    NewNameText->setObjectName(QStringLiteral("NewNameText"));
    form->addRow(QStringLiteral("&Номер нового источника:"), NewNumberText);
    form->addRow(QStringLiteral("Н&аименование:"), NewNameText);
    layout->addLayout(form);
    ProblemLabel = addProblemLabel(*layout, *this);
    const DialogButtons buttons =
        addDialogButtons(*layout, *this, QStringLiteral("Добавить"), QStringLiteral("AddButton"));
    AddButton = buttons.accept;
    CancelButton = buttons.cancel;
    connect(SourceList, &QListWidget::currentRowChanged, this, &SourceChoiceDialog::choiceChanged);
    connect(SourceList, &QListWidget::itemDoubleClicked, this, &SourceChoiceDialog::tryAccept);
    connect(AddButton, &QPushButton::clicked, this, &SourceChoiceDialog::tryAccept);
    SourceList->setCurrentRow(chosen);
    // Called directly so that the state of the fields does not depend on the row change sending
    // its signal.
    choiceChanged();
    resize(480, 420);
}

SourceChoiceDialog::~SourceChoiceDialog() = default;

std::optional<std::size_t> SourceChoiceDialog::chosenSource() const {
    const int row = SourceList->currentRow();
    // Row 0 is the new source and -1 means no current row; both give nothing, so the subtraction
    // below cannot go under zero.
    if (row <= 0) return std::nullopt;
    return std::size_t(row - 1);
}

// The fields keep their text while disabled, so the result is meant for use only when
// chosenSource() gives nothing.
project::Source SourceChoiceDialog::newSource() const {
    project::Source source;
    source.number = utf8Text(NewNumberText->text());
    source.name = utf8Text(NewNameText->text());
    return source;
}

void SourceChoiceDialog::choiceChanged() {
    const bool fresh = !chosenSource();
    NewNumberText->setEnabled(fresh);
    NewNameText->setEnabled(fresh);
    ProblemLabel->hide();
}

void SourceChoiceDialog::tryAccept() {
    if (!chosenSource()) {
        const std::string number = utf8Text(NewNumberText->text());
        QString problem;
        if (NewNumberText->text().trimmed().isEmpty())
            problem = QStringLiteral("Укажите номер нового источника.");
        else
            problem = sourceNumberProblem(NewNumberText->text());
        // Runs after the other checks, so the message about a taken number replaces theirs.
        for (const project::Source& source : project_.sources)
            if (source.number == number)
                problem = QStringLiteral("Источник № %1 уже есть: выберите его в списке.")
                              .arg(NewNumberText->text());
        ProblemLabel->setText(problem);
        ProblemLabel->setVisible(!problem.isEmpty());
        if (!problem.isEmpty()) return;
    }
    accept();
}

}  // namespace tarvesko
