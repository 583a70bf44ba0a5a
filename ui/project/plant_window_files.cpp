// SPDX-License-Identifier: MIT
// The window "Предприятие": its project files — new, open, save as, the recent ones, let go of
// while the window is closed.
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <utility>

#include "desktop/settings.h"
#include "project/session/background_job.h"
#include "project/session/project_computation.h"
#include "project/session/project_load.h"
#include "project/session/project_session.h"
#include "project/session/summary_export.h"
#include "ui/common/qt_text.h"
#include "ui/project/plant_window.h"
#include "ui/project/project_texts.h"
#include "ui/project/recent_projects.h"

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

void PlantWindow::newProject() {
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
        openFile(file, project::OpenIntent::CreateIfMissing, [this](bool opened) {
            if (opened) continueAddingUse();
        });
    });
    connect(dialog, &QDialog::rejected, this, [this] { pendingUse_.reset(); });
    dialog->open();
}

void PlantWindow::openProject() {
    QFileDialog* dialog = projectDialog(this, "OpenProjectDialog", QStringLiteral("Открыть проект"),
                                        startFolder(projectPath()), false);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) {
        openFile(file, project::OpenIntent::OpenExisting, [this](bool opened) {
            if (opened) continueAddingUse();
        });
    });
    connect(dialog, &QDialog::rejected, this, [this] { pendingUse_.reset(); });
    dialog->open();
}

void PlantWindow::saveProjectAs() {
    if (!session_) return;
    QFileDialog* dialog =
        projectDialog(this, "SaveProjectDialog", QStringLiteral("Сохранить проект как"),
                      startFolder(projectPath()), true);
    dialog->selectFile(QFileInfo(projectPath()).fileName());
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) {
        if (QFileInfo(file).absoluteFilePath() == QFileInfo(projectPath()).absoluteFilePath())
            return;  // every change is in the file already
        if (!session_ || busy()) return;
        project::OpenOutcome opened;
        saving_ = true;
        updateActions();
        runBeside(
            [&opened, path = localPath(file)] {
                opened = project::openProjectFile(path, project::OpenIntent::CreateIfMissing);
            },
            QStringLiteral("Сохранение проекта…"));
        saving_ = false;
        updateActions();
        if (!session_) return;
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
        fileNote_.clear();
        showProject();
        if (const QString status = withSaveNote({}); !status.isEmpty())
            StatusLabel->setText(status);
        // The copy has not been computed with its own reports yet; its totals are the same.
    });
    dialog->open();
}

void PlantWindow::fillRecentMenu() {
    RecentMenu->clear();
    const QStringList recent = RecentProjects::list();
    if (recent.isEmpty()) {
        RecentMenu->addAction(QStringLiteral("(нет)"))->setEnabled(false);
        return;
    }
    for (const QString& file : recent)
        RecentMenu->addAction(shownPath(file), this, [this, file] {
            openFile(file, project::OpenIntent::OpenExisting, [file](bool opened) {
                if (!opened) RecentProjects::forget(file);
            });
        });
}

void PlantWindow::tell(const QString& text) {
    // The project reopened as the window is made is told once the window shows.
    if (isVisible())
        tellProblem(this, text);
    else
        QTimer::singleShot(0, this, [this, text] { tellProblem(this, text); });
}

void PlantWindow::openFile(const QString& path, project::OpenIntent intent,
                           std::function<void(bool)> then) {
    if (!then) then = [](bool) {};
    // The open project chosen again stays as it is, with its outcomes and its deletion to undo: a
    // second open would find it held by this very window and give it read-only. One open
    // read-only is opened afresh, as whoever held it may have let go since.
    if (session_ && !session_->readOnly() && session_->isAt(localPath(path))) {
        RecentProjects::opened(projectPath());
        then(true);
        return;
    }
    if (busy()) {
        tell(QStringLiteral("Проект %1 не открыт: дождитесь конца расчета или открытия другого "
                            "проекта.")
                 .arg(path));
        then(false);
        return;
    }
    // Beside the window: a file on a slow disk, held locked by another program or built to keep
    // SQLite busy holds the open, never the program. The window takes no change meanwhile.
    load_ = std::make_unique<project::ProjectLoad>(localPath(path), intent);
    loadPath_ = path;
    afterLoad_ = std::move(then);
    ComputeProgress->setRange(0, 0);
    ComputeProgress->show();
    StatusLabel->setText(QStringLiteral("Открывается проект %1…").arg(shownPath(path)));
    updateActions();
    loadWatch_.start();
}

