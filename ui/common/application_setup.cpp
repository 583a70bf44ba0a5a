// SPDX-License-Identifier: MIT
#include "ui/common/application_setup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "ui/report_window/report_scheme.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace tarvesko {

void prepareBeforeApplication() {
#if !defined(_WIN32)
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    registerReportScheme();
}

void installRussianTranslations(QCoreApplication& application) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : {"qtbase_ru", "qtwebengine_ru"}) {
        auto* translator = new QTranslator(&application);
        if (translator->load(QString::fromLatin1(catalogue), folder))
            application.installTranslator(translator);
        else
            delete translator;
    }
}

}  // namespace tarvesko
