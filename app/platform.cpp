// SPDX-License-Identifier: MIT
#include "app/platform.h"

#include <clocale>
#include <cstdlib>
#include <string>

#if !defined(_WIN32)
#include <pwd.h>
#include <unistd.h>
#endif

namespace tarvesko::platform {

std::string reportPath() {
#if defined(_WIN32)
    return "c:\\tarvesko.htm";
#else
    std::string home;
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
        home = user->pw_dir;
    }
    if (home.empty()) return "tarvesko.htm";
    if (home.back() != '/') home += '/';
    return home + "tarvesko.htm";
#endif
}

char userDecimalSeparator() {
    // Only the separator is wanted; the program's own conversions stay independent of the
    // C library's locale, which is put back right away.
    char separator = '.';
    if (std::setlocale(LC_NUMERIC, "")) {
        const char* point = std::localeconv()->decimal_point;
        if (point && point[0] == ',' && point[1] == '\0') separator = ',';
    }
    std::setlocale(LC_NUMERIC, "C");
    return separator;
}

}  // namespace tarvesko::platform