void PlantWindow::runBeside(const std::function<void()>& job, const QString& shownAs) {
    ++besideJobs_;
    // The bar shows a job only when it lasts long enough to be seen: most are over at once.
    const QString status = StatusLabel->text();
    const bool barShown = ComputeProgress->isVisible();
    QTimer shown;
    shown.setSingleShot(true);
    if (!shownAs.isEmpty()) {
        connect(&shown, &QTimer::timeout, this, [this, shownAs] {
            ComputeProgress->setRange(0, 0);
            ComputeProgress->show();
            StatusLabel->setText(shownAs);
        });
        shown.start(150);
    }
    QEventLoop loop;
    {
        project::BackgroundJob worker;
        worker.start([&job, &loop] {
            job();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }  // the worker is waited for
    if (!shownAs.isEmpty() && !shown.isActive()) {
        ComputeProgress->setVisible(barShown);
        StatusLabel->setText(status);
    }
    if (--besideJobs_ == 0 && std::exchange(closeAfterJobs_, false))
        QTimer::singleShot(0, this, &QWidget::close);
}

void PlantWindow::saveBeside(const std::function<void()>& write) {
    saving_ = true;
    updateActions();
    runBeside(write, QStringLiteral("Сохранение проекта…"));
    saving_ = false;
    updateActions();
    emit saveFinished();
}

void PlantWindow::discardBeside(std::unique_ptr<project::ProjectSession> session) {
    if (session) runBeside([&session] { session.reset(); });
}

void PlantWindow::watchLoad() {
    if (!load_) {
        loadWatch_.stop();
        return;
    }
    if (load_->finished() && besideJobs_ == 0) finishLoad();
}

void PlantWindow::finishLoad() {
    loadWatch_.stop();
    project::ProjectLoad::Outcome outcome = load_->take();
    load_.reset();
    ComputeProgress->hide();
    StatusLabel->clear();
    const QString path = std::exchange(loadPath_, QString());
    std::function<void(bool)> then = std::exchange(afterLoad_, nullptr);
    if (!outcome.file) {
        updateActions();
        tell(qtText(outcome.message));
        then(false);
        emit loadFinished();
        return;
    }
    const bool readOnly = outcome.file->readOnly();
    // The thread computes the project it was given: it ends with the project it computes. An
    // export is waited for.
    computation_.reset();
    export_.reset();
    watch_.stop();
    std::unique_ptr<project::ProjectSession> previous = std::move(session_);
    session_ = std::make_unique<project::ProjectSession>(std::move(outcome.file),
                                                         std::move(*outcome.project));
    // A file that can be changed has a message only when it is of an earlier version.
    fileNote_ = readOnly ? QString() : qtText(outcome.message);
    session_->setSaveRunner([this](const std::function<void()>& write) { saveBeside(write); });
    RecentProjects::opened(path);
    const QString why = outcome.message.empty()
                            ? QStringLiteral("Проект %1 открыт только для чтения.").arg(path)
                            : qtText(outcome.message);
    ReadOnlyLabel->setText(why + QStringLiteral(" Изменения в нем невозможны; «Сохранить как…» "
                                                "делает копию, которую можно менять."));
    // A few sources are computed at once, so that the window just shown takes a use from the
    // main window; a computation under way would refuse it.
    std::vector<std::size_t> left = computeMissingAtOnce();
    showProject();
    discardBeside(std::move(previous));
    if (readOnly) tell(why);
    startComputation(std::move(left), false);
    then(true);
    emit loadFinished();
}

void PlantWindow::tellUnsaved(const std::string& message) {
    const project::SaveRefusal why =
        session_ ? session_->lastRefusal() : project::SaveRefusal::Other;
    if (why != project::SaveRefusal::Changed && why != project::SaveRefusal::Replaced) {
        tellProblem(this, qtText(message));
        return;
    }
    QMessageBox ask(QMessageBox::Warning, qtText(settings::kApplicationTitle), qtText(message),
                    QMessageBox::Cancel, this);
    ask.setWindowModality(Qt::ApplicationModal);
    QAbstractButton* reload = ask.addButton(QStringLiteral("Перечитать"), QMessageBox::AcceptRole);
    ask.exec();
    // Not from inside the dialog whose change this was: it is closed by the reload.
    if (ask.clickedButton() == reload) QTimer::singleShot(0, this, &PlantWindow::reloadProject);
}

void PlantWindow::reloadProject() {
    if (besideJobs_ > 0) {
        QTimer::singleShot(10, this, &PlantWindow::reloadProject);
        return;
    }
    if (!session_ || busy()) return;
    // The dialogs hold places in the project as it was.
    for (QDialog* open : findChildren<QDialog*>())
        if (open->isVisible() && !qobject_cast<QMessageBox*>(open)) open->close();
    const QString path = projectPath();
    // Its lock goes first, or the file opened again would find it held by this very window.
    std::unique_ptr<project::ProjectSession> previous = std::move(session_);
    showProject();
    discardBeside(std::move(previous));
    openFile(path, project::OpenIntent::OpenExisting);
}

void PlantWindow::closeEvent(QCloseEvent* event) {
    // A write under way ends first, and what is typed goes to the file after it.
    if (besideJobs_ > 0) {
        closeAfterJobs_ = true;
        event->ignore();
        return;
    }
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

void PlantWindow::releaseProject() {
    if (!session_ || besideJobs_ > 0) return;
    closedProject_ = projectPath();
    std::unique_ptr<project::ProjectSession> previous = std::move(session_);
    showProject();
    discardBeside(std::move(previous));
}

void PlantWindow::reopenClosedProject() {
    if (session_ || closedProject_.isEmpty()) return;
    const QString path = std::exchange(closedProject_, QString());
    // As at the window's first showing: a project that cannot be opened any more is told and
    // left off the list.
    openFile(path, project::OpenIntent::OpenExisting, [this, path](bool opened) {
        if (!opened) RecentProjects::forget(path);
        if (opened) continueAddingUse();
    });
}

}  // namespace tarvesko
