// SPDX-License-Identifier: MIT
#pragma once

#include <QTimer>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "calc/calculation_run.h"
#include "calc/material_set.h"
#include "project/file/project_file.h"
#include "report/report_writer.h"

class QCloseEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;
class QTableWidget;
class QToolButton;

namespace tarvesko {

namespace project {
struct ImportTable;
class ProjectComputation;
class ProjectLoad;
class ProjectSession;
class SummaryExport;
}  // namespace project

class ReportWindows;
class SourceTableModel;

// The window "Предприятие": a plant's painting sources in one project file, each with the
// materials used at it, their totals, the reports of the sources and the plant's summary. Every
// change is saved at once; the computation of the whole plant runs beside the window.
class PlantWindow : public QWidget {
    Q_OBJECT
  public:
    // `decimalSeparator`: the user's, as the main window's runs use it; `materialsPath`: the
    // user's own materials file (empty: the catalogue alone); `reportWindows` shows the sources'
    // reports and must outlive the window. Opens `projectFile`, or, when that is empty, the project
    // that was open last.
    PlantWindow(char decimalSeparator, std::string materialsPath, ReportWindows& reportWindows,
                QWidget* parent = nullptr, const QString& projectFile = {});
    ~PlantWindow() override;

    // Shows the window in front, with the project it let go of as it was closed opened again.
    void showInFront();
    // "Добавить в источник…" of the main window: the inputs as typed there, with the snapshot of
    // their brand, go to a source the user chooses. Without an open project the user is asked
    // to make or open one first.
    void addUse(const CalculationInput& typed, const MaterialSnapshot& snapshot);
    // Reads the user's materials file afresh: the brand list of the use editor and the marks of
    // the uses whose saved composition differs from it.
    void reloadMaterials();

    // The open project's file; empty while none is open.
    QString projectPath() const;
    // A computation, an export, the open of a project or a save is under way: the project takes
    // no change meanwhile.
    bool busy() const { return computation_ || export_ || load_ || saving_; }
    // A change is being written to the project file, beside the window.
    bool saving() const { return saving_; }
    // A project file is being opened and read, beside the window.
    bool loading() const { return load_ != nullptr; }

  signals:
    // "Взять из источника…": the selected use's inputs, its source's number among them.
    void useTaken(const tarvesko::CalculationInput& input);
    // A computation has ended and the window shows its outcome.
    void computationFinished();
    // An export of the summary has ended, told when it failed.
    void exportFinished();
    // The open of a project file has ended, with the project shown or the reason told.
    void loadFinished();
    // A write of the project file beside the window has ended.
    void saveFinished();

  protected:
    // Saves a plant field still being typed in, then lets go of the project file, so that
    // another program (tarvesko-calc --import-uses) may change it while the window is closed.
    void closeEvent(QCloseEvent* event) override;

  private:
    // Sources this many or fewer are computed at once after a change or an open; more go to
    // the thread.
    static constexpr std::size_t kComputedAtOnce = 20;

    void createControls();
    QWidget* createFileRow();
    QGroupBox* createSourceBox();
    QGroupBox* createUseBox();
    QGroupBox* createTotalsBox();
    QWidget* createBottomRow();

    // The project files.
    void newProject();
    void openProject();
    void saveProjectAs();
    void fillRecentMenu();
    // Opens `path` in place of the open project, beside the window; `then` is told whether it
    // did, after the project is shown or the reason why not told, the open project then staying
    // open.
    void openFile(const QString& path, project::OpenIntent intent,
                  std::function<void(bool opened)> then = {});
    void watchLoad();
    // Runs `job` on the worker: a write of the project file, or work as long as the whole plant
    // (a copy, a count, letting go of a project). The window answers its events meanwhile —
    // drawn, its timers run — and what is typed or clicked waits for the end, so that nothing
    // typed is lost and nothing changes what the job reads. A job that lasts long enough to be
    // seen shows the bar and `shownAs` in the status.
    void runBeside(const std::function<void()>& job, const QString& shownAs = {});
    // The save runner of the session: its write beside the window.
    void saveBeside(const std::function<void()>& write);
    // Lets go of `session` beside the window: a plant's project takes a while to free.
    void discardBeside(std::unique_ptr<project::ProjectSession> session);
    void finishLoad();
    // Tells why a change was not saved; when another program changed the file meanwhile, offers
    // to read it again.
    void tellUnsaved(const std::string& message);
    // Reads the open project's file afresh, the dialogs of changes closed.
    void reloadProject();
    // Closes the project file, its lock and connection; the window shows no project until it is
    // shown again.
    void releaseProject();
    // Opens the project let go of as the window was closed.
    void reopenClosedProject();
    void askForProject();
    // A warning over the window; one about the project opened as the window was made waits for
    // the window to show.
    void tell(const QString& text);
    void continueAddingUse();

