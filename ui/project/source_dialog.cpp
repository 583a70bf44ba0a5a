// SPDX-License-Identifier: MIT
#include "ui/project/source_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "ui/common/dialog_parts.h"
#include "ui/common/qt_text.h"

namespace tarvesko {

SourceDialog::SourceDialog(const QString& title, const project::Source& initial,
                           std::vector<std::string> otherNumbers, Save save, QWidget* parent)
    : QDialog(parent),
      initial_(initial),
      otherNumbers_(std::move(otherNumbers)),
      save_(std::move(save)) {
    setObjectName(QStringLiteral("SourceDialog"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto line = [this](const char* name, const std::string& text) {
        auto* box = new QLineEdit(qtText(text), this);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    NumberText = line("NumberText", initial.number);
    NameText = line("NameText", initial.name);
    WorkshopText = line("WorkshopText", initial.workshop);
    SimultaneousCheck = new QCheckBox(
        QStringLiteral("Материалы применяются одновременно (г/с складываются)"), this);
    SimultaneousCheck->setObjectName(QStringLiteral("SimultaneousCheck"));
    SimultaneousCheck->setChecked(initial.simultaneous);
    NotesText = new QPlainTextEdit(qtText(initial.notes), this);
    NotesText->setObjectName(QStringLiteral("NotesText"));
    NotesText->setTabChangesFocus(true);
    NotesText->setMaximumHeight(80);
    form->addRow(QStringLiteral("&Номер источника:"), NumberText);
    form->addRow(QStringLiteral("&Наименование:"), NameText);
    form->addRow(QStringLiteral("&Цех, участок:"), WorkshopText);
    form->addRow(QString(), SimultaneousCheck);
    form->addRow(QStringLiteral("П&римечания:"), NotesText);
    layout->addLayout(form);
    ProblemLabel = addProblemLabel(*layout, *this);
    const DialogButtons buttons =
        addDialogButtons(*layout, *this, QStringLiteral("Сохранить"), QStringLiteral("SaveButton"));
    SaveButton = buttons.accept;
    CancelButton = buttons.cancel;
    connect(SaveButton, &QPushButton::clicked, this, &SourceDialog::trySave);
    resize(520, sizeHint().height());
}

SourceDialog::~SourceDialog() = default;

void SourceDialog::trySave() {
    project::Source fields = initial_;
    fields.number = utf8Text(NumberText->text());
    fields.name = utf8Text(NameText->text());
    fields.workshop = utf8Text(WorkshopText->text());
    fields.simultaneous = SimultaneousCheck->isChecked();
    fields.notes = utf8Text(NotesText->toPlainText());
    QString problem;
    if (NumberText->text().trimmed().isEmpty())
        problem = QStringLiteral("Укажите номер источника.");
    else if (std::find(otherNumbers_.begin(), otherNumbers_.end(), fields.number) !=
             otherNumbers_.end())
        problem = QStringLiteral("Источник № %1 уже есть в проекте.").arg(NumberText->text());
    ProblemLabel->setText(problem);
    ProblemLabel->setVisible(!problem.isEmpty());
    if (!problem.isEmpty()) {
        NumberText->setFocus();
        return;
    }
    if (save_(fields)) accept();
}

}  // namespace tarvesko
