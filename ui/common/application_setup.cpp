// SPDX-License-Identifier: MIT
#include "ui/common/application_setup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>

#if defined(TARVESKO_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace tarvesko {

void useCNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }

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

FontConfigurationLoader::FontConfigurationLoader() {
#if defined(TARVESKO_HAVE_FONTCONFIG)
    // The library's one configuration, which Qt's font database then finds made; fontconfig
    // may be used from any thread.
    thread_ = std::thread([] { FcInit(); });
#endif
}

}  // namespace tarvesko
