// SPDX-License-Identifier: MIT
#include "ui/common/application_setup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tarvesko {

void installQtTranslation(QCoreApplication& application, const char* catalogue) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QString::fromLatin1(catalogue),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(translator);
    else
        delete translator;
}

void installRussianTranslations(QCoreApplication& application) {
    installQtTranslation(application, "qtbase_ru");
}

}  // namespace tarvesko
