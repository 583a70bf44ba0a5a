// SPDX-License-Identifier: MIT
#include "ui/project/uses_import_dialog.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/common/import_preview.h"
#include "ui/common/qt_text.h"
#include "ui/project/refused_lines.h"
#include "ui/project/warned_lines.h"

namespace tarvesko {

// Builds the preview of an imported table of uses: a line for each use taken, naming the source it
// would go to and whether that source is new, then the refused lines. The warnings are joined to
// the line of the use they concern instead of getting lines of their own. The project is only read
// here, and layPreview of the base class receives the result.
UsesImportDialog::UsesImportDialog(const QString& file, const project::UseTable& table,
                                   const project::Project& project, QWidget* parent)
    : ImportPreviewDialog(QStringLiteral("UsesImportDialog"),
                          QStringLiteral("Импорт материалов источников"), {820, 440}, parent) {
    setWindowModality(Qt::WindowModal);
    std::set<std::string, std::less<>> existing;
    for (const project::Source& source : project.sources) existing.insert(source.number);
    // Keyed by the table's line number, and a multimap because one line may have several warnings.
    // Equal keys keep the order in which they were inserted.
    std::multimap<int, std::string> warnings;
    for (const project::ImportFault& warning : table.warnings)
        warnings.emplace(warning.line, warning.text);
    std::vector<PreviewLine> lines;
    for (const project::ImportedUse& imported : table.uses) {
        const QString number = qtText(imported.sourceNumber);
        // The source number is matched as exact text, so "03" and "3" are two sources.
        QString outcome = existing.count(imported.sourceNumber)
                              ? QStringLiteral("будет добавлен к источнику № ") + number
                              : QStringLiteral("будет добавлен к новому источнику № ") + number;
        // A brand without data or a number cell: taken, and told what to do after.
        for (auto [warning, end] = warnings.equal_range(imported.line); warning != end; ++warning)
            outcome += QStringLiteral("; ") + qtText(warning->second);
        lines.push_back({imported.line, {number, qtText(imported.use.input.brand), outcome}, true});
    }
    const int refused = addRefusedLines(lines, table.faults, 3);
    layPreview(linesSummary(file, table.uses.size(), refused) + warningsSummary(table.warnings),
               {QStringLiteral("Пока вы не нажмете «Добавить», ничего не добавляется."),
                QStringLiteral("Исправьте таблицу и импортируйте ее снова, или добавьте "
                               "только принятые строки."),
                QStringLiteral("Добавить (%1)"), QStringLiteral("Добавить только принятые (%1)")},
               !table.faults.empty(), table.uses.size(),
               {QStringLiteral("Источник"), QStringLiteral("Марка"), QStringLiteral("Что будет")},
               std::move(lines));
}

}  // namespace tarvesko
