// SPDX-License-Identifier: MIT
// tarvesko-calc: one calculation run without the windows, for scripts and batch work.
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/footer_settings.h"
#include "app/platform.h"

int main(int argc, char** argv) {
    using namespace tarvesko;
    const CommandLineDefaults defaults{platform::userDecimalSeparator(), platform::reportPath(),
                                       footerFromSettings()};
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = runCommandLine(args, std::cout, std::cerr, defaults);
    std::cout.flush();
    return status;
}
