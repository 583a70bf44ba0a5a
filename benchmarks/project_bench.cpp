// SPDX-License-Identifier: MIT
// A plant of 1 000 sources with 10 uses each, in a project file in a scratch folder: how long
// opening and loading it takes (target under 0.5 s), and computing every use with every source's
// report and the summary written (target under 5 s), all on one core. Prints the machine it ran
// on. Usage: tarvesko-project-bench [PATH-TO-tarvesko-calc] (then also the whole process of
// tarvesko-calc --project --output-dir).
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "benchmarks/bench_plant.h"
#include "benchmarks/bench_support.h"
#include "calc/material_set.h"
#include "calc/method_table.h"
#include "project/file/project_file.h"
#include "project/outputs/plant_source_report.h"
#include "project/outputs/plant_summary.h"
#include "project/outputs/report_file_names.h"
#include "project/project_run.h"

namespace {

namespace fs = std::filesystem;
using namespace tarvesko;
using Clock = std::chrono::steady_clock;

// Saves a made-up plant into a project file, then times loading, computing, rendering and writing
// it, several rounds a step. The steps lean on one another: the saved file is loaded for the
// computation, and the outcome of the last computing round is what the rendering and writing steps
// put out. The command, run in this process and, if asked for, as a process of its own, then
// repeats the whole path from the same file. A failure travels up as false to main, which removes
// the scratch folder before it turns the result into the exit status.
constexpr int kSources = 1000;
constexpr int kUsesPerSource = 10;
constexpr int kRounds = 5;

// The same footer goes into the reports rendered and written here and, through the command's
// defaults, into the in-process command, so that those steps work with equal text.
const ReportFooter kFooter{"version", "http://example.org/", "a@example.org"};

// The core the program runs on from now on, it and every process it starts; -1 if it cannot.
int pinToOneCore() {
    // The core the program is on at this moment is the one it keeps. Pid 0 means the calling
    // thread; threads and processes started later inherit the mask, so this has to come before any
    // of them.
    const int cpu = sched_getcpu();
    if (cpu < 0) return -1;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0 ? cpu : -1;
}

struct Figures {
    double median = 0, worst = 0;
};

// Runs `work` the given number of times and sorts the durations: with 5 rounds the median is
// element 2 and the worst is the last. `rounds` must be at least 1, since an empty list has no
// last element.
Figures timed(int rounds, const std::function<void()>& work) {
    std::vector<double> seconds;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        work();
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return {seconds[seconds.size() / 2], seconds.back()};
}

// Without a target both trailing %s get empty strings, so the line simply ends after the worst
// time.
void print(const char* what, Figures f, const char* target = nullptr) {
    std::printf("%-62s median %7.3f s, worst %7.3f s%s%s\n", what, f.median, f.worst,
                target ? "   target " : "", target ? target : "");
}

// Returns false so that a bool function can report and give up in one statement: `return
// fail(...)`.
bool fail(const std::string& text) {
    std::fprintf(stderr, "tarvesko-project-bench: %s\n", text.c_str());
    return false;
}

// The file is closed again on return, so each timed round opens it anew; the project returned
// lives on without it. The reason for a failure is printed here, and callers only need to test for
// a value.
std::optional<project::Project> openAndLoad(const std::string& path) {
    project::OpenOutcome opened = project::openProjectFile(path, project::OpenIntent::OpenExisting);
    if (!opened.file) {
        fail(opened.message);
        return std::nullopt;
    }
    std::string message;
    std::optional<project::Project> loaded = opened.file->load(message);
    if (!loaded) fail(message);
    return loaded;
}

// Every source's report and the summary into `folder`, as the command writes them.
bool writeAll(const fs::path& folder, const project::Project& p,
              const project::PlantOutcome& outcome) {
    // Names, sources and outcomes are matched by position, so `outcome` must have been computed
    // from this same `p`.
    const std::vector<std::string> names = project::sourceReportFileNames(p);
    for (std::size_t s = 0; s < p.sources.size(); ++s)
        if (!project::writeSourceReport((folder / names[s]).string(), p.sources[s],
                                        outcome.sources[s], kFooter))
            return fail("report " + names[s] + " not written");
    std::string message;
    // One message serves both files: the workbook is tried only once the CSV is written, so the
    // text printed belongs to the one that failed.
    if (!project::writeSummaryCsv((folder / project::kSummaryCsvName).string(), p, outcome,
                                  message) ||
        !project::writeSummaryWorkbook((folder / project::kSummaryWorkbookName).string(), p,
                                       outcome, message))
        return fail(message);
    return true;
}

// Runs the command to its end; false when it did not end well.
bool runProcess(const std::string& command, const std::vector<std::string>& arguments) {
    const int status = bench::runQuietly(command, arguments);
    return status == 0 || fail(command + " ended with status " + std::to_string(status));
}

// `calc` may be null; the step that starts a separate process is then left out.
bool run(const fs::path& scratch, const char* calc) {
    const std::string path = (scratch / "plant.tarvesko").string();
    const MaterialSet materials;
    project::Project built = bench::madeUpPlant(materials, kSources, kUsesPerSource);
    {
        project::OpenOutcome opened =
            project::openProjectFile(path, project::OpenIntent::CreateIfMissing);
        if (!opened.file) return fail(opened.message);
        std::string message;
        // The clock starts after the file was opened, so the figure printed is that of the save
        // alone.
        const auto start = Clock::now();
        if (!opened.file->save(built, message)) return fail(message);
        std::printf("project of %d sources x %d uses saved in %.3f s, %.1f MB\n", kSources,
                    kUsesPerSource, std::chrono::duration<double>(Clock::now() - start).count(),
                    static_cast<double>(fs::file_size(path)) / 1e6);
    }

    bool good = true;
    // The call stands left of && on purpose: with `good` first, a failed round would make the
    // later ones skip the work and be timed as nearly nothing. The steps below keep the same
    // order.
    print("open and load", timed(kRounds, [&] { good = openAndLoad(path) && good; }), "< 0.5 s");
    // Loaded once more outside the timing, because the rounds above drop what they load and the
    // steps below need a project to work on.
    const std::optional<project::Project> p = openAndLoad(path);
    if (!good || !p) return false;

    project::PlantOutcome outcome;
    print("compute every use and the totals",
          timed(kRounds, [&] { outcome = project::computePlant(*p, '.'); }));
    // Uses with an input error would make the later figures those of another workload, so a single
    // one ends the run.
    int erroneous = 0;
    for (const project::SourceOutcome& s : outcome.sources) erroneous += s.erroneousUses;
    if (erroneous != 0) return fail(std::to_string(erroneous) + " uses with an input error");
    std::size_t bytes = 0;
    print(
        "render every source's report and the summary to memory", timed(kRounds, [&] {
            // Reset in each round, so that the total is that of one round and not of all five.
            bytes = 0;
            for (std::size_t s = 0; s < p->sources.size(); ++s)
                bytes +=
                    project::renderSourceReport(p->sources[s], outcome.sources[s], kFooter).size();
            bytes += project::summaryCsv(*p, outcome).size();
            bytes += project::summaryWorkbook(*p, outcome).value_or("").size();
        }));
    std::printf("  (%.1f MB; writing adds each file's replacement, synced to the disk)\n",
                static_cast<double>(bytes) / 1e6);
    // The counter runs on through the steps below, which gives every round a folder of its own:
    // written-0 to written-4, command-5 to command-9, process-10 to process-14. No round writes
    // over the files of another.
    int round = 0;
    print("write every source's report and the summary", timed(kRounds, [&] {
              const fs::path folder = scratch / ("written-" + std::to_string(round++));
              fs::create_directory(folder);
              good = writeAll(folder, *p, outcome) && good;
          }));
    print("open, load, compute, write all (as tarvesko-calc --project)",
          timed(kRounds,
                [&] {
                    const fs::path folder = scratch / ("command-" + std::to_string(round++));
                    std::ostringstream out, err;
                    const CommandLineDefaults defaults{'.', "", kFooter};
                    // The command's output is caught in string streams, so it does not mix with
                    // the figures. Only the exit code kExitReport counts as success.
                    good = runCommandLine({"--project", path, "--output-dir", folder.string()}, out,
                                          err, defaults) == kExitReport &&
                           good;
                }),
          "< 5 s");
    if (calc)
        print("the same, whole tarvesko-calc process",
              timed(kRounds,
                    [&] {
                        const fs::path folder = scratch / ("process-" + std::to_string(round++));
                        good = runProcess(calc,
                                          {"--project", path, "--output-dir", folder.string()}) &&
                               good;
                    }),
              "< 5 s");
    return good;
}

}  // namespace

int main(int argc, char** argv) {
    const int core = pinToOneCore();
    std::printf("machine: %s; pinned to %s\n", tarvesko::bench::machine().c_str(),
                core < 0 ? "no core (not supported)" : ("core " + std::to_string(core)).c_str());
    const std::optional<fs::path> made = tarvesko::bench::scratchFolder("tarvesko-project-bench");
    if (!made) return 1;
    const fs::path scratch = *made;
    // The result is kept until the folder is removed, so a failed run cleans up as well. The
    // error_code form of remove_all reports trouble without throwing, and the exit status stays
    // that of the measurements.
    const bool good = run(scratch, argc > 1 ? argv[1] : nullptr);
    std::error_code error;
    fs::remove_all(scratch, error);
    return good ? 0 : 1;
}
