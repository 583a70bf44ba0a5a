// SPDX-License-Identifier: MIT
#include "ui/project/sources_import_dialog.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/common/import_preview.h"
#include "ui/common/qt_text.h"
#include "ui/project/refused_lines.h"
#include "ui/project/warned_lines.h"

namespace tarvesko {

// Builds the preview of an imported source table: a line for each source taken, saying whether it
// replaces the parameters of a source already there or makes a new one, then the refused lines and
// the warnings. The project is only read here. The finished lines go to the base class's
// layPreview together with the summary, the button texts and the counts.
SourcesImportDialog::SourcesImportDialog(const QString& file, const project::SourceTable& table,
                                         const project::Project& project, QWidget* parent)
    : ImportPreviewDialog(QStringLiteral("SourcesImportDialog"),
                          QStringLiteral("Импорт параметров источников"), {820, 440}, parent) {
    setWindowModality(Qt::WindowModal);
    std::set<std::string, std::less<>> existing;
    // Numbers are compared as exact texts: with "0007" in the project, an imported "7" is
    // announced as a new source. The set is not extended by the imported lines.
    for (const project::Source& source : project.sources) existing.insert(source.number);
    std::vector<PreviewLine> lines;
    for (const project::ImportedSource& imported : table.sources) {
        const QString number = qtText(imported.number);
        QString outcome = existing.count(imported.number)
                              ? QStringLiteral("параметры источника № ") + number +
                                    QStringLiteral(" будут заменены")
                              : QStringLiteral("будет добавлен новый источник № ") + number;
        if (imported.fields.cleaning)
            outcome += QStringLiteral("; газоочистка: ") + qtText(imported.fields.cleaning->unit);
        const QString kind = qtText(project::kindWord(imported.fields.parameters.kind));
        lines.push_back({imported.line, {number, kind, outcome}, true});
    }
    // The 3 is the number of cells in a line and must match the cells pushed above and the
    // headings given to layPreview. Both helpers need lines before it is moved away.
    const int refused = addRefusedLines(lines, table.faults, 3);
    addWarnedLines(lines, table.warnings, 3);
    layPreview(linesSummary(file, table.sources.size(), refused) + warningsSummary(table.warnings),
               {QStringLiteral("Пока вы не нажмете «Принять», ничего не меняется."),
                QStringLiteral("Исправьте таблицу и импортируйте ее снова, или примите "
                               "только верные строки."),
                QStringLiteral("Принять (%1)"), QStringLiteral("Принять только верные (%1)")},
               !table.faults.empty(), table.sources.size(),
               {QStringLiteral("Источник"), QStringLiteral("Тип"), QStringLiteral("Что будет")},
               std::move(lines));
}

}  // namespace tarvesko