    // The changes.
    // Saves the plant's fields as typed; false, after telling why, when they could not be saved.
    bool plantEdited();
    void addSource();
    void editSource();
    void copySource();
    void deleteSource();
    void addUseHere();
    void editUse();
    void copyUse();
    void deleteUse();
    void takeUse();
    void renewUse();
    void renewAll();
    void undoDeletion();
    // After a change that was saved: the sources without an outcome are computed, the lists
    // show the project, `source` (and `use`) selected. False, after telling it, when not saved.
    bool changed(bool saved, const std::string& message, std::optional<std::size_t> source,
                 std::optional<std::size_t> use = std::nullopt);
    // Computes the sources without an outcome when they are few (kComputedAtOnce); gives those
    // left for the thread.
    std::vector<std::size_t> computeMissingAtOnce();
    // `status` with what the last save did beyond the change (it brought the file up to date),
    // which is then no longer the file's note.
    QString withSaveNote(const QString& status);

    // The computation.
    void computeAll();
    void startComputation(std::vector<std::size_t> sources, bool writeReports);
    void watchComputation();
    void finishComputation();
    void finishExport();
    void openReport();
    // Computes and writes the plant's files as «Рассчитать все» does, then shows the plant's
    // report in the report window.
    void openPlantReport();
    void showPlantReport(const std::vector<std::string>& unwritten);
    void exportSummary();
    void importUses();
    void takeUsesFrom(const QString& path);
    void importSources();
    void takeSourcesFrom(const QString& path);
    // The previews of a table read (of a workbook, its sheet chosen when it has several).
    void previewUses(const QString& path, const project::ImportTable& table);
    void previewSources(const QString& path, const project::ImportTable& table);
    void writeSummary(const QString& path);

    // What the window shows.
    void showProject();
    void sourceSelected();
    void fillUses();
    void fillTotals();
    void updateMaterialsNote();
    void updateActions();
    std::optional<std::size_t> selectedSource() const;
    std::optional<std::size_t> selectedUse() const;
    void selectSource(std::optional<std::size_t> source, std::optional<std::size_t> use);
    QString reportFolder() const;
    std::vector<std::string> otherNumbers(std::optional<std::size_t> except) const;

