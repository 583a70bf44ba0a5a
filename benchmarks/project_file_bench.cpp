// SPDX-License-Identifier: MIT
// Measures the project file with a plant of 1 000 sources of 10 uses each: the first save into a
// new file, a save over it, opening it (with SQLite's check of every page) and loading it, and a
// change of one use saved as the window saves it (the rows it touches alone). Medians
// of several rounds; the file is in the folder given (the temporary folder by default), since its
// file system's sync decides the save times. Usage: tarvesko-project-file-bench [FOLDER] [ROUNDS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/bench_support.h"
#include "calc/material_set.h"
#include "project/file/project_file.h"

namespace {

using Clock = std::chrono::steady_clock;
using tarvesko::project::OpenIntent;
using tarvesko::project::Project;

// Times how a project file is created, saved over, opened, loaded and changed in one use, and
// prints the medians. Each round starts from no file and a fresh copy of the same plant, then
// takes these steps in a fixed order, each working on what the one before left on the disk. The
// durations are gathered in one list per step and sorted only at the end. An error ends the
// program at once, so the medians printed rest on complete rounds.
constexpr int kSources = 1000;
constexpr int kUsesPerSource = 10;

// Gives the same plant on every call. Sources are numbered 6001 to 7000 and workshops repeat after
// 12, so source 13 is in workshop 1 again. The ten uses of a source take the three brands in turn,
// with masses from "100.5" to "109.5", and each carries a snapshot of its brand's material.
Project plant() {
    const tarvesko::MaterialSet materials;
    const char* brands[] = {"НЦ-0135", "ПФ-115", "Р-4"};
    Project project;
    project.plant.name = "Машиностроительный завод";
    for (int s = 0; s < kSources; ++s) {
        tarvesko::project::Source& source = project.sources.emplace_back();
        source.number = std::to_string(6001 + s);
        source.name = "Окрасочная камера " + std::to_string(s + 1);
        source.workshop = "Цех " + std::to_string(s % 12 + 1);
        source.simultaneous = s % 2 == 0;
        for (int u = 0; u < kUsesPerSource; ++u) {
            tarvesko::project::MaterialUse& use = source.uses.emplace_back();
            use.input.brand = brands[u % 3];
            use.input.method = "Пневматический";
            use.input.annualMass = std::to_string(100 + u) + ".5";
            use.material = tarvesko::project::snapshotOf(materials, use.input.brand);
        }
    }
    return project;
}

// Takes a copy, so sorting leaves the caller's list in the order of the rounds. The list must not
// be empty; for an even count this is the upper of the two middle values.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path parent = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    // atoi gives 0 for text that is no number, and max turns that, like a negative count, into one
    // round, so the medians have at least one value.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    // The process id keeps two runs in the same parent folder apart.
    const fs::path folder = parent / ("tarvesko-project-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "plant.tarvesko").string();

    const Project typed = plant();
    std::vector<double> create, resave, open, load, openAndLoad, change;
    std::uintmax_t bytes = 0;
    for (int round = 0; round < rounds; ++round) {
        // Makes the first save of every round meet a missing file; in round 0 there is nothing to
        // remove, which is no error.
        fs::remove(path);
        Project project = typed;
        std::string message;
        // Started before the file is opened and read after the block has closed it, so creating
        // and closing the file are part of this figure.
        auto start = Clock::now();
        {
            auto opened = tarvesko::project::openProjectFile(path, OpenIntent::CreateIfMissing);
            if (!opened.file || !opened.file->save(project, message))
                fail(opened.message + message);
        }
        create.push_back(millisecondsSince(start));
        {
            auto opened = tarvesko::project::openProjectFile(path, OpenIntent::OpenExisting);
            if (!opened.file) fail(opened.message);
            // The remainder keeps the index in range for more than 1000 rounds. The clock starts
            // only after this edit, so opening the file and changing the name are not counted in
            // the save.
            project.sources[round % kSources].name += " (изменено)";
            start = Clock::now();
            if (!opened.file->save(project, message)) fail(message);
            resave.push_back(millisecondsSince(start));
        }
        start = Clock::now();
        auto opened = tarvesko::project::openProjectFile(path, OpenIntent::OpenExisting);
        if (!opened.file) fail(opened.message);
        open.push_back(millisecondsSince(start));
        // A second clock for the load alone; `start` runs on, so the figure for both together is
        // measured and not added up.
        const auto loadStart = Clock::now();
        const std::optional<Project> read = opened.file->load(message);
        // A load that succeeds with another number of sources also ends the run, since its time
        // would not be comparable.
        if (!read || read->sources.size() != kSources) fail(message);
        load.push_back(millisecondsSince(loadStart));
        openAndLoad.push_back(millisecondsSince(start));
        {
            tarvesko::project::ProjectChange one;
            // The change is made in a copy of source 500, and `read` stays as it was loaded.
            // Masses such as "0.25" and "1.25" differ from the "100.5" in the file, so there is a
            // real change to save in each round.
            tarvesko::project::Source source = read->sources[kSources / 2];
            source.uses[0].input.annualMass = std::to_string(round) + ".25";
            one.changed.push_back({kSources / 2, source});
            tarvesko::project::ChangeIds ids;
            start = Clock::now();
            if (!opened.file->saveChange(*read, one, ids, message)) fail(message);
            change.push_back(millisecondsSince(start));
        }
        // Overwritten in each round, so the size printed is that of the last one.
        bytes = fs::file_size(path);
    }
    fs::remove_all(folder);

    std::printf("Machine: %s\n", tarvesko::bench::machine().c_str());
    std::printf("Project: %d sources x %d uses, file %.1f MB in %s; medians of %d rounds\n",
                kSources, kUsesPerSource, static_cast<double>(bytes) / 1e6, parent.c_str(), rounds);
    std::printf("new file and first save: %8.1f ms\n", median(create));
    std::printf("save over it:            %8.1f ms\n", median(resave));
    std::printf("open (with page check):  %8.1f ms\n", median(open));
    std::printf("load:                    %8.1f ms\n", median(load));
    std::printf("open and load:           %8.1f ms\n", median(openAndLoad));
    std::printf("one use changed, saved:  %8.1f ms\n", median(change));
}
