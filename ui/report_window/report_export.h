// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

namespace tarvesko {

// One row of the report's summary table, the numbers as numbers.
struct SummaryRow {
    QString code;
    QString name;
    double maxOneTime = 0;  // g/s
    double gross = 0;       // t/year
};

struct SummaryTable {
    QStringList header;
    QList<SummaryRow> rows;
};

// The summary table of a report's markup, as written or as the browser serialises it. Numbers
// are read with either decimal separator. Empty when the markup holds no summary table.
SummaryTable summaryTableOf(const QString& html);

// An Excel workbook with the summary table, its numbers as real numbers. False on failure.
bool writeSummaryWorkbook(const QString& path, const SummaryTable& table);

// An OpenDocument text (opened by Word and LibreOffice) of the report's markup. False on failure.
bool writeReportDocument(const QString& path, const QString& html);

}  // namespace tarvesko
