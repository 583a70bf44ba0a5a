// SPDX-License-Identifier: MIT
#include "ui/report_window/report_export.h"

#include <xlsxwriter.h>

#include <QTextDocument>
#include <QTextDocumentWriter>
#include <string>
#include <string_view>

#include "calc/numbers.h"
#include "calc/substance.h"

namespace tarvesko {
namespace {

// libxlsxwriter takes zero-terminated texts; a string_view need not end in one.
void writeText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, std::string_view text,
               lxw_format* format = nullptr) {
    worksheet_write_string(sheet, row, column, std::string(text).c_str(), format);
}

// The number as the report prints it (15 significant digits), so that a cell holds what the
// report says: 0.05217, not the 0.05217000000000001 the arithmetic left.
double asPrinted(double value) { return numberOf(formatNumber(value, '.'), '.'); }

}  // namespace

// Cells gather inside libxlsxwriter's workbook, and the file is finished by workbook_close on the
// last line, so its result decides what is returned. Rows and columns count from 0.
bool writeSummaryWorkbook(const QString& path, const std::vector<SummaryRow>& rows) {
    lxw_workbook* workbook = workbook_new(path.toUtf8().constData());
    if (!workbook) return false;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, std::string(kSummaryHeading).c_str());
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    // A title longer than its column is wide breaks into more lines instead of being cut off by
    // the next title.
    format_set_text_wrap(bold);
    worksheet_set_column(sheet, 0, 0, 10, nullptr);
    worksheet_set_column(sheet, 1, 1, 40, nullptr);
    worksheet_set_column(sheet, 2, 3, 22, nullptr);
    for (std::size_t column = 0; column < kSummaryColumns.size(); ++column)
        writeText(sheet, 0, lxw_col_t(column), kSummaryColumns[column], bold);
    lxw_row_t line = 1;
    for (const SummaryRow& row : rows) {
        writeText(sheet, line, 0, code(row.substance));
        writeText(sheet, line, 1, tableName(row.substance));
        worksheet_write_number(sheet, line, 2, asPrinted(row.maxOneTime), nullptr);
        worksheet_write_number(sheet, line, 3, asPrinted(row.gross), nullptr);
        ++line;
    }
    // Closing also frees the workbook with its sheet and format, so none of them may be used after
    // this call.
    return workbook_close(workbook) == LXW_NO_ERROR;
}

bool writeReportDocument(const QString& path, const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    // Naming the format keeps the writer from choosing one by the path's suffix: a file named
    // without .odt is still OpenDocument.
    QTextDocumentWriter writer(path, QByteArrayLiteral("odf"));
    return writer.write(&document);
}

}  // namespace tarvesko
