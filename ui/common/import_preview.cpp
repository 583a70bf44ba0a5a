// SPDX-License-Identifier: MIT
#include "ui/common/import_preview.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace tarvesko {

// Builds the preview an import shows before it is confirmed, and the dialog base class that holds
// it. The free function sorts the lines, fills the table and wires the buttons to accept and
// reject, so the caller learns the choice from the dialog's result. The base class passes its
// arguments on to that function and stores the returned pointers; the dialog is the parent of
// those controls, so they live as long as it does.
ImportPreview addImportPreview(QDialog& dialog, const QString& summary, const QStringList& columns,
                               std::vector<PreviewLine> lines, const QString& confirmText,
                               bool confirmEnabled) {
    // Stable, so entries that share a line number keep the order they were given in.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const PreviewLine& a, const PreviewLine& b) { return a.line < b.line; });
    ImportPreview preview;
    auto* layout = new QVBoxLayout(&dialog);
    preview.summary = new QLabel(&dialog);
    preview.summary->setObjectName(QStringLiteral("SummaryLabel"));
    preview.summary->setWordWrap(true);
    preview.summary->setTextFormat(Qt::PlainText);
    preview.summary->setText(summary);
    layout->addWidget(preview.summary);

    // One extra column in front holds the line number, so table column c shows cells[c - 1]. With
    // three names the table has columns 0 to 3, and column 3 is the one saying what happens to the
    // line.
    const int columnCount = int(columns.size()) + 1;
    preview.lines = new QTableWidget(int(lines.size()), columnCount, &dialog);
    preview.lines->setObjectName(QStringLiteral("LineTable"));
    preview.lines->setHorizontalHeaderLabels(QStringList{QStringLiteral("Строка")} + columns);
    preview.lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview.lines->verticalHeader()->hide();
    preview.lines->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < int(lines.size()); ++i) {
        const PreviewLine& line = lines[std::size_t(i)];
        preview.lines->setItem(i, 0, new QTableWidgetItem(QString::number(line.line)));
        for (int c = 1; c < columnCount; ++c) {
            // A line with fewer cells than there are columns gets empty ones at the end; cells
            // beyond the columns are not shown.
            const QString text = c - 1 < line.cells.size() ? line.cells[c - 1] : QString();
            auto* cell = new QTableWidgetItem(text);
            if (c == columnCount - 1) {
                cell->setToolTip(text);
                if (!line.taken) cell->setForeground(QColor(0xb0, 0, 0));
            }
            preview.lines->setItem(i, c, cell);
        }
    }
    preview.lines->resizeColumnToContents(0);
    // Stops before the last column, which stretches over the remaining width.
    for (int c = 1; c + 1 < columnCount; ++c) preview.lines->setColumnWidth(c, 160);
    layout->addWidget(preview.lines);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    preview.confirm = new QPushButton(confirmText, &dialog);
    preview.confirm->setObjectName(QStringLiteral("ConfirmButton"));
    preview.confirm->setEnabled(confirmEnabled);
    preview.cancel = new QPushButton(QStringLiteral("Отмена"), &dialog);
    preview.cancel->setObjectName(QStringLiteral("CancelButton"));
    // Enter takes nothing: adding is a choice the user makes with the mouse or Tab.
    preview.cancel->setDefault(true);
    buttons->addWidget(preview.confirm);
    buttons->addWidget(preview.cancel);
    layout->addLayout(buttons);
    QObject::connect(preview.confirm, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(preview.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return preview;
}

// Ends with a space because further words are appended straight after it.
QString linesSummary(const QString& file, std::size_t taken, std::size_t refused) {
    return QStringLiteral("Файл %1: строк принято - %2, не принято - %3. ")
        .arg(file)
        .arg(taken)
        .arg(refused);
}

// Creates no controls: lineTable() returns null until layPreview has run.
ImportPreviewDialog::ImportPreviewDialog(const QString& objectName, const QString& title,
                                         QSize size, QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    resize(size);
}

// Meant to run once for a dialog, since a widget that already has a layout does not take a second
// one.
void ImportPreviewDialog::layPreview(const QString& summary, const QStringList& columns,
                                     std::vector<PreviewLine> lines, const QString& confirmText,
                                     bool confirmEnabled) {
    const ImportPreview preview =
        addImportPreview(*this, summary, columns, std::move(lines), confirmText, confirmEnabled);
    SummaryLabel = preview.summary;
    LineTable = preview.lines;
    ConfirmButton = preview.confirm;
    CancelButton = preview.cancel;
}

// `someRefused` picks both the ending and the button's words, while `taken` alone enables the
// button. With 3 taken and some refused, confirmSome shows 3 in place of %1; with 0 taken the
// button is disabled.
void ImportPreviewDialog::layPreview(const QString& summary, const ConfirmWords& words,
                                     bool someRefused, std::size_t taken,
                                     const QStringList& columns, std::vector<PreviewLine> lines) {
    layPreview(summary + (someRefused ? words.someRefused : words.allTaken), columns,
               std::move(lines), (someRefused ? words.confirmSome : words.confirm).arg(taken),
               taken > 0);
}

}  // namespace tarvesko
