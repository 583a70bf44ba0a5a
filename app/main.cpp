// SPDX-License-Identifier: MIT
// tarvesko: the calculator's windows. It opens the main window and ends when the last window
// closes; it takes no command line of its own. The report window is shown by
// tarvesko-report-viewer, which this program starts beside itself once its window is up.
#include <QApplication>
#include <QIcon>
#include <memory>
#include <utility>

#include "app/footer_settings.h"
#include "app/platform.h"
#include "ui/common/application_setup.h"
#include "ui/main_window/form1.h"
#include "ui/viewer_link/report_viewer_client.h"

int main(int argc, char** argv) {
    using namespace tarvesko;
    QApplication application(argc, argv);
    installRussianTranslations(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tarvesko.svg")));
    auto viewer = std::make_unique<ReportViewerClient>(ReportViewerClient::viewerBesideProgram());
    ReportViewerClient& reportViewer = *viewer;
    // The viewer goes with the main window, before the application object.
    Form1 form(reportingRunSetup(platform::userDecimalSeparator(), platform::reportPath(),
                                 footerFromSettings()),
               std::move(viewer));
    reportViewer.startAfterFirstPaint(form);
    form.show();
    return application.exec();
}
