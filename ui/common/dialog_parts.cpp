// SPDX-License-Identifier: MIT
#include "ui/common/dialog_parts.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace tarvesko {

QLabel* addProblemLabel(QBoxLayout& layout, QWidget& dialog) {
    auto* label = new QLabel(&dialog);
    label->setObjectName(QStringLiteral("ProblemLabel"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: #b00000;"));
    label->hide();
    layout.addWidget(label);
    return label;
}

DialogButtons addDialogButtons(QBoxLayout& layout, QDialog& dialog, const QString& acceptText,
                               const QString& acceptName) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    DialogButtons buttons;
    buttons.accept = new QPushButton(acceptText, &dialog);
    buttons.accept->setObjectName(acceptName);
    buttons.accept->setDefault(true);
    buttons.cancel = new QPushButton(QStringLiteral("Отмена"), &dialog);
    buttons.cancel->setObjectName(QStringLiteral("CancelButton"));
    row->addWidget(buttons.accept);
    row->addWidget(buttons.cancel);
    layout.addLayout(row);
    QObject::connect(buttons.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return buttons;
}

}  // namespace tarvesko
