// SPDX-License-Identifier: MIT
// A module linked as the window "Предприятие" is (the file library inside it, all of it hidden):
// what it keeps for a signal, the test's program removes with its handler.
#include <fcntl.h>
#include <unistd.h>

#include "files/output_folder.h"
#include "files/private_folder.h"
#include "files/removed_on_signal.h"

// Keeps `file`, makes a private folder and begins a file in `reports`, all left for the signal.
extern "C" __attribute__((visibility("default"))) bool tarvesko_test_keep(const char* file,
                                                                          const char* reports) {
    using namespace tarvesko;
    const auto* kept = new RemovedOnSignal(file, RemovedOnSignal::Kind::File);
    const auto* folder = new PrivateFolder("tarvesko-module");
    const auto* output = new OutputFolder(reports);
    auto* writer = output->startFile("summary.csv").release();
    return kept->armed() && !folder->path().empty() && writer && writer->write("part");
}
