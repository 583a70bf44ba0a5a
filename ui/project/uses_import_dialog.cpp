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

UsesImportDialog::UsesImportDialog(const QString& file, const project::UseTable& table,
                                   const project::Project& project, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("UsesImportDialog"));
    setWindowTitle(QStringLiteral("Импорт материалов источников"));
    setWindowModality(Qt::WindowModal);
    resize(820, 440);
    std::set<std::string, std::less<>> existing;
    for (const project::Source& source : project.sources) existing.insert(source.number);
    std::multimap<int, std::string> warnings;
    for (const project::ImportFault& warning : table.warnings)
        warnings.emplace(warning.line, warning.text);
    std::vector<PreviewLine> lines;
    for (const project::ImportedUse& imported : table.uses) {
        const QString number = qtText(imported.sourceNumber);
        QString outcome = existing.count(imported.sourceNumber)
                              ? QStringLiteral("будет добавлен к источнику № ") + number
                              : QStringLiteral("будет добавлен к новому источнику № ") + number;
        // A brand without data or a number cell: taken, and told what to do after.
        for (auto [warning, end] = warnings.equal_range(imported.line); warning != end; ++warning)
            outcome += QStringLiteral("; ") + qtText(warning->second);
        lines.push_back({imported.line, {number, qtText(imported.use.input.brand), outcome}, true});
    }
    const int refused = addRefusedLines(lines, table.faults, 3);
    const ImportPreview preview = addImportPreview(
        *this,
        linesSummary(file, table.uses.size(), refused) + warningsSummary(table.warnings) +
            (table.faults.empty()
                 ? QStringLiteral("Пока вы не нажмете «Добавить», ничего не добавляется.")
                 : QStringLiteral("Исправьте таблицу и импортируйте ее снова, или добавьте "
                                  "только принятые строки.")),
        {QStringLiteral("Источник"), QStringLiteral("Марка"), QStringLiteral("Что будет")},
        std::move(lines),
        (table.faults.empty() ? QStringLiteral("Добавить (%1)")
                              : QStringLiteral("Добавить только принятые (%1)"))
            .arg(table.uses.size()),
        !table.uses.empty());
    SummaryLabel = preview.summary;
    LineTable = preview.lines;
    ConfirmButton = preview.confirm;
    CancelButton = preview.cancel;
}

}  // namespace tarvesko
