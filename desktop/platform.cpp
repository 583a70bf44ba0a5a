// SPDX-License-Identifier: MIT
#include "desktop/platform.h"

#include <clocale>
#include <cstdlib>
#include <string>

#if !defined(_WIN32)
#include <pwd.h>
#include <unistd.h>
#endif

namespace tarvesko::platform {

namespace {

#if !defined(_WIN32)
// A `HOME` that is set but empty counts as not set; the user's entry in the password database is
// the fallback, and an empty string means neither names a folder.
std::string homeFolder() {
    if (const char* env = std::getenv("HOME"); env && *env) return env;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
    return {};
}
#endif

// Adds the slash only where it is missing, so "/home/u" and "/home/u/" both become "/home/u/"; an
// empty folder stays empty instead of turning into the root.
std::string withSlash(std::string folder, char slash) {
    if (!folder.empty() && folder.back() != slash) folder += slash;
    return folder;
}

}  // namespace

std::string userMaterialsPath() {
#if defined(_WIN32)
    const char* roaming = std::getenv("APPDATA");
    if (!roaming || !*roaming) return {};
    return withSlash(roaming, '\\') + "tarvesko\\materials.csv";
#else
    std::string data;
    if (const char* env = std::getenv("XDG_DATA_HOME"); env && env[0] == '/') {
        data = env;
    } else if (const std::string home = homeFolder(); !home.empty()) {
        data = withSlash(home, '/') + ".local/share";
    } else {
        return {};
    }
    // With home "/home/u" and no usable `XDG_DATA_HOME` this gives
    // "/home/u/.local/share/tarvesko/materials.csv".
    return withSlash(data, '/') + "tarvesko/materials.csv";
#endif
}

std::string reportPath() {
#if defined(_WIN32)
    return "c:\\tarvesko.htm";
#else
    const std::string home = homeFolder();
    // With no home folder the name is relative, so the report goes to the current directory.
    if (home.empty()) return "tarvesko.htm";
    return withSlash(home, '/') + "tarvesko.htm";
#endif
}

char userDecimalSeparator() {
    // Only the separator is wanted; the program's own conversions stay independent of the
    // C library's locale, which is put back right away.
    char separator = '.';
    // The empty name asks for the environment's locale; when that cannot be set, the separator
    // stays '.'.
    if (std::setlocale(LC_NUMERIC, "")) {
        const char* point = std::localeconv()->decimal_point;
        // This has to be looked at before the next setlocale, which may overwrite what `point`
        // refers to.
        if (point && point[0] == ',' && point[1] == '\0') separator = ',';
    }
    std::setlocale(LC_NUMERIC, "C");
    return separator;
}

}  // namespace tarvesko::platform
