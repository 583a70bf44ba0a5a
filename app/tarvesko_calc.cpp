// SPDX-License-Identifier: MIT
// tarvesko-calc: one calculation run without the windows, for scripts and batch work.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/projects_exports_module.h"
#include "desktop/footer_settings.h"
#include "desktop/platform.h"
#include "files/private_folder.h"
#include "files/removed_on_signal.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#if !defined(_WIN32)
// Started with standard output (or input, or error) closed, the program's first open file would
// take that descriptor, and the printed lines would land in the report. The read end of an
// emptied pipe holds each closed one instead: reading it gives nothing, writing it fails.
void holdClosedStandardDescriptors() {
    bool closed[3];
    for (int fd = 0; fd <= 2; ++fd) closed[fd] = ::fcntl(fd, F_GETFD) == -1;
    if (!closed[0] && !closed[1] && !closed[2]) return;
    int ends[2];
    if (::pipe(ends) != 0) return;
    // The pipe itself takes the lowest closed descriptors; its write end, if there, is replaced.
    for (int fd = 0; fd <= 2; ++fd)
        if (closed[fd] && fd != ends[0]) ::dup2(ends[0], fd);
    for (int end : ends)
        if (end > 2) ::close(end);
}
#endif

// The last lines may still sit in a buffer, and closing may be the first to tell that they were
// lost (a full disk on a network file system).
bool standardOutputClosed() {
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0) return false;
#if !defined(_WIN32)
    return ::close(STDOUT_FILENO) == 0;
#else
    return true;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarvesko;
#if !defined(_WIN32)
    holdClosedStandardDescriptors();
#endif
    installTemporaryFileCleanup();
    // What a killed run left in the temporary folder: a plant's or an export's scratch files.
    sweepLeftPrivateFolders();
    const CommandLineDefaults defaults{platform::userDecimalSeparator(), platform::reportPath(),
                                       footerFromSettings(), platform::userMaterialsPath()};
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status =
        runCommandLine(args, std::cout, std::cerr, defaults, projectsAndExportsModule);
    if (status == kExitOutputFailed) return status;
    if (!standardOutputClosed()) {
        std::cerr << kOutputFailedLine;
        return kExitOutputFailed;
    }
    return status;
}
