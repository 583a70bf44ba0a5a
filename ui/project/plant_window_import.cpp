// SPDX-License-Identifier: MIT
// The window "Предприятие": the uses of a spreadsheet's table, and the sources' parameters of
// another, shown before they are taken.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <memory>

#include "desktop/user_materials.h"
#include "project/project_session.h"
#include "project/source_import.h"
#include "project/use_import.h"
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
    auto* dialog = new QFileDialog(parent, title, folder,
                                   QStringLiteral("Таблица CSV (*.csv);;Все файлы (*)"));
    dialog->setObjectName(name);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

// The table's text in UTF-8 (either dialect); nothing, the user told why, when it cannot be read.
std::optional<std::string> tableText(QWidget* parent, const QString& path) {
    std::string message;
    std::optional<std::string> text = readTableFile(QFile::encodeName(path).toStdString(), message);
    if (!text) tellProblem(parent, qtText(message));
    return text;
}

}  // namespace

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
    const std::optional<std::string> text = tableText(this, path);
    if (!text) return;
    // The same rules as tarvesko-calc --import-uses: the lines, then the lines against the
    // project as it is now.
    auto table = std::make_shared<project::UseTable>(project::readUseTable(*text, materials_));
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
    const std::optional<std::string> text = tableText(this, path);
    if (!text) return;
    // The same rules as tarvesko-calc --import-sources.
    auto table = std::make_shared<project::SourceTable>(project::readSourceTable(*text));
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
