// SPDX-License-Identifier: MIT
#pragma once

// A workbook's sheet as the window suites compare it, read by the one reader of the packages
// (tests/support/package_reader.h): Qt values, so that a row compares with a QVariantList.

#include <QList>
#include <QString>
#include <QVariant>
#include <string>
#include <vector>

#include "tests/support/package_reader.h"
#include "tests/support/qt_file_bytes.h"

namespace tarvesko::testsupport {

struct WorkbookSheet {
    QString name;
    // Row by row from row 1, each row's cells from column A: a text cell holds a QString, a number
    // cell a double, a missing cell an invalid QVariant.
    QList<QVariantList> rows;
};

// The sheet named `name` of the workbook at `path`; empty (no name, no rows) when the file is
// missing, is not such a workbook or has no such sheet.
inline WorkbookSheet readSheet(const QString& path, const QString& name) {
    const Workbook book = readWorkbook(fileBytes(path).toStdString());
    const Sheet& sheet = book.sheet(name.toStdString());
    WorkbookSheet read;
    read.name = QString::fromStdString(sheet.name);
    for (const std::vector<SheetCell>& cells : sheet.rows) {
        QVariantList row;
        for (const SheetCell& cell : cells) {
            if (cell.kind == SheetCell::Kind::Text)
                row.append(QString::fromStdString(cell.text));
            else if (cell.kind == SheetCell::Kind::Number)
                row.append(cell.number);
            else
                row.append(QVariant());
        }
        read.rows.append(row);
    }
    return read;
}

// The package (a workbook, an OpenDocument text) at `path`, unpacked; empty when the file is
// missing or no such archive.
inline std::vector<ZipEntry> unpackedFile(const QString& path) {
    return unzip(fileBytes(path).toStdString());
}

}  // namespace tarvesko::testsupport
