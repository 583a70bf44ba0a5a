// SPDX-License-Identifier: MIT
// tarvesko-bench-plant-window: the window "Предприятие" with a large plant (made-up inputs,
// catalogue brands): how long it takes to open and list it, to compute it beside the window, to
// save a change, to compute everything with its reports and to export the summary — and, for
// each, the longest time the window left its events unanswered, which is what the user sees as
// a freeze. Against them, the floor: a plain SQLite read of every row of the same file. Not a
// test: run it by hand, offscreen or under xvfb-run.
//   Usage: tarvesko-bench-plant-window [sources=1000] [uses=10] [--changes-only]
#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "benchmarks/bench_support.h"
#include "calc/material_set.h"
#include "calc/method_table.h"
#include "project/file/project_file.h"
#include "ui/common/application_setup.h"
#include "ui/common/report_windows.h"
#include "ui/project/plant_window.h"
#include "ui/project/recent_projects.h"

namespace {

using namespace tarvesko;

// Drives a real window through its own buttons, menu and dialog and times each step from outside.
// main saves a generated plant to a scratch folder, copies it, times the plain read, then makes
// the window and waits by polling its loading() and busy(). Each figure pairs one elapsed clock
// with one stall meter: both start just before an action, and the meter stops when the wait is
// over. The steps share one window and one project file, so each must find the window idle and the
// plant as the step before left it. Requests to show a report are dropped, so no viewer disturbs
// the figures.
class NoReportWindows final : public ReportWindows {
  public:
    void showReportFile(const ReportRequest&, QWidget*) override {}
    void showPlantReport(const PlantReportRequest&, QWidget*) override {}
};

// The longest gap between the ticks of a timer that asks to tick every millisecond.
class StallMeter : public QObject {
  public:
    // The timer belongs to the thread that handles the window's events, so a tick can come only
    // when that thread is free. If a slot holds it for 80 ms, the next tick finds about 80 ms on
    // the clock and keeps that as the longest gap.
    StallMeter() {
        timer_.setInterval(1);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            longest_ = std::max(longest_, clock_.nsecsElapsed());
            clock_.restart();
        });
    }
    // Clears the longest gap, so one meter can serve step after step; a gap left from an earlier
    // step would otherwise hide the shorter ones of this step.
    void start() {
        longest_ = 0;
        clock_.start();
        timer_.start();
    }
    double stop() {
        timer_.stop();
        // The gap still open counts too: when the work ends in one long block, no tick has come
        // since, and the longest tick-to-tick gap alone would miss it. Nanoseconds become
        // milliseconds.
        return std::max(longest_, clock_.nsecsElapsed()) / 1e6;
    }

  private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// The same two numbers give the same plant for the same catalogue, since nothing here is random.
// The counter n runs on across sources instead of starting again in each, so with 10 uses the
// second source begins at n = 10 and takes other brands and masses than the first.
project::Project plantOf(int sources, int uses) {
    const MaterialSet materials;
    std::vector<std::string> brands;
    // Brands without reference data are left out. At least one must remain when there are uses to
    // make, because the list's size is the divisor that picks the brand below.
    for (std::string_view brand : materials.brandList())
        if (materials.find(brand).hasReferenceData) brands.emplace_back(brand);
    const auto methods = MethodTable::rows();
    project::Project plant;
    plant.plant.name = "Завод (пример для замера)";
    std::size_t n = 0;
    for (int s = 0; s < sources; ++s) {
        project::Source source;
        char number[16];
        std::snprintf(number, sizeof number, "%04d", s + 1);
        source.number = number;
        source.name = "Окрасочная камера " + std::to_string(s + 1);
        // Sources go round twelve workshops: s = 0 gives number 1, s = 11 gives 12, and s = 12
        // gives 1 again.
        source.workshop = "Цех " + std::to_string(s % 12 + 1);
        source.simultaneous = s % 2 == 0;
        for (int u = 0; u < uses; ++u, ++n) {
            project::MaterialUse use;
            use.input.brand = brands[n % brands.size()];
            use.input.method = std::string(methods[n % methods.size()].name);
            // Masses run from 50.5 (n = 0) to 449.5 (n = 399) and then repeat; the hours below
            // cycle from 1 to 7. They are passed as text, as the input fields hold them.
            use.input.annualMass = std::to_string(50 + n % 400) + ".5";
            use.input.paintingHours = std::to_string(1 + n % 7);
            use.material = project::snapshotOf(materials, use.input.brand);
            source.uses.push_back(std::move(use));
        }
        plant.sources.push_back(std::move(source));
    }
    return plant;
}

