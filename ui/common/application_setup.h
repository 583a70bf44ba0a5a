// SPDX-License-Identifier: MIT
#pragma once

#include <thread>

class QCoreApplication;

namespace tarvesko {

// Standard dialogs and buttons in Russian, whatever the user's language: the whole program is
// Russian.
void installRussianTranslations(QCoreApplication& application);

// Puts the C library's LC_NUMERIC back to "C"; called right after the application object is made.
// QApplication sets the C library's whole locale from the environment, and the libraries that
// print numbers with printf (libxlsxwriter's cell values and column widths) would then write the
// user's decimal comma into files. The windows format their numbers with QLocale, which does not
// look at the C library's locale, so they still show the user's separator.
void useCNumericLocale();

// Qt's Russian texts of one module, e.g. "qtwebengine_ru", when they are installed.
void installQtTranslation(QCoreApplication& application, const char* catalogue);

// Reads the system's font configuration on a thread of its own, made before the application
// object: it takes about as long as the application takes to connect to the display, and the
// first window with text would otherwise wait for it after that. wait() (or the end of the
// object) before the first window is made.
class FontConfigurationLoader {
  public:
    FontConfigurationLoader();
    ~FontConfigurationLoader() { wait(); }
    FontConfigurationLoader(const FontConfigurationLoader&) = delete;
    FontConfigurationLoader& operator=(const FontConfigurationLoader&) = delete;
    void wait() {
        if (thread_.joinable()) thread_.join();
    }

  private:
    std::thread thread_;
};

}  // namespace tarvesko
