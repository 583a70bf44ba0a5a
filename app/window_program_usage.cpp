// SPDX-License-Identifier: MIT
#include "app/window_program_usage.h"

#include <string_view>

#include "desktop/settings.h"

namespace tarvesko {

// Scans left to right and returns at the first exact match, so `--version --help` gives the
// version; a file name or an unknown option is passed over.
std::optional<std::string> answerWithoutWindow(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        // The view makes the == tests below compare characters; on the bare pointers they would
        // compare addresses.
        const std::string_view arg = argv[i];
        // What follows "--" is a file's name, whatever it looks like.
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h")
            return "Использование: tarvesko [ПАРАМЕТР] [ФАЙЛ.tarvesko]\n"
                   "Расчет выделений загрязняющих веществ в атмосферу от участка покраски в окнах\n"
                   "программы; отчет открывается в окне отчета.\n"
                   "  ФАЙЛ.tarvesko              открыть проект предприятия\n"
                   "  -h, --help                 вывести эту справку и выйти\n"
                   "  --version                  вывести название и версию программы и выйти\n"
                   "Расчет без окон: tarvesko-calc (справка: tarvesko-calc --help).\n";
        if (arg == "--version") return "tarvesko " + std::string(settings::kProgramVersion) + "\n";
    }
    // Also reached through the break: `tarvesko -- --help` gets no answer here, and main goes on
    // to open the windows.
    return std::nullopt;
}

}  // namespace tarvesko
