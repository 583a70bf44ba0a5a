// SPDX-License-Identifier: MIT
#pragma once

// What the previews of the window's imports say alike of a file's lines.

#include <QString>
#include <set>
#include <vector>

#include "project/import/use_import.h"
#include "ui/common/import_preview.h"
#include "ui/common/qt_text.h"

namespace tarvesko {

// Adds a line to the preview for each fault, its text in the last of `columns` cells, the
// source and the brand as the line has them in the first two (so that a refused line is found
// in the table by what it says); gives how many of the file's lines were refused (a line may
// have several faults).
inline int addRefusedLines(std::vector<PreviewLine>& lines,
                           const std::vector<project::ImportFault>& faults, int columns) {
    std::set<int> refused;
    for (const project::ImportFault& fault : faults) {
        QStringList cells;
        for (int i = 1; i < columns; ++i)
            cells << (i == 1 ? qtText(fault.source) : i == 2 ? qtText(fault.brand) : QString());
        cells << QStringLiteral("не принята: ") + qtText(fault.text);
        lines.push_back({fault.line, cells, false});
        refused.insert(fault.line);
    }
    return static_cast<int>(refused.size());
}

}  // namespace tarvesko
