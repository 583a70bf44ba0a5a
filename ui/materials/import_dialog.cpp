// SPDX-License-Identifier: MIT
#include "ui/materials/import_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/common/qt_text.h"
#include "ui/materials/material_editor.h"

namespace tarvesko {
namespace {

struct Row {
    int line;
    QString brand;
    QString outcome;
    bool taken;
};

}  // namespace

ImportDialog::ImportDialog(const QString& file, const MaterialsImport& import,
                           const MaterialSet& current, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(QStringLiteral("Импорт материалов"));
    resize(760, 420);
    std::vector<Row> rows;
    for (const MaterialFileLine& line : import.taken) {
        const std::string& brand = line.entry.brand;
        const std::optional<MaterialOrigin> origin = current.originOf(brand);
        const QString outcome =
            origin == MaterialOrigin::User ? QStringLiteral("заменит вашу запись")
            : origin == MaterialOrigin::NoData ? QStringLiteral("заполнит марку справочника")
                                               : QStringLiteral("будет добавлена");
        rows.push_back({line.line, qtText(brand), outcome, true});
    }
    for (const MaterialFileFault& fault : import.refused)
        rows.push_back({fault.line, qtText(fault.brand),
                        QStringLiteral("не принята: ") + faultText(fault.column, fault.text),
                        false});
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.line < b.line; });

    auto* layout = new QVBoxLayout(this);
    SummaryLabel = new QLabel(this);
    SummaryLabel->setObjectName(QStringLiteral("SummaryLabel"));
    SummaryLabel->setWordWrap(true);
    SummaryLabel->setTextFormat(Qt::PlainText);
    SummaryLabel->setText(QStringLiteral("Файл %1: строк принято - %2, не принято - %3. Пока вы "
                                         "не нажмете «Добавить», ничего не добавляется.")
                              .arg(file)
                              .arg(import.taken.size())
                              .arg(import.refused.size()));
    layout->addWidget(SummaryLabel);

    LineTable = new QTableWidget(int(rows.size()), 3, this);
    LineTable->setObjectName(QStringLiteral("LineTable"));
    LineTable->setHorizontalHeaderLabels(
        {QStringLiteral("Строка"), QStringLiteral("Марка"), QStringLiteral("Что будет")});
    LineTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LineTable->verticalHeader()->hide();
    LineTable->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < int(rows.size()); ++i) {
        const Row& row = rows[std::size_t(i)];
        LineTable->setItem(i, 0, new QTableWidgetItem(QString::number(row.line)));
        LineTable->setItem(i, 1, new QTableWidgetItem(row.brand));
        auto* outcome = new QTableWidgetItem(row.outcome);
        outcome->setToolTip(row.outcome);
        if (!row.taken) outcome->setForeground(QColor(0xb0, 0, 0));
        LineTable->setItem(i, 2, outcome);
    }
    LineTable->resizeColumnToContents(0);
    LineTable->setColumnWidth(1, 200);
    layout->addWidget(LineTable);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ConfirmButton = new QPushButton(QStringLiteral("Добавить (%1)").arg(import.taken.size()), this);
    ConfirmButton->setObjectName(QStringLiteral("ConfirmButton"));
    ConfirmButton->setEnabled(!import.taken.empty());
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setDefault(true);
    buttons->addWidget(ConfirmButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(ConfirmButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace tarvesko
