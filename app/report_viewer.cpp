// SPDX-License-Identifier: MIT
// tarvesko-report-viewer: the report window of tarvesko, in a process of its own so that the
// main window carries no browser. Started by tarvesko only, with the socket to connect to and
// the token to say hello with:
//   tarvesko-report-viewer --socket PATH --token TOKEN
// It ends when its window is closed after the main program has ended, or with the main program
// when no window is open.
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/common/application_setup.h"
#include "ui/report_window/report_window_host.h"
#include "ui/report_window/viewer_session.h"
#include "ui/report_window/viewer_setup.h"

namespace {

// The value after `option` on the command line, or nothing.
const char* optionValue(int argc, char** argv, const char* option) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], option) == 0) return argv[i + 1];
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarvesko;
    const char* socket = optionValue(argc, argv, "--socket");
    const char* token = optionValue(argc, argv, "--token");
    if (!socket || !token) {
        std::fprintf(stderr, "tarvesko-report-viewer: окно отчета запускает программа tarvesko\n");
        return 2;
    }
    const pid_t mainProgram = ::getppid();
    prepareBeforeApplication();
    FontConfigurationLoader fonts;
    QApplication application(argc, argv);
    // The main program's desktop entry: the shell groups the report window with its main window.
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvesko"));
    // Closing the window leaves the viewer ready for the next report while the main program runs.
    QApplication::setQuitOnLastWindowClosed(false);
    installReportWindowTranslations(application);
    fonts.wait();
    // Once the font thread has ended: setlocale is no call to make beside a thread that reads the
    // locale.
    useCNumericLocale();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tarvesko.svg")));
    ReportWindowHost host;
    ReportViewerSession session(host, mainProgram);
    if (const char* trace = std::getenv("TARVESKO_VIEWER_TRACE_FD"); trace && *trace)
        session.traceLoadsTo(std::atoi(trace));
    QObject::connect(&session, &ReportViewerSession::finished, &application,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    if (!session.connectTo(QFile::decodeName(socket), QByteArray(token))) return 1;
    return application.exec();
}
