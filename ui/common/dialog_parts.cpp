// SPDX-License-Identifier: MIT
#include "ui/common/dialog_parts.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace tarvesko {

namespace {

// Builds the parts that dialogs share: a label for problems, either hidden until needed or in a
// scroll area of fixed height, and the row of buttons. Both kinds of label come from one helper,
// so they look alike and have the same object name. The dialog owns the widgets, and the pointers
// returned are for the caller to fill and connect.
QLabel* problemLabel(QWidget& parent) {
    auto* label = new QLabel(&parent);
    label->setObjectName(QStringLiteral("ProblemLabel"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: #b00000;"));
    return label;
}

}  // namespace

QLabel* addProblemLabel(QBoxLayout& layout, QWidget& dialog) {
    QLabel* label = problemLabel(dialog);
    // A hidden widget takes no room in the layout, so the fields may move when the label is shown.
    label->hide();
    layout.addWidget(label);
    return label;
}

QLabel* addSteadyProblemLabel(QBoxLayout& layout, QWidget& dialog, int lines) {
    auto* area = new QScrollArea(&dialog);
    area->setObjectName(QStringLiteral("ProblemArea"));
    area->setFrameShape(QFrame::NoFrame);
    // The label gets the area's width and wraps to it, so it can only outgrow the area downwards.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QLabel* label = problemLabel(*area);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area->setWidget(label);
    // For three lines with a spacing of 16 and no margin this gives 16 * 3 + 0 + 4 = 52 pixels.
    area->setFixedHeight(label->fontMetrics().lineSpacing() * lines + 2 * label->margin() + 4);
    layout.addWidget(area);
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
