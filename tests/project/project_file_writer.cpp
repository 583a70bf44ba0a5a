// SPDX-License-Identifier: MIT
// A second program for the tests of the project file: it opens a file for changes and then either
// holds it (hold PATH) or saves two projects in turn as fast as it can (save-loop PATH), until it
// is killed. It writes one line to its standard output once the file is open.

#include "tests/project/project_file_writer.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "project/project_file.h"
#include "tests/project/project_samples.h"

int main(int argc, char** argv) {
    using namespace tarvesko::project;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s hold|save-loop PATH\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    OpenOutcome opened = openProjectFile(argv[2], OpenIntent::CreateIfMissing);
    if (!opened.file || opened.file->readOnly()) {
        std::fprintf(stderr, "%s\n", opened.message.c_str());
        return 1;
    }
    std::printf("open\n");
    std::fflush(stdout);
    if (mode == "hold") {
        for (;;) ::pause();
    }
    Project states[] = {tarvesko::testsupport::writerStateA(),
                        tarvesko::testsupport::writerStateB()};
    for (unsigned long i = 0;; ++i) {
        std::string message;
        if (!opened.file->save(states[i % 2], message)) {
            std::fprintf(stderr, "%s\n", message.c_str());
            return 1;
        }
    }
}
