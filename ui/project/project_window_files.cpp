// SPDX-License-Identifier: MIT
// The window "Предприятие": its project files — new, open, save as, the recent ones, let go of
// while the window is closed.
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>
#include <utility>

#include "ui/common/qt_text.h"
#include "ui/project/project_computation.h"
#include "ui/project/project_session.h"
#include "ui/project/project_texts.h"
#include "ui/project/project_window.h"
#include "ui/project/recent_projects.h"
#include "ui/project/summary_export.h"

namespace tarvesko {
namespace {

const QString kProjectFiles = QStringLiteral("Проекты Тарвеско (*.tarvesko);;Все файлы (*)");

std::string localPath(const QString& file) { return QFile::encodeName(file).toStdString(); }

// Where a file dialog starts: beside the open project, else at home.
QString startFolder(const QString& projectPath) {
    return projectPath.isEmpty() ? QDir::homePath() : QFileInfo(projectPath).path();
}

QFileDialog* projectDialog(QWidget* parent, const char* name, const QString& title,
                           const QString& start, bool save) {
    auto* dialog = new QFileDialog(parent, title, start, kProjectFiles);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setDefaultSuffix(QStringLiteral("tarvesko"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

}  // namespace

void ProjectWindow::newProject() {
    // A new project never takes the place of a file that is there.
    QFileDialog* dialog = projectDialog(this, "NewProjectDialog", QStringLiteral("Новый проект"),
                                        startFolder(projectPath()), true);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) {
        if (QFileInfo::exists(file)) {
            tellProblem(this, QStringLiteral("Файл %1 уже есть: новый проект в нем не создан. "
                                             "Откройте его кнопкой «Открыть…» или выберите "
                                             "другое имя.")
                                  .arg(file));
            pendingUse_.reset();
            return;
        }
        if (openFile(file, project::OpenIntent::CreateIfMissing)) continueAddingUse();
    });
    connect(dialog, &QDialog::rejected, this, [this] { pendingUse_.reset(); });
    dialog->open();
}

void ProjectWindow::openProject() {
    QFileDialog* dialog = projectDialog(this, "OpenProjectDialog", QStringLiteral("Открыть проект"),
                                        startFolder(projectPath()), false);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) {
        if (openFile(file, project::OpenIntent::OpenExisting)) continueAddingUse();
    });
    connect(dialog, &QDialog::rejected, this, [this] { pendingUse_.reset(); });
    dialog->open();
}

void ProjectWindow::saveProjectAs() {
    if (!session_) return;
    QFileDialog* dialog =
        projectDialog(this, "SaveProjectDialog", QStringLiteral("Сохранить проект как"),
                      startFolder(projectPath()), true);
    dialog->selectFile(QFileInfo(projectPath()).fileName());
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) {
        if (QFileInfo(file).absoluteFilePath() == QFileInfo(projectPath()).absoluteFilePath())
            return;  // every change is in the file already
        project::OpenOutcome opened =
            project::openProjectFile(localPath(file), project::OpenIntent::CreateIfMissing);
        if (!opened.file || opened.file->readOnly()) {
            tellProblem(this, qtText(opened.message));
            return;
        }
        std::string message;
        if (!session_->moveTo(std::move(opened.file), message)) {
            tellProblem(this, qtText(message));
            return;
        }
        RecentProjects::opened(file);
        showProject();
        // The copy has not been computed with its own reports yet; its totals are the same.
    });
    dialog->open();
}

void ProjectWindow::fillRecentMenu() {
    RecentMenu->clear();
    const QStringList recent = RecentProjects::list();
    if (recent.isEmpty()) {
        RecentMenu->addAction(QStringLiteral("(нет)"))->setEnabled(false);
        return;
    }
    for (const QString& file : recent)
        RecentMenu->addAction(shownPath(file), this, [this, file] {
            if (!openFile(file, project::OpenIntent::OpenExisting)) RecentProjects::forget(file);
        });
}

void ProjectWindow::tell(const QString& text) {
    // The project reopened as the window is made is told once the window shows.
    if (isVisible())
        tellProblem(this, text);
    else
        QTimer::singleShot(0, this, [this, text] { tellProblem(this, text); });
}

bool ProjectWindow::openFile(const QString& path, project::OpenIntent intent) {
    // The open project chosen again stays as it is, with its outcomes and its deletion to undo: a
    // second open would find it held by this very window and give it read-only. One open
    // read-only is opened afresh, as whoever held it may have let go since.
    if (session_ && !session_->readOnly() && session_->isAt(localPath(path))) {
        RecentProjects::opened(projectPath());
        return true;
    }
    project::OpenOutcome opened = project::openProjectFile(localPath(path), intent);
    if (!opened.file) {
        tell(qtText(opened.message));
        return false;
    }
    std::string message;
    std::optional<project::Project> loaded = opened.file->load(message);
    if (!loaded) {
        tell(qtText(message));
        return false;
    }
    const bool readOnly = opened.file->readOnly();
    // The thread computes the project it was given: it ends with the project it computes. An
    // export is waited for.
    computation_.reset();
    export_.reset();
    watch_.stop();
    ComputeProgress->hide();
    session_ = std::make_unique<ProjectSession>(std::move(opened.file), std::move(*loaded));
    RecentProjects::opened(path);
    const QString why = opened.message.empty()
                            ? QStringLiteral("Проект %1 открыт только для чтения.").arg(path)
                            : qtText(opened.message);
    ReadOnlyLabel->setText(why + QStringLiteral(" Изменения в нем невозможны; «Сохранить как…» "
                                                "делает копию, которую можно менять."));
    // A few sources are computed at once, so that the window just shown takes a use from the
    // main window; a computation under way would refuse it.
    std::vector<std::size_t> left = computeMissingAtOnce();
    showProject();
    if (readOnly) tell(why);
    startComputation(std::move(left), false);
    return true;
}

void ProjectWindow::closeEvent(QCloseEvent* event) {
    // What is typed in a plant field goes to the file before the file goes; when it cannot be
    // saved, the message says why and the window stays open with what was typed.
    if (!plantEdited()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    // A computation or an export under way lets go of it as it ends (see the constructor).
    if (!busy()) releaseProject();
}

void ProjectWindow::releaseProject() {
    if (!session_) return;
    closedProject_ = projectPath();
    session_.reset();
    showProject();
}

void ProjectWindow::reopenClosedProject() {
    if (session_ || closedProject_.isEmpty()) return;
    const QString path = std::exchange(closedProject_, QString());
    // As at the window's first showing: a project that cannot be opened any more is told and
    // left off the list.
    if (!openFile(path, project::OpenIntent::OpenExisting)) RecentProjects::forget(path);
}

}  // namespace tarvesko
