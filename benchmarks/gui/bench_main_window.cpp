// SPDX-License-Identifier: MIT
// tarvesko-bench-main-window: tarvesko as it runs, the main window with the report window in the
// report viewer's process, started after the first paint.
// tarvesko-bench-one-process (built with TARVESKO_BENCH_ONE_PROCESS): the same windows in one
// process with the browser, as the program was before its report window had a process of its
// own; the reference for the memory the two processes take together.
// Both say "shown" at the main window's first paint, then "start-memory", "first" (the first
// click to the report loaded, the viewer started beforehand), "later" for each further run, and
// the memory of their process tree. Run by tarvesko-gui-benchmark.
//   Usage: PROGRAM LATER-RUNS
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "benchmarks/gui/bench_child.h"
#include "benchmarks/gui/gui_driver.h"
#include "desktop/footer_settings.h"
#include "report/report_writer.h"
#include "ui/common/application_setup.h"
#include "ui/main_window/form1.h"

#if defined(TARVESKO_BENCH_ONE_PROCESS)
#include "benchmarks/gui/gui_driver_report_window.h"
#include "ui/report_window/viewer_setup.h"
#else
#include "ui/main_window/main_window_start.h"
#include "ui/viewer_link/report_viewer_client.h"
#endif

int main(int argc, char** argv) {
    using namespace tarvesko;
    using namespace tarvesko::bench;
    const int laterRuns = argc >= 2 ? std::atoi(argv[1]) : 10;
#if defined(TARVESKO_BENCH_ONE_PROCESS)
    prepareBeforeApplication();
#else
    // The viewer tells of each loaded report on a pipe it inherits.
    int trace[2];
    if (::pipe2(trace, O_CLOEXEC) != 0 || ::fcntl(trace[1], F_SETFD, 0) != 0) return 1;
    qputenv("TARVESKO_VIEWER_TRACE_FD", QByteArray::number(trace[1]));
#endif
    // As app/main.cpp starts the program (the one process: as it did).
#if defined(TARVESKO_BENCH_ONE_PROCESS)
    QApplication application(argc, argv);
    useCNumericLocale();
    installReportWindowTranslations(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tarvesko.svg")));
#else
    FontConfigurationLoader fonts;
    QApplication application(argc, argv);
    installRussianTranslations(application);
    fonts.wait();
    useCNumericLocale();
#endif
    QTemporaryDir folder;
    RunSetup setup =
        reportingRunSetup('.', folder.filePath("tarvesko.htm").toStdString(), footerFromSettings());
#if defined(TARVESKO_BENCH_ONE_PROCESS)
    auto host = std::make_unique<ReportWindowHost>();
    const gui::WatchForLoad watch = gui::loadsIn(*host);
    const auto window = std::make_unique<Form1>(std::move(setup), std::move(host));
#else
    const MainWindow started =
        createMainWindow(std::move(setup), ReportViewerClient::viewerBesideProgram());
    const std::unique_ptr<Form1>& window = started.form;
    ReportViewerClient& viewer = *started.viewer;
    QSocketNotifier traceNotifier(trace[0], QSocketNotifier::Read);
    const gui::WatchForLoad watch = [&](std::function<void(bool)> loaded) {
        return QObject::connect(&traceNotifier, &QSocketNotifier::activated, &traceNotifier,
                                [&, loaded] {
                                    char line[16] = {};
                                    if (::read(trace[0], line, sizeof line - 1) > 0)
                                        loaded(line[7] == '1');
                                });
    };
#endif
    Form1& form = *window;
    FirstPaint firstPaint(form);
    form.show();
    firstPaint.wait();
#if !defined(TARVESKO_BENCH_ONE_PROCESS)
    // The viewer starts in the background; the user's first click comes later.
    while (!viewer.isReady()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
#endif
    settle(300);
    gui::chooseExample(form);
    say("first %lld\n", static_cast<long long>(gui::clickAndWaitForReport(form, watch)));
    for (int i = 0; i < laterRuns; ++i)
        say("later %lld\n", static_cast<long long>(gui::clickAndWaitForReport(form, watch)));
    settle(100);
    printTreeMemory();
#if !defined(TARVESKO_BENCH_ONE_PROCESS)
    // The report window would stay open after the main window: the viewer goes with it here.
    if (const pid_t pid = pid_t(viewer.viewerPid()); pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
#endif
    return 0;
}
