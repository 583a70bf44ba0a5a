// SPDX-License-Identifier: MIT
// tarvesko: the calculator's windows. It opens the main window and ends when the last window
// closes; it takes no command line of its own.
#include <QApplication>
#include <QIcon>

#include "app/footer_settings.h"
#include "app/platform.h"
#include "report/file_replace.h"
#include "ui/common/application_setup.h"
#include "ui/main_window/form1.h"

int main(int argc, char** argv) {
    using namespace tarvesko;
    // An interrupted run leaves no temporary report file behind.
    installTemporaryFileCleanup();
    prepareBeforeApplication();
    QApplication application(argc, argv);
    installRussianTranslations(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tarvesko.svg")));
    // The report windows live inside the main window's host and go before the application.
    Form1 form(reportingRunSetup(platform::userDecimalSeparator(), platform::reportPath(),
                                 footerFromSettings()),
               platform::userMaterialsPath());
    form.show();
    return application.exec();
}
