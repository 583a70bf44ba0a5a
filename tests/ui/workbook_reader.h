// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace tarvesko::testing {

// A sheet of an .xlsx workbook as the tests read it back: the file unpacked and its XML
// read, without any spreadsheet library.
struct WorkbookSheet {
    QString name;
    // Row by row from row 1, each row's cells from column A: a text cell holds a QString, a number
    // cell a double, a missing cell an invalid QVariant.
    QList<QVariantList> rows;
    // The widths set for columns, by column (0 for A), in Excel's unit as stored.
    QMap<int, double> columnWidths;
};

// Empty (no name, no rows) when the file is missing or not such a workbook.
WorkbookSheet readFirstSheet(const QString& path);
// The sheet named `name`; empty when the workbook has none.
WorkbookSheet readSheet(const QString& path, const QString& name);

// The files of a zip archive (a workbook, an OpenDocument text) by name, unpacked; empty when
// the file is missing or no such archive.
QHash<QString, QByteArray> unpackedFiles(const QString& path);

}  // namespace tarvesko::testing
