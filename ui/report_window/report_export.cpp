// SPDX-License-Identifier: MIT
#include "ui/report_window/report_export.h"

#include <xlsxwriter.h>

#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentWriter>

#include "calc/numbers.h"
#include "ui/common/qt_text.h"

namespace tarvesko {
namespace {

const QString kSummaryHeading = QStringLiteral("Итого по источнику");

QString cellText(QString markup) {
    // What follows the cell's start tag, without the tags inside it.
    markup = markup.mid(markup.indexOf(u'>') + 1);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    markup.remove(tags);
    markup.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    markup.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return markup.simplified();
}

QStringList cellsOf(const QString& row) {
    static const QRegularExpression cellStart(QStringLiteral("<td"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList parts = row.split(cellStart);
    parts.removeFirst();  // the row's own start tag
    QStringList cells;
    for (const QString& part : parts) cells.append(cellText(part));
    return cells;
}

// The report writes numbers with the separator of the locale it was made in, which need not be
// this one's: either separator is read.
double numberOfCell(QString text) { return numberOf(utf8Text(text.replace(u',', u'.')), '.'); }

}  // namespace

SummaryTable summaryTableOf(const QString& html) {
    SummaryTable table;
    const qsizetype heading = html.indexOf(kSummaryHeading);
    if (heading < 0) return table;
    const qsizetype start = html.indexOf(QStringLiteral("<table"), heading, Qt::CaseInsensitive);
    if (start < 0) return table;
    const qsizetype end = html.indexOf(QStringLiteral("</table"), start, Qt::CaseInsensitive);
    const QString markup = html.mid(start, end < 0 ? -1 : end - start);
    static const QRegularExpression rowStart(QStringLiteral("<tr"),
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList rows = markup.split(rowStart);
    rows.removeFirst();  // the table's start tag
    for (const QString& row : rows) {
        const QStringList cells = cellsOf(row);
        if (cells.size() < 4) continue;
        if (table.header.isEmpty()) {
            table.header = cells.mid(0, 4);
            continue;
        }
        table.rows.append({cells[0], cells[1], numberOfCell(cells[2]), numberOfCell(cells[3])});
    }
    return table;
}

bool writeSummaryWorkbook(const QString& path, const SummaryTable& table) {
    lxw_workbook* workbook = workbook_new(path.toUtf8().constData());
    if (!workbook) return false;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, kSummaryHeading.toUtf8().constData());
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    format_set_text_wrap(bold);
    worksheet_set_column(sheet, 0, 0, 10, nullptr);
    worksheet_set_column(sheet, 1, 1, 40, nullptr);
    worksheet_set_column(sheet, 2, 3, 22, nullptr);
    for (int column = 0; column < table.header.size(); ++column)
        worksheet_write_string(sheet, 0, lxw_col_t(column),
                               table.header[column].toUtf8().constData(), bold);
    lxw_row_t row = 1;
    for (const SummaryRow& entry : table.rows) {
        // Codes such as 0616 keep their leading zero as text.
        worksheet_write_string(sheet, row, 0, entry.code.toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, row, 1, entry.name.toUtf8().constData(), nullptr);
        worksheet_write_number(sheet, row, 2, entry.maxOneTime, nullptr);
        worksheet_write_number(sheet, row, 3, entry.gross, nullptr);
        ++row;
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}

bool writeReportDocument(const QString& path, const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    QTextDocumentWriter writer(path, QByteArrayLiteral("odf"));
    return writer.write(&document);
}

}  // namespace tarvesko
