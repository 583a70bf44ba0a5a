// SPDX-License-Identifier: MIT
#include "ui/project/uses_import_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ui/common/qt_text.h"

namespace tarvesko {
namespace {

struct Row {
    int line;
    QString source;
    QString brand;
    QString outcome;
    bool taken;
};

}  // namespace

UsesImportDialog::UsesImportDialog(const QString& file, const project::UseTable& table,
                                   const project::Project& project, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("UsesImportDialog"));
    setWindowTitle(QStringLiteral("Импорт материалов источников"));
    setWindowModality(Qt::WindowModal);
    resize(820, 440);
    std::set<std::string, std::less<>> existing;
    for (const project::Source& source : project.sources) existing.insert(source.number);
    std::vector<Row> rows;
    for (const project::ImportedUse& imported : table.uses) {
        const QString number = qtText(imported.sourceNumber);
        const QString outcome =
            existing.count(imported.sourceNumber)
                ? QStringLiteral("будет добавлен к источнику № ") + number
                : QStringLiteral("будет добавлен к новому источнику № ") + number;
        rows.push_back({imported.line, number, qtText(imported.use.input.brand), outcome, true});
    }
    for (const project::ImportFault& fault : table.faults)
        rows.push_back({fault.line, QString(), QString(),
                        QStringLiteral("не принята: ") + qtText(fault.text), false});
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.line < b.line; });

    auto* layout = new QVBoxLayout(this);
    SummaryLabel = new QLabel(this);
    SummaryLabel->setObjectName(QStringLiteral("SummaryLabel"));
    SummaryLabel->setWordWrap(true);
    SummaryLabel->setTextFormat(Qt::PlainText);
    const std::size_t refusedLines = [&table] {
        std::set<int> lines;
        for (const project::ImportFault& fault : table.faults) lines.insert(fault.line);
        return lines.size();
    }();
    SummaryLabel->setText(
        QStringLiteral("Файл %1: строк принято - %2, не принято - %3. ")
            .arg(file)
            .arg(table.uses.size())
            .arg(refusedLines) +
        (table.faults.empty()
             ? QStringLiteral("Пока вы не нажмете «Добавить», ничего не добавляется.")
             : QStringLiteral("Исправьте таблицу и импортируйте ее снова, или добавьте только "
                              "принятые строки.")));
    layout->addWidget(SummaryLabel);

    LineTable = new QTableWidget(int(rows.size()), 4, this);
    LineTable->setObjectName(QStringLiteral("LineTable"));
    LineTable->setHorizontalHeaderLabels({QStringLiteral("Строка"), QStringLiteral("Источник"),
                                          QStringLiteral("Марка"), QStringLiteral("Что будет")});
    LineTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LineTable->verticalHeader()->hide();
    LineTable->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < int(rows.size()); ++i) {
        const Row& row = rows[std::size_t(i)];
        LineTable->setItem(i, 0, new QTableWidgetItem(QString::number(row.line)));
        LineTable->setItem(i, 1, new QTableWidgetItem(row.source));
        LineTable->setItem(i, 2, new QTableWidgetItem(row.brand));
        auto* outcome = new QTableWidgetItem(row.outcome);
        outcome->setToolTip(row.outcome);
        if (!row.taken) outcome->setForeground(QColor(0xb0, 0, 0));
        LineTable->setItem(i, 3, outcome);
    }
    LineTable->resizeColumnToContents(0);
    LineTable->setColumnWidth(1, 120);
    LineTable->setColumnWidth(2, 140);
    layout->addWidget(LineTable);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ConfirmButton =
        new QPushButton((table.faults.empty() ? QStringLiteral("Добавить (%1)")
                                              : QStringLiteral("Добавить только принятые (%1)"))
                            .arg(table.uses.size()),
                        this);
    ConfirmButton->setObjectName(QStringLiteral("ConfirmButton"));
    ConfirmButton->setEnabled(!table.uses.empty());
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
