// SPDX-License-Identifier: MIT
#pragma once

// The warnings of an import's preview: cells of a workbook taken as they are but perhaps not as
// typed (a source number that lost its leading zeros), each a line of its own beside the line
// taken.

#include <QString>
#include <vector>

#include "project/import/use_import.h"
#include "ui/common/import_preview.h"
#include "ui/common/qt_text.h"

namespace tarvesko {

// Adds a line for each warning, its text in the last of `columns` cells.
inline void addWarnedLines(std::vector<PreviewLine>& lines,
                           const std::vector<project::ImportFault>& warnings, int columns) {
    for (const project::ImportFault& warning : warnings) {
        QStringList cells;
        for (int i = 1; i < columns; ++i) cells << QString();
        cells << QStringLiteral("принята, но: ") + qtText(warning.text);
        lines.push_back({warning.line, cells, true});
    }
}

// The summary's words of the warnings; empty without any.
inline QString warningsSummary(const std::vector<project::ImportFault>& warnings) {
    if (warnings.empty()) return {};
    return QStringLiteral("Предупреждений - %1: проверьте строки с ними. ").arg(warnings.size());
}

}  // namespace tarvesko
