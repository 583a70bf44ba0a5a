// SPDX-License-Identifier: MIT
// tarvesko: the calculator's windows. It opens the main window and ends when the last window
// closes; it takes no command line of its own.
#include <QApplication>
#include <QIcon>

#include "application_setup.h"
#include "form1.h"
#include "platform.h"
#include "report_writer.h"
#include "settings.h"

int main(int argc, char** argv) {
    using namespace tarvesko;
    prepareBeforeApplication();
    QApplication application(argc, argv);
    installRussianTranslations(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tarvesko.svg")));
    const ReportFooter footer{std::string(settings::kVersionLine),
                              std::string(settings::kSiteAddress),
                              std::string(settings::kContactEmail)};
    // The report windows live inside the main window's host and go before the application.
    Form1 form(reportingRunSetup(platform::userDecimalSeparator(), platform::reportPath(), footer));
    form.show();
    return application.exec();
}
