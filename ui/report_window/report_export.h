// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <vector>

#include "report/summary_table.h"

namespace tarvesko {

// An Excel workbook of the report's summary table, written from the run's rows: one sheet named
// by the table's heading, the column titles in bold, then one line a row with the code and name
// as text (codes such as 0616 keep their leading zero) and the two emissions as real numbers.
// False on failure.
bool writeSummaryWorkbook(const QString& path, const std::vector<SummaryRow>& rows);

// An OpenDocument text (opened by Word and LibreOffice) of the report's markup. False on failure.
bool writeReportDocument(const QString& path, const QString& html);

}  // namespace tarvesko