// Runs a nested event loop for the given time. With 0 it lets through what is already queued, such
// as a repaint after the list has filled, before the caller reads its clock.
void settle(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Polls the condition and handles events in between, which also keeps the stall meter ticking. A
// condition already true returns at once with no events handled, and the limit is looked at only
// between passes, so a long slot can overrun it.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void printFigure(const char* what, double ms, double stall) {
    std::printf("%-56s %9.1f ms   longest unanswered %7.1f ms\n", what, ms, stall);
}

// What any program reading the project must do at least: open the file with SQLite and step
// through every row of its tables, taking each column's value. Milliseconds, the median of five.
double plainRead(const QString& file) {
    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer clock;
        clock.start();
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        std::size_t bytes = 0;
        for (const char* query : {"SELECT * FROM plant", "SELECT * FROM sources ORDER BY position",
                                  "SELECT * FROM uses ORDER BY source, position"}) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, query, -1, &statement, nullptr);
            while (sqlite3_step(statement) == SQLITE_ROW)
                for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                    // The stored type is asked for first, so text is copied out as text and
                    // numbers are read as numbers without a conversion to text.
                    if (sqlite3_column_type(statement, column) == SQLITE_TEXT) {
                        std::string text(
                            reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                            std::size_t(sqlite3_column_bytes(statement, column)));
                        bytes += text.size();
                    } else {
                        // A non-zero number adds 1, a zero or NULL adds nothing; the sum exists so
                        // that the values read are used and an empty read can be told.
                        bytes += std::size_t(sqlite3_column_double(statement, column) != 0);
                    }
                }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        times.push_back(clock.nsecsElapsed() / 1e6);
        // Nothing read means there is no time worth reporting, so the floor is given as 0.
        if (bytes == 0) return 0;
    }
    std::sort(times.begin(), times.end());
    // With five sorted times this is index 2, the third, so one slow first read from a cold cache
    // doesn't move the result.
    return times[times.size() / 2];
}

// Answers the next question box (a deletion's) with its first button, "Да".
void answerYes() {
    // Works from the event loop, so it must be armed before the click that raises the box: it can
    // then answer even if that click doesn't return until the box closes.
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                box->button(QMessageBox::Yes)->click();
                return;
            }
        // No visible box yet: try again on the next pass of the event loop. It goes on until a box
        // appears, so call it only when one is expected.
        answerYes();
    });
}

}  // namespace

