// SPDX-License-Identifier: MIT
// A second program for the tests of the project file: it opens a file for changes and then either
// holds it (hold PATH), saves two projects in turn as fast as it can (save-loop PATH), or changes
// the one it finds from one state to the other and back (change-loop PATH), until it is killed. It
// writes one line to its standard output once the file is open.

#include "tests/project/project_file_writer.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "project/file/project_file.h"
#include "tests/project/project_samples.h"

int main(int argc, char** argv) {
    using namespace tarvesko::project;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s hold|save-loop|change-loop PATH\n", argv[0]);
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
    if (mode == "change-loop") {
        std::string message;
        std::optional<Project> now = opened.file->load(message);
        for (; now;) {
            ProjectChange change = tarvesko::testsupport::writerChangeFrom(*now);
            ChangeIds ids;
            if (!opened.file->saveChange(*now, change, ids, message)) break;
            applyChange(*now, std::move(change), ids);
        }
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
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
