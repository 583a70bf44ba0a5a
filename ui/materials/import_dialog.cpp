// SPDX-License-Identifier: MIT
#include "ui/materials/import_dialog.h"

#include <QTableWidget>
#include <utility>
#include <vector>

#include "ui/common/import_preview.h"
#include "ui/common/qt_text.h"
#include "ui/materials/material_editor.h"

namespace tarvesko {

ImportDialog::ImportDialog(const QString& file, const MaterialsImport& import,
                           const MaterialSet& current, QWidget* parent)
    : ImportPreviewDialog(QStringLiteral("ImportDialog"), QStringLiteral("Импорт материалов"),
                          {760, 420}, parent) {
    // The lines taken go in before the refused ones, each with its own line number, and the flag
    // at the end tells the two apart: true for a line that will be added.
    std::vector<PreviewLine> lines;
    for (const MaterialFileLine& line : import.taken) {
        const std::string& brand = line.entry.brand;
        // A brand the current set does not know has no origin. An empty optional equals neither
        // enumerator below, so such a brand falls through to "будет добавлена".
        const std::optional<MaterialOrigin> origin = current.originOf(brand);
        const QString outcome =
            origin == MaterialOrigin::User ? QStringLiteral("заменит вашу запись")
            : origin == MaterialOrigin::NoData ? QStringLiteral("заполнит марку справочника")
                                               : QStringLiteral("будет добавлена");
        lines.push_back({line.line, {qtText(brand), outcome}, true});
    }
    for (const MaterialFileFault& fault : import.refused)
        lines.push_back({fault.line,
                         {qtText(fault.brand),
                          QStringLiteral("не принята: ") + faultText(fault.column, fault.text)},
                         false});
    // Only the taken lines count on the button: 5 taken and 2 refused give "Добавить (5)". With
    // none taken the last argument is false. `lines` is moved from here and must not be read
    // afterwards.
    layPreview(linesSummary(file, import.taken.size(), import.refused.size()) +
                   QStringLiteral("Пока вы не нажмете «Добавить», ничего не добавляется."),
               {QStringLiteral("Марка"), QStringLiteral("Что будет")}, std::move(lines),
               QStringLiteral("Добавить (%1)").arg(import.taken.size()), !import.taken.empty());
    lineTable()->setColumnWidth(1, 200);
}

}  // namespace tarvesko