int main(int argc, char** argv) {
    const int sources = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int uses = argc > 2 ? std::atoi(argv[2]) : 10;
    bool changesOnly = false;
    // The command that writes the same plant's folder, timed after the window on the same file.
    QString command;
    // Options are looked for from the third argument on, so both numbers must be given before any
    // option.
    for (int i = 3; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--changes-only") changesOnly = true;
        if (argument.rfind("--command=", 0) == 0)
            command = QString::fromLocal8Bit(argv[i] + std::string_view("--command=").size());
    }
    // Declared ahead of the application and the window, so it is destroyed after them and the
    // files stay in place while they are in use.
    QTemporaryDir folder;
    // The window keeps its recent projects in the configuration: a scratch one.
    qputenv("HOME", folder.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (folder.path() + "/.config").toLocal8Bit());
    QApplication application(argc, argv);
    useCNumericLocale();
    installRussianTranslations(application);

    const QString file = folder.filePath(QStringLiteral("plant.tarvesko"));
    {
        // The inner block ends the life of the plant and of the opened project before the file is
        // copied and read below.
        project::Project plant = plantOf(sources, uses);
        project::OpenOutcome opened = project::openProjectFile(
            QFile::encodeName(file).toStdString(), project::OpenIntent::CreateIfMissing);
        std::string message;
        if (!opened.file || !opened.file->save(plant, message)) {
            std::fprintf(stderr, "cannot write %s: %s%s\n", qPrintable(file),
                         opened.message.c_str(), message.c_str());
            return 1;
        }
    }
    // A second copy, opened from «Недавние» once the window is up.
    const QString other = folder.filePath(QStringLiteral("other.tarvesko"));
    QFile::copy(file, other);
    // The order matters: the file noted last is the one the window opens by itself, and the other
    // stays in the recent list for the later step.
    RecentProjects::opened(other);
    RecentProjects::opened(file);
    std::printf("%s\nplant of %d sources x %d uses\n", bench::machine().c_str(), sources, uses);
    std::printf("%-56s %9.1f ms\n", "floor: a plain SQLite read of every row", plainRead(file));

    NoReportWindows reportWindows;
    StallMeter stall;
    QElapsedTimer clock;
    auto* windowPointer = static_cast<PlantWindow*>(nullptr);
    // Started before the window is constructed: no events are handled during the constructor, so
    // its whole length counts as one gap.
    stall.start();
    clock.start();
    PlantWindow window('.', std::string(), reportWindows);
    windowPointer = &window;
    window.show();
    auto* list = window.findChild<QTableView*>(QStringLiteral("SourceTable"));
    const auto listed = [&] {
        // The row count alone isn't enough: the second project has as many sources as the first,
        // so after the switch only loading() tells the new list from the old one.
        return !windowPointer->loading() && list->model()->rowCount() == sources;
    };
    if (!waitFor(listed, 600000)) return 1;
    settle(0);
    printFigure("window made, open and list (the project open last)", clock.nsecsElapsed() / 1e6,
                stall.stop());

    // Counts from the moment the list was ready; any computing done while the list was still
    // filling falls outside this figure.
    stall.start();
    clock.restart();
    if (!waitFor([&] { return !window.busy(); }, 600000)) return 1;
    printFigure("totals of every source, beside the window", clock.nsecsElapsed() / 1e6,
                stall.stop());

    // Another project from «Недавние»: the open and list alone.
    auto* recent = window.findChild<QMenu*>(QStringLiteral("RecentMenu"));
    // The menu is never popped up here, so its signal is sent by hand before its actions are read,
    // giving the window its usual chance to fill it.
    QMetaObject::invokeMethod(recent, "aboutToShow");
    QAction* second = nullptr;
    for (QAction* action : recent->actions())
        if (action->text().contains(QStringLiteral("other.tarvesko"))) second = action;
    if (!second) return 1;
    stall.start();
    clock.restart();
    second->trigger();
    if (!waitFor(listed, 600000)) return 1;
    settle(0);
    printFigure("open and list another project (from the recent list)", clock.nsecsElapsed() / 1e6,
                stall.stop());
    // Lets the second project's totals finish untimed, so they don't weigh on the first change.
    if (!waitFor([&] { return !window.busy(); }, 600000)) return 1;

    auto* useList = window.findChild<QTableWidget*>(QStringLiteral("UseTable"));
    // The write alone: from the click to the end of the save beside the window.
    double written = 0;
    // Reads the clock that each change restarts. The signal arrives while the change is being
    // waited for, so the value is ready when the second line is printed.
    QObject::connect(&window, &PlantWindow::saveFinished,
                     [&] { written = clock.nsecsElapsed() / 1e6; });
    const auto change = [&](const char* what, const char* buttonName, bool ask) {
        // Takes the middle row, index 500 of 1000, and then that source's first use, since the
        // buttons act on the selection.
        list->selectRow(sources / 2);
        useList->selectRow(0);
        if (ask) answerYes();
        written = 0;
        stall.start();
        clock.restart();
        window.findChild<QPushButton*>(QString::fromLatin1(buttonName))->click();
        waitFor([&] { return !window.busy(); }, 600000);
        printFigure(what, clock.nsecsElapsed() / 1e6, stall.stop());
        std::printf("%-56s %9.1f ms\n", "  of which the click and the save", written);
    };
    // The order is needed: the undo takes back the deletion just before it, which returns the list
    // to its full number of sources.
    change("a change saved (copy of a use) and its source computed", "CopyUseButton", false);
    change("a source deleted in the middle", "DeleteSourceButton", true);
    change("the source put back (a source inserted in the middle)", "UndoButton", false);
    if (changesOnly) return 0;

    stall.start();
    clock.restart();
    window.findChild<QPushButton*>(QStringLiteral("ComputeAllButton"))->click();
    if (!waitFor([&] { return !window.busy(); }, 600000)) return 1;
    printFigure("compute all, every source's report written", clock.nsecsElapsed() / 1e6,
                stall.stop());
    if (!command.isEmpty()) {
        QProcess calc;
        clock.restart();
        calc.start(command, {QStringLiteral("--project=") + file,
                             QStringLiteral("--output-dir=") + folder.filePath("command"),
                             QStringLiteral("--materials=")});
        // Blocks this thread until the command ends, so no stall is measured for it. The time
        // includes starting the process; a command that can't start ends the benchmark with 1.
        if (!calc.waitForFinished(600000)) return 1;
        std::printf("%-56s %9.1f ms\n", "the command's plain run on the same file",
                    clock.nsecsElapsed() / 1e6);
    }

    for (const char* name : {"summary.xlsx", "summary.csv"}) {
        window.findChild<QPushButton*>(QStringLiteral("ExportButton"))->click();
        auto* dialog = window.findChild<QFileDialog*>(QStringLiteral("ExportSummaryDialog"));
        if (!dialog) return 1;
        dialog->selectFile(folder.filePath(QString::fromLatin1(name)));
        // The clocks start once the file is chosen, so making the dialog isn't part of the
        // export's time.
        stall.start();
        clock.restart();
        // accept() is protected in QFileDialog but public in QDialog; the call through the base is
        // virtual and still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
        if (!waitFor([&] { return !window.busy(); }, 600000)) return 1;
        const std::string what = std::string("export of the summary, ") + name;
        printFigure(what.c_str(), clock.nsecsElapsed() / 1e6, stall.stop());
    }
    return 0;
}
