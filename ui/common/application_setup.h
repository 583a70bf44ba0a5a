// SPDX-License-Identifier: MIT
#pragma once

class QCoreApplication;

namespace tarvesko {

// Standard dialogs and buttons in Russian, whatever the user's language: the whole program is
// Russian.
void installRussianTranslations(QCoreApplication& application);

// Qt's Russian texts of one module, e.g. "qtwebengine_ru", when they are installed.
void installQtTranslation(QCoreApplication& application, const char* catalogue);

}  // namespace tarvesko