    // NewButton — makes a new project file
    QPushButton* NewButton = nullptr;
    // OpenButton — opens a project file
    QPushButton* OpenButton = nullptr;
    // RecentButton — the projects opened lately, newest first
    QToolButton* RecentButton = nullptr;
    // RecentMenu — RecentButton's list
    QMenu* RecentMenu = nullptr;
    // SaveAsButton — saves the project into another file and goes on with that one
    QPushButton* SaveAsButton = nullptr;
    // FileLabel — the open project's file, or how to get one
    QLabel* FileLabel = nullptr;
    // ReadOnlyLabel — why the project cannot be changed; hidden while it can
    QLabel* ReadOnlyLabel = nullptr;
    // PlantNameText — the plant's name
    QLineEdit* PlantNameText = nullptr;
    // PlantAddressText — the plant's address, for the title page of its report
    QLineEdit* PlantAddressText = nullptr;
    // PerformerText — who made the inventory, for the title page of the plant's report
    QLineEdit* PerformerText = nullptr;
    // PlantNotesText — the plant's notes
    QLineEdit* PlantNotesText = nullptr;
    // PaymentYearCombo — the year whose rates price the plant's payment; the first item: none
    // stated (the current year, or the nearest the rates have)
    QComboBox* PaymentYearCombo = nullptr;
    // PaymentCoefficientText — the coefficient of the plant's payment, as typed
    QLineEdit* PaymentCoefficientText = nullptr;
    // MaterialsNoteLabel — how many uses were saved with a composition that differs from the
    // materials now; hidden when none
    QLabel* MaterialsNoteLabel = nullptr;
    // RenewAllButton — takes the materials' present values into all those uses
    QPushButton* RenewAllButton = nullptr;
    // SourceTable — the sources: number, name, workshop, simultaneous, uses, computation
    QTableView* SourceTable = nullptr;
    // AddSourceButton — a new source
    QPushButton* AddSourceButton = nullptr;
    // EditSourceButton — changes the selected source's fields
    QPushButton* EditSourceButton = nullptr;
    // CopySourceButton — a new source with the selected one's fields and uses
    QPushButton* CopySourceButton = nullptr;
    // DeleteSourceButton — deletes the selected source with its uses, after asking
    QPushButton* DeleteSourceButton = nullptr;
    // UseBox — the frame of the selected source's uses, titled with its number
    QGroupBox* UseBox = nullptr;
    // UseTable — the selected source's uses: inputs as typed, composition, remarks
    QTableWidget* UseTable = nullptr;
    // UseMessagesLabel — the selected use's input errors and its composition's change
    QLabel* UseMessagesLabel = nullptr;
    // AddUseButton — a new use of the selected source
    QPushButton* AddUseButton = nullptr;
    // EditUseButton — changes the selected use
    QPushButton* EditUseButton = nullptr;
    // CopyUseButton — a copy of the selected use after it
    QPushButton* CopyUseButton = nullptr;
    // DeleteUseButton — deletes the selected use, after asking
    QPushButton* DeleteUseButton = nullptr;
    // TakeUseButton — "Взять из источника…": fills the main window with the selected use
    QPushButton* TakeUseButton = nullptr;
    // RenewUseButton — takes the materials' present values into the selected use
    QPushButton* RenewUseButton = nullptr;
    // TotalsBox — the frame of the totals, titled with the selected source's number
    QGroupBox* TotalsBox = nullptr;
    // TotalsTable — per substance: the selected source's g/s and t/year, the plant's t/year
    QTableWidget* TotalsTable = nullptr;
    // PaymentLabel — the plant's payment for its emissions after cleaning, once every source
    // is computed
    QLabel* PaymentLabel = nullptr;
    // ComputeAllButton — "Рассчитать все": every source computed, every report written
    QPushButton* ComputeAllButton = nullptr;
    // OpenReportButton — writes the selected source's report and shows it in the report window
    QPushButton* OpenReportButton = nullptr;
    // PlantReportButton — «Отчет по предприятию»: computes and writes the plant's files, then
    // shows the plant's report in the report window
    QPushButton* PlantReportButton = nullptr;
    // ExportButton — writes the plant's summary as an Excel workbook or a CSV table
    QPushButton* ExportButton = nullptr;
    // ImportUsesButton — "Импорт расхода…": the uses of a table, shown line by line before adding
    QPushButton* ImportUsesButton = nullptr;
    // ImportSourcesButton — "Импорт источников…": the sources' parameters and gas cleaning of a
    // table, shown line by line before they are taken
    QPushButton* ImportSourcesButton = nullptr;
    // UndoButton — "Отменить удаление": puts back what the last deletion took
    QPushButton* UndoButton = nullptr;
    // ComputeProgress — how far the computation has come; hidden while none runs
    QProgressBar* ComputeProgress = nullptr;
    // StatusLabel — what the last computation or save did, or what the open file is
    QLabel* StatusLabel = nullptr;
    // CloseButton — closes the window
    QPushButton* CloseButton = nullptr;

    char decimalSeparator_;
    std::string materialsPath_;
    ReportWindows& reportWindows_;
    ReportFooter footer_;
    // The catalogue with the user's materials as last read.
    MaterialSet materials_;
    std::unique_ptr<project::ProjectSession> session_;
    SourceTableModel* model_ = nullptr;
    std::unique_ptr<project::ProjectComputation> computation_;
    std::unique_ptr<project::SummaryExport> export_;
    // The open under way, what it opens and what comes after it.
    std::unique_ptr<project::ProjectLoad> load_;
    QString loadPath_;
    std::function<void(bool)> afterLoad_;
    // Looks at the open while it runs.
    QTimer loadWatch_;
    // Where the export under way writes.
    QString exportPath_;
    // Looks at the computation or the export while it runs.
    QTimer watch_;
    // The project the window let go of as it was closed, opened again when it is shown.
    QString closedProject_;
    // What the status tells of the open file while nothing else is told: that it is of an earlier
    // version, read as it is until a change is saved. Empty for a file of this version.
    QString fileNote_;
    // The main window's inputs waiting for a project to go to.
    std::optional<project::MaterialUse> pendingUse_;
    // The computation under way was started by PlantReportButton: its end shows the report.
    bool plantReportAfter_ = false;
    // Set while the window itself changes the plant's fields.
    bool showing_ = false;
    // A write of the file under way beside the window.
    bool saving_ = false;
    // Jobs of runBeside under way: the ends of a computation, an export or an open, a reload and
    // a close wait for them, as the jobs read the open project. A close asked for meanwhile.
    int besideJobs_ = 0;
    bool closeAfterJobs_ = false;
};

}  // namespace tarvesko
