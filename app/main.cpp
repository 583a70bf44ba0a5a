// SPDX-License-Identifier: MIT
// tarvesko: the calculator's windows. It opens the main window and ends when the last window
// closes; `tarvesko FILE` opens the window «Предприятие» on the project FILE as well. The report
// window is shown by tarvesko-report-viewer, which this program starts from libexec/tarvesko/
// (from its own folder in a build tree) once its window is up.
#include <QApplication>
#include <cstdio>

#include "app/window_program_usage.h"
#include "desktop/footer_settings.h"
#include "desktop/platform.h"
#include "files/private_folder.h"
#include "files/removed_on_signal.h"
#include "ui/common/after_first_paint.h"
#include "ui/common/application_setup.h"
#include "ui/main_window/main_window_start.h"
#include "ui/main_window/start_arguments.h"
#include "ui/viewer_link/report_viewer_client.h"

int main(int argc, char** argv) {
    using namespace tarvesko;
    // --help and --version answer before anything of the windows starts: no display is needed.
    if (const std::optional<std::string> answer = answerWithoutWindow(argc, argv))
        return std::fputs(answer->c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    // An interrupted run leaves no temporary report file behind.
    installTemporaryFileCleanup();
    // What a killed run left in the temporary folder: its plant's scratch files.
    sweepLeftPrivateFolders();
    FontConfigurationLoader fonts;
    QApplication application(argc, argv);
    // The desktop entry's name: the shell groups the windows under it and shows its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvesko"));
    installRussianTranslations(application);
    fonts.wait();
    // Once the font thread has ended: setlocale is no call to make beside a thread that reads the
    // locale. The user's separator is read from the environment all the same.
    useCNumericLocale();
    // The window and its viewer go before the application object.
    const MainWindow window =
        createMainWindow(reportingRunSetup(platform::userDecimalSeparator(), platform::reportPath(),
                                           footerFromSettings()),
                         ReportViewerClient::viewerBesideProgram(), platform::userMaterialsPath());
    window.form->show();
    // The project a double click opened the program with, once the main window is on the screen.
    if (const QString project = projectArgument(QCoreApplication::arguments()); !project.isEmpty())
        afterFirstPaint(*window.form,
                        [&form = *window.form, project] { form.openProjectFile(project); });
    return application.exec();
}
