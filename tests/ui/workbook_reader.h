// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tarvesko::testsupport {

// A sheet of an .xlsx workbook as the tests read it back: the file unpacked and its XML
// read, without any spreadsheet library.
struct WorkbookSheet {
    QString name;
    // Row by row from row 1, each row's cells from column A: a text cell holds a QString, a number
    // cell a double, a missing cell an invalid QVariant.
    QList<QVariantList> rows;
};

// The sheet named `name`; empty (no name, no rows) when the file is missing, is not such a
// workbook or has no such sheet.
WorkbookSheet readSheet(const QString& path, const QString& name);

// The files of a zip archive (a workbook, an OpenDocument text) by name, unpacked; empty when
// the file is missing or no such archive.
QHash<QString, QByteArray> unpackedFiles(const QString& path);

// Every number written with a decimal comma in the XML files among `files` (an attribute such as
// a width "46,7109375" or a length "17,000cm", a cell's value "<v>0,02</v>"), as
// "FILE element attribute=value" or "FILE <v>value"; no reader of these formats takes one.
QStringList commaNumbers(const QHash<QString, QByteArray>& files);

}  // namespace tarvesko::testsupport
