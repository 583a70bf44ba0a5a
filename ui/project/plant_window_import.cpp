// SPDX-License-Identifier: MIT
// The window "Предприятие": the uses of a spreadsheet's table, and the sources' parameters of
// another, shown before they are taken.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <functional>
#include <memory>

#include "desktop/user_materials.h"
#include "project/import/import_table.h"
#include "project/import/source_import.h"
#include "project/import/use_import.h"
#include "project/session/project_session.h"
#include "ui/common/qt_text.h"
#include "ui/project/plant_window.h"
#include "ui/project/project_texts.h"
#include "ui/project/sources_import_dialog.h"
#include "ui/project/uses_import_dialog.h"

namespace tarvesko {
namespace {

// The dialog that picks a spreadsheet's table to import, opening in the project's folder.
QFileDialog* tableDialog(QWidget* parent, const QString& title, const QString& name,
                         const QString& folder) {
    auto* dialog = new QFileDialog(
        parent, title, folder,
        QStringLiteral("Таблицы (*.csv *.xlsx *.ods *.xls);;Таблица CSV (*.csv);;Книга Excel "
                       "(*.xlsx *.xls);;Книга OpenDocument (*.ods);;Все файлы (*)"));
    dialog->setObjectName(name);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

// The table: a CSV's text in UTF-8 (either dialect) or a workbook's sheet, `sheet` or its first;
// nothing, the user told why, when it cannot be read.
std::optional<project::ImportTable> importTable(QWidget* parent, const QString& path,
                                                const QString& sheet = QString()) {
    std::string message;
    const std::string name = QFile::encodeName(path).toStdString();
    const std::optional<std::string> bytes = readTableFileBytes(name, message);
    std::optional<project::ImportTable> table =
        bytes ? project::importTableOf(*bytes, name, sheet.toStdString(), message) : std::nullopt;
    if (!table) tellProblem(parent, qtText(message));
    return table;
}

// Of a book of several sheets, asks which to import: `chosen` gets the sheet's table once the
// user picks one; nothing happens when the user cancels. False for a CSV or a book of one sheet,
// whose table is the one to preview.
bool askSheet(QWidget* parent, const QString& path, const project::ImportTable& table,
              std::function<void(const project::ImportTable&)> chosen) {
    if (!table.workbook || table.workbook->sheets.size() < 2) return false;
    QStringList sheets;
    for (const std::string& sheet : table.workbook->sheets) sheets << qtText(sheet);
    auto* dialog = new QInputDialog(parent);
    dialog->setObjectName(QStringLiteral("ImportSheetDialog"));
    dialog->setWindowTitle(QStringLiteral("Лист книги"));
    dialog->setLabelText(QStringLiteral("В книге %1 несколько листов. Из какого импортировать?")
                             .arg(QFileInfo(path).fileName()));
    dialog->setComboBoxItems(sheets);
    dialog->setComboBoxEditable(false);
    dialog->setTextValue(sheets.front());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QInputDialog::textValueSelected, parent,
                     [parent, path, chosen](const QString& sheet) {
                         const std::optional<project::ImportTable> read =
                             importTable(parent, path, sheet);
                         if (read) chosen(*read);
                     });
    dialog->open();
    return true;
}

}  // namespace

// Does nothing without a project, during a computation or load, or on a read-only project.
// Otherwise it only asks for the file; takeUsesFrom goes on from there once one is chosen.
void PlantWindow::importUses() {
    if (!session_ || busy() || session_->readOnly()) return;
    QFileDialog* dialog =
        tableDialog(this, QStringLiteral("Импорт материалов источников из таблицы"),
                    QStringLiteral("ImportUsesFileDialog"), QFileInfo(projectPath()).path());
    connect(dialog, &QFileDialog::fileSelected, this, &PlantWindow::takeUsesFrom);
    dialog->open();
}

void PlantWindow::takeUsesFrom(const QString& path) {
    if (!session_ || busy() || session_->readOnly()) return;
    const std::optional<project::ImportTable> read = importTable(this, path);
    if (!read) return;
    if (!askSheet(this, path, *read,
                  [this, path](const project::ImportTable& sheet) { previewUses(path, sheet); }))
        previewUses(path, *read);
}

void PlantWindow::previewUses(const QString& path, const project::ImportTable& read) {
    if (!session_ || busy() || session_->readOnly()) return;
    // The same rules as tarvesko-calc --import-uses: the lines, then the lines against the
    // project as it is now.
    auto table =
        std::make_shared<project::UseTable>(project::readUseTable(read.source(), materials_));
    project::refuseConflictsWith(session_->project(), *table);
    auto* preview = new UsesImportDialog(path, *table, session_->project(), this);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    connect(preview, &QDialog::accepted, this, [this, table] {
        if (!session_ || busy() || session_->readOnly() || table->uses.empty()) return;
        std::string message;
        if (changed(session_->addImportedUses(table->uses, message), message, std::nullopt))
            StatusLabel->setText(withSaveNote(
                QStringLiteral("Добавлено материалов из таблицы: %1.").arg(table->uses.size())));
    });
    preview->open();
}

void PlantWindow::importSources() {
    if (!session_ || busy() || session_->readOnly()) return;
    QFileDialog* dialog =
        tableDialog(this, QStringLiteral("Импорт параметров источников из таблицы"),
                    QStringLiteral("ImportSourcesFileDialog"), QFileInfo(projectPath()).path());
    connect(dialog, &QFileDialog::fileSelected, this, &PlantWindow::takeSourcesFrom);
    dialog->open();
}

void PlantWindow::takeSourcesFrom(const QString& path) {
    if (!session_ || busy() || session_->readOnly()) return;
    const std::optional<project::ImportTable> read = importTable(this, path);
    if (!read) return;
    if (!askSheet(this, path, *read,
                  [this, path](const project::ImportTable& sheet) { previewSources(path, sheet); }))
        previewSources(path, *read);
}

void PlantWindow::previewSources(const QString& path, const project::ImportTable& read) {
    if (!session_ || busy() || session_->readOnly()) return;
    // The same rules as tarvesko-calc --import-sources.
    auto table = std::make_shared<project::SourceTable>(project::readSourceTable(read.source()));
    project::refuseConflictsWith(session_->project(), *table);
    auto* preview = new SourcesImportDialog(path, *table, session_->project(), this);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    connect(preview, &QDialog::accepted, this, [this, table] {
        if (!session_ || busy() || session_->readOnly() || table->sources.empty()) return;
        std::string message;
        if (changed(session_->importSources(table->sources, message), message, std::nullopt))
            StatusLabel->setText(
                withSaveNote(QStringLiteral("Приняты параметры источников из таблицы: %1.")
                                 .arg(table->sources.size())));
    });
    preview->open();
}

}  // namespace tarvesko
