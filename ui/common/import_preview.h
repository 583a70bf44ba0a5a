// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace tarvesko {

// One line of a table to import: its number in the file, the cells shown for it (the last one
// says what happens to the line), and whether it is taken.
struct PreviewLine {
    int line = 0;
    QStringList cells;
    bool taken = false;
};

// The controls of an import's preview, made by addImportPreview.
struct ImportPreview {
    QLabel* summary = nullptr;       // "SummaryLabel"
    QTableWidget* lines = nullptr;   // "LineTable"
    QPushButton* confirm = nullptr;  // "ConfirmButton": accepts the dialog
    QPushButton* cancel = nullptr;   // "CancelButton", the default: rejects it
};

// Lays out `dialog` as the preview of an import, before anything is added: the summary, then a
// table of `lines` in the order of the file (a refused line's last cell in red, every last cell
// with its text as a tooltip), then the buttons. Nothing is added unless the user confirms.
ImportPreview addImportPreview(QDialog& dialog, const QString& summary, const QStringList& columns,
                               std::vector<PreviewLine> lines, const QString& confirmText,
                               bool confirmEnabled);

// The first words of a preview's summary: the file, how many of its lines are taken and
// refused.
QString linesSummary(const QString& file, std::size_t taken, std::size_t refused);

// The words of a preview that say what the buttons do, as no line of the file is refused or
// some are.
struct ConfirmWords {
    QString allTaken;     // the summary's last words while every line is taken
    QString someRefused;  // the summary's last words while some line is refused
    QString confirm;      // the confirm button's, %1 the lines taken
    QString confirmSome;  // the same while some line is refused
};

// The frame of the imports' previews, each dialog giving its own columns and texts.
class ImportPreviewDialog : public QDialog {
    Q_OBJECT
  protected:
    ImportPreviewDialog(const QString& objectName, const QString& title, QSize size,
                        QWidget* parent);

    // Lays out the preview (addImportPreview) and keeps its controls.
    void layPreview(const QString& summary, const QStringList& columns,
                    std::vector<PreviewLine> lines, const QString& confirmText,
                    bool confirmEnabled);
    // The same, the summary ending and the confirm button worded by `words` as some line is
    // refused or none; the button counts the lines taken and is off without any.
    void layPreview(const QString& summary, const ConfirmWords& words, bool someRefused,
                    std::size_t taken, const QStringList& columns, std::vector<PreviewLine> lines);

    // The preview's table, for a dialog that sizes its own columns.
    QTableWidget* lineTable() const { return LineTable; }

  private:
    // SummaryLabel — the file, and how many lines are taken and refused
    QLabel* SummaryLabel = nullptr;
    // LineTable — one row a line of the file: line, the dialog's columns, what happens to it
    QTableWidget* LineTable = nullptr;
    // ConfirmButton — takes the lines taken; disabled when there are none
    QPushButton* ConfirmButton = nullptr;
    // CancelButton — closes, taking nothing
    QPushButton* CancelButton = nullptr;
};

}  // namespace tarvesko
