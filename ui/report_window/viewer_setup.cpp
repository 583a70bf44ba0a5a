// SPDX-License-Identifier: MIT
#include "ui/report_window/viewer_setup.h"

#include <QCoreApplication>

#include "ui/common/application_setup.h"
#include "ui/report_window/report_scheme.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace tarvesko {

// Sets up process-wide Qt state that must be in place before the application object is
// constructed, then puts the Russian texts on that object once it exists, so the first function
// runs before the second.
void prepareBeforeApplication() {
#if !defined(_WIN32)
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    registerReportScheme();
}

void installReportWindowTranslations(QCoreApplication& application) {
    installRussianTranslations(application);
    installQtTranslation(application, "qtwebengine_ru");
}

}  // namespace tarvesko
