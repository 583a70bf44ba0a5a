// SPDX-License-Identifier: MIT
// The window "Предприятие": computing the plant beside the window, the sources' reports and the
// plant's summary.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <utility>

#include "files/output_folder.h"
#include "project/outputs/inventory_files.h"
#include "project/outputs/plant_file_names.h"
#include "project/outputs/plant_outputs.h"
#include "project/outputs/plant_source_report.h"
#include "project/outputs/plant_summary.h"
#include "project/outputs/report_file_names.h"
#include "project/session/project_computation.h"
#include "project/session/project_session.h"
#include "project/session/summary_export.h"
#include "ui/common/qt_text.h"
#include "ui/common/report_windows.h"
#include "ui/project/plant_window.h"
#include "ui/project/project_texts.h"
#include "ui/project/report_files.h"
#include "ui/project/source_table_model.h"

namespace tarvesko {
namespace {

// Computes the plant, writes its reports and exports its summary without holding up the window.
// startComputation or writeSummary creates the job and starts watch_; watchComputation then
// follows it and passes a finished one to finishComputation or finishExport, which bring the
// result into the window and emit a signal. The user's actions here are turned away while busy(),
// so they do not start a second job. Large copies of the plant are made and destroyed through
// runBeside. openReport differs: it writes the report of one source directly, with no job to
// watch.
QString decoded(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

const QString kWorkbookFilter = QStringLiteral("Книга Excel (*.xlsx)");
// The export dialog compares the chosen filter with this same string to set the file suffix, so
// its filter list has to be built from it.
const QString kTableFilter = QStringLiteral("Таблица CSV (*.csv)");

}  // namespace

// Takes every source, also those with an outcome, since all the reports are written anew: three
// sources give the indices 0, 1, 2. A plant without sources starts nothing.
void PlantWindow::computeAll() {
    if (!session_ || busy()) return;
    std::vector<std::size_t> all(session_->project().sources.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    startComputation(std::move(all), true);
}

// Starts a job for the given source indices; an empty list changes nothing, so changed can call it
// unconditionally. Only with writeReports are a folder and footer passed on. Without them the job
// just counts totals, and finishComputation tells the two kinds apart by writesReports.
void PlantWindow::startComputation(std::vector<std::size_t> sources, bool writeReports) {
    if (sources.empty()) return;
    std::optional<project::ProjectComputation::Reports> reports;
    if (writeReports)
        reports = project::ProjectComputation::Reports{reportFolderOf(session_->path()), footer_};
    // The computation's own copy is made beside the window: it is the whole plant.
    project::Project copy;
    // The local copy is filled by reference and moved from right after, so this relies on
    // runBeside returning only when the copying is done. The session's project must not change in
    // the meantime.
    runBeside([&copy, &project = session_->project()] { copy = project; });
    computation_ = std::make_unique<project::ProjectComputation>(
        std::move(copy), std::move(sources), decimalSeparator_, std::move(reports));
    ComputeProgress->setRange(0, int(computation_->total()));
    ComputeProgress->setValue(0);
    ComputeProgress->show();
    StatusLabel->setText(writeReports ? QStringLiteral("Расчет источников и запись отчетов…")
                                      : QStringLiteral("Подсчет итогов…"));
    updateActions();
    watch_.start();
}

void PlantWindow::watchComputation() {
    // Nothing is finished while a job beside the window is under way, so computation_ and export_
    // are not taken apart in the middle of it.
    if (besideJobs_ > 0) return;
    if (export_) {
        if (export_->finished()) finishExport();
        return;
    }
    if (!computation_) {
        watch_.stop();
        return;
    }
    ComputeProgress->setValue(int(computation_->done()));
    if (computation_->finished()) finishComputation();
}

void PlantWindow::finishComputation() {
    watch_.stop();
    const bool wroteReports = computation_->writesReports();
    project::ProjectComputation::Outcome outcome = computation_->take();
    // Its copy of the plant goes beside the window.
    std::unique_ptr<project::ProjectComputation> done = std::move(computation_);
    runBeside([&done] { done.reset(); });
    ComputeProgress->hide();
    int faulty = 0;
    for (auto& [index, source] : outcome.sources) {
        // Counted before the next line moves the source's outcome into the session.
        faulty += source.erroneousUses;
        session_->setOutcome(index, std::move(source));
    }
    // The model reset loses the selection, so it is read before and put back after.
    const std::optional<std::size_t> source = selectedSource();
    const std::optional<std::size_t> use = selectedUse();
    model_->reset();
    selectSource(source, use);
    if (wroteReports) {
        // The loop has moved the outcomes out, but the container keeps its size. The folder and
        // the file list are filled in by one arg call, so a folder named "50%3" is not itself
        // taken for a placeholder.
        QString status =
            QStringLiteral("Рассчитано источников: %1. В папке %2: %3.")
                .arg(outcome.sources.size())
                .arg(shownPath(reportFolder()), qtText(project::plantFolderFileList()));
        if (faulty > 0)
            status += QStringLiteral(" Материалов с ошибкой в исх. данных: %1 — в итоги не вошли.")
                          .arg(faulty);
        StatusLabel->setText(status);
    } else {
        StatusLabel->setText(fileNote_);
    }
    if (!outcome.folderProblem.empty()) {
        tellProblem(this, qtText(outcome.folderProblem));
    } else if (!outcome.unwritten.empty()) {
        QStringList paths;
        for (const std::string& path : outcome.unwritten) paths.append(decoded(path));
        tellProblem(this, QStringLiteral("Не удалось записать файлы (нет прав на запись, диск "
                                         "полон, папка недоступна или на месте файла ссылка либо "
                                         "не обычный файл):\n") +
                              paths.join(QLatin1Char('\n')));
    }
    // exchange stands first so that the wish for the plant report is cleared after any run, even
    // one that wrote no reports or met a folder problem. Otherwise a later run would open a report
    // nobody asked for.
    if (std::exchange(plantReportAfter_, false) && wroteReports && outcome.folderProblem.empty())
        showPlantReport(outcome.unwritten);
    emit computationFinished();
}

void PlantWindow::openReport() {
    const std::optional<std::size_t> index = selectedSource();
    if (!index || busy()) return;
    const project::Source& source = session_->project().sources[*index];
    if (source.uses.empty()) {
        tellProblem(this, QStringLiteral("У источника № %1 нет материалов: отчет не из чего "
                                         "составить.")
                              .arg(qtText(source.number)));
        return;
    }
    // A source without an outcome is computed here, so both the writing and the report window
    // below can count on one being there.
    if (!session_->outcome(*index))
        session_->setOutcome(*index, project::computeSource(source, decimalSeparator_));
    // The project may be someone else's, with links among the files of the reports' names.
    const OutputFolder folder(reportFolderOf(session_->path()));
    if (folder.isLink()) {
        tellProblem(this, qtText(folder.problem()));
        return;
    }
    std::string path;
    // Stays false if the report event never comes, so that case too ends in the message below. The
    // event fills these locals by reference and is meant to run within the writePlantOutputs call.
    bool written = false;
    project::OutputEvents events;
    events.report = [&](std::size_t, const project::SourceOutcome&, const std::string& at,
                        bool ok) {
        path = at;
        written = ok;
    };
    // Written as «Рассчитать все» and tarvesko-calc write it, from the outcome the source keeps.
    events.known = [this](std::size_t source) { return session_->outcome(source); };
    project::writePlantOutputs(folder, session_->project(), decimalSeparator_, footer_, events,
                               std::vector<std::size_t>{*index});
    if (!written) {
        tellProblem(this, QStringLiteral("Не удалось записать отчет в файл %1 (нет прав на "
                                         "запись, диск полон, папка недоступна или на месте "
                                         "файла ссылка либо не обычный файл).")
                              .arg(decoded(path)));
        return;
    }
    model_->rowChanged(int(*index));
    // The report window's exports write the very outcome the report was written from.
    const project::SourceOutcome& outcome = *session_->outcome(*index);
    const SourceSummary summary = project::sourceSummaryOf(source, outcome);
    reportWindows_.showReportFile({path, ReportSubject(outcome.uses, summary)}, this);
}

void PlantWindow::openPlantReport() {
    if (!session_ || busy()) return;
    // The wish is noted only after the start: for a plant without sources computation_ stays null,
    // and the flag must not wait for some later run.
    computeAll();
    plantReportAfter_ = computation_ != nullptr;
}

void PlantWindow::showPlantReport(const std::vector<std::string>& unwritten) {
    const OutputFolder folder(reportFolderOf(session_->path()));
    PlantReportRequest request{
        folder.pathOf(project::kPlantReportPageName), folder.pathOf(project::kPlantReportName),
        folder.pathOf(project::kInventoryWorkbookName), session_->project().plant.name};
    // A page that could not be written has been told of with the rest; an older one is not
    // shown in its place.
    if (std::find(unwritten.begin(), unwritten.end(), request.path) != unwritten.end()) return;
    reportWindows_.showPlantReport(request, this);
}

void PlantWindow::exportSummary() {
    if (!session_ || busy()) return;
    // The suggested name keeps the project's folder and drops only its last extension: a project
    // file a.b.c suggests a.b-сводка.xlsx.
    const QFileInfo project(projectPath());
    auto* dialog = new QFileDialog(
        this, QStringLiteral("Экспорт сводки предприятия"),
        QDir(project.path()).filePath(project.completeBaseName() + QStringLiteral("-сводка.xlsx")),
        kWorkbookFilter + QStringLiteral(";;") + kTableFilter);
    dialog->setObjectName(QStringLiteral("ExportSummaryDialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("xlsx"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Keeps the suffix in step with the filter, so a name typed without an extension gets the one
    // of the chosen format.
    connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& filter) {
        dialog->setDefaultSuffix(filter == kTableFilter ? QStringLiteral("csv")
                                                        : QStringLiteral("xlsx"));
    });
    connect(dialog, &QFileDialog::fileSelected, this, &PlantWindow::writeSummary);
    dialog->open();
}

void PlantWindow::writeSummary(const QString& path) {
    // Asked again, because the file dialog does not block and a computation may have begun while
    // it was open.
    if (busy()) return;
    // The summary takes in the outcome of the whole plant, so every missing source is computed
    // first, here without the kComputedAtOnce limit.
    for (std::size_t index : session_->sourcesWithoutOutcome())
        session_->setOutcome(
            index, project::computeSource(session_->project().sources[index], decimalSeparator_));
    // The ending of the path decides, not the filter: plant.CSV becomes a table, and any other
    // ending a workbook.
    const bool table = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    exportPath_ = path;
    // Its copies of the plant and its outcome are made beside the window.
    const std::string file = QFile::encodeName(path).toStdString();
    const project::SummaryExport::Format format =
        table ? project::SummaryExport::Format::Table : project::SummaryExport::Format::Workbook;
    std::unique_ptr<project::SummaryExport> started;
    runBeside([&, &session = *session_] {
        started = std::make_unique<project::SummaryExport>(file, format, session.project(),
                                                           *session.plantOutcome());
    });
    // Set only when the export is fully built, so watchComputation never meets a half-made one.
    export_ = std::move(started);
    // How long a workbook takes is not known beforehand: the bar only shows that it goes on.
    ComputeProgress->setRange(0, 0);
    ComputeProgress->show();
    StatusLabel->setText(QStringLiteral("Запись сводки…"));
    updateActions();
    watch_.start();
}

void PlantWindow::finishExport() {
    watch_.stop();
    std::string message;
    // The result and its message have to be read before the export is destroyed below.
    const bool written = export_->written(message);
    std::unique_ptr<project::SummaryExport> done = std::move(export_);
    runBeside([&done] { done.reset(); });
    ComputeProgress->hide();
    // Comes after export_ has been emptied, so the actions are set for a window with no export
    // running.
    updateActions();
    StatusLabel->setText(written ? QStringLiteral("Сводка записана в файл ") +
                                       shownPath(exportPath_) + QLatin1Char('.')
                                 : QString());
    if (!written) tellProblem(this, qtText(message));
    emit exportFinished();
}

}  // namespace tarvesko
