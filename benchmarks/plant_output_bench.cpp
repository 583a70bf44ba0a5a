// SPDX-License-Identifier: MIT
// `tarvesko-calc --project P --output-dir D` for plants of 10, 1 000, 4 000 and 10 000 sources of
// 10 uses each, against the files' floor: a process of this program that writes files of the
// same names and sizes into a new folder, each synced and renamed into place as the command
// puts its files. Rounds alternate the two (and which goes first); each figure is the median
// of its rounds, with the CPU time of the process (user and system, its threads together, from
// wait4's rusage) beside the floor's, which on a disk with a cheap fsync is what bounds the
// command, and the peak resident memory of the process. Prints the machine it ran on.
// Usage: tarvesko-plant-output-bench PATH-TO-tarvesko-calc [ROUNDS=3] [SOURCES...]
// (the floor itself: tarvesko-plant-output-bench --floor LIST FOLDER; a project of N sources:
// --make N PATH, in a process of its own so that the measuring one stays small: a process
// started from it counts its memory until the new program replaces it).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "benchmarks/bench_plant.h"
#include "benchmarks/bench_support.h"
#include "calc/material_set.h"
#include "calc/method_table.h"
#include "project/file/project_file.h"

namespace {

namespace fs = std::filesystem;
using namespace tarvesko;
using Clock = std::chrono::steady_clock;

constexpr int kUsesPerSource = 10;

bool fail(const std::string& text) {
    std::fprintf(stderr, "tarvesko-plant-output-bench: %s\n", text.c_str());
    return false;
}

// What a process took: its wall time, its CPU time (user and system) and its peak resident
// memory.
struct Run {
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMiB = 0;
};

double secondsOf(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Runs `command` with `arguments`, its standard output to /dev/null; false when it did not end
// with status 0.
bool spawnAndTime(const std::string& command, std::vector<std::string> arguments, Run& run) {
    rusage usage{};
    const auto start = Clock::now();
    const int status = tarvesko::bench::runQuietly(command, std::move(arguments), &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kibibytes on Linux
    if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    return fail(command + " ended with status " + std::to_string(status));
}

// The floor: every file of LIST ("SIZE NAME" a line) written into FOLDER as the command writes
// a file of its own: a new temporary file beside it, synced, renamed.
int writeFloor(const char* list, const char* folderPath) {
    ::mkdir(folderPath, 0777);
    const int folder = ::open(folderPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return 1;
    std::ifstream in(list);
    std::string bytes;
    std::size_t size = 0;
    std::string name;
    while (in >> size && std::getline(in >> std::ws, name)) {
        bytes.assign(size, 'x');
        const std::string temporary = ".floor-" + name + ".tmp";
        const int fd =
            ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) return 1;
        const bool done = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) &&
                          ::fsync(fd) == 0 && ::close(fd) == 0;
        if (!done || ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) return 1;
    }
    ::close(folder);
    return 0;
}

bool saveProject(const std::string& path, int sources) {
    const MaterialSet materials;
    project::Project built = bench::madeUpPlant(materials, sources, kUsesPerSource);
    project::OpenOutcome opened =
        project::openProjectFile(path, project::OpenIntent::CreateIfMissing);
    if (!opened.file) return fail(opened.message);
    std::string message;
    return opened.file->save(built, message) || fail(message);
}

// The names and sizes of the files in `folder`, as the floor's list.
bool listFiles(const fs::path& folder, const fs::path& list, std::size_t& files,
               std::uintmax_t& bytes) {
    std::ofstream out(list);
    files = 0;
    bytes = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        out << entry.file_size() << ' ' << entry.path().filename().string() << '\n';
        ++files;
        bytes += entry.file_size();
    }
    return files > 0 || fail("no files in " + folder.string());
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures {
    int sources = 0;
    double command = 0, floor = 0, commandCpu = 0, floorCpu = 0, peakMiB = 0, floorPeakMiB = 0;
};

bool measure(const fs::path& scratch, const std::string& calc, const std::string& self, int sources,
             int rounds, Figures& figures) {
    const std::string project = (scratch / ("plant-" + std::to_string(sources) + ".tarvesko"));
    Run run;
    if (!spawnAndTime(self, {"--make", std::to_string(sources), project}, run)) return false;
    // A first run to learn the files.
    const fs::path first = scratch / "first";
    if (!spawnAndTime(calc, {"--project", project, "--output-dir", first.string()}, run))
        return false;
    const fs::path list = scratch / "files.txt";
    std::size_t files = 0;
    std::uintmax_t bytes = 0;
    if (!listFiles(first, list, files, bytes)) return false;
    std::vector<double> command, floor, commandCpu, floorCpu, peak, floorPeak;
    // Every run starts with what the one before left for the disk on it, and no files deleted
    // just before it: ext4 looks past the inodes of files deleted a few seconds ago when it
    // makes a file, which would charge one run for the last one's clean-up.
    for (int r = 0; r < rounds; ++r) {
        const fs::path ours = scratch / ("command-" + std::to_string(r));
        const fs::path theirs = scratch / ("floor-" + std::to_string(r));
        for (int turn = 0; turn < 2; ++turn) {
            ::sync();
            if ((turn == 0) == (r % 2 == 0)) {
                if (!spawnAndTime(calc, {"--project", project, "--output-dir", ours.string()}, run))
                    return false;
                command.push_back(run.seconds);
                commandCpu.push_back(run.cpuSeconds);
                peak.push_back(run.peakMiB);
            } else {
                if (!spawnAndTime(self, {"--floor", list.string(), theirs.string()}, run))
                    return false;
                floor.push_back(run.seconds);
                floorCpu.push_back(run.cpuSeconds);
                floorPeak.push_back(run.peakMiB);
            }
        }
    }
    for (int r = 0; r < rounds; ++r) {
        fs::remove_all(scratch / ("command-" + std::to_string(r)));
        fs::remove_all(scratch / ("floor-" + std::to_string(r)));
    }
    fs::remove_all(first);
    fs::remove(project);
    figures = {sources,          median(command), median(floor),    median(commandCpu),
               median(floorCpu), median(peak),    median(floorPeak)};
    std::printf(
        "%6d sources: %6zu files, %7.1f MB, %6.1f kB a source; --output-dir %8.3f s, floor "
        "%8.3f s, %5.2f x; CPU %8.3f s, floor's %7.3f s, %5.2f x; peak %7.1f MiB (floor %5.1f "
        "MiB)\n",
        sources, files, static_cast<double>(bytes) / 1e6,
        static_cast<double>(bytes) / 1e3 / sources, figures.command, figures.floor,
        figures.command / figures.floor, figures.commandCpu, figures.floorCpu,
        figures.commandCpu / figures.floorCpu, figures.peakMiB, figures.floorPeakMiB);
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--floor") return writeFloor(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "--make")
        return saveProject(argv[3], std::max(1, std::atoi(argv[2]))) ? 0 : 1;
    if (argc < 2) {
        fail("usage: tarvesko-plant-output-bench PATH-TO-tarvesko-calc [ROUNDS] [SOURCES...]");
        return 2;
    }
    const std::string calc = fs::absolute(argv[1]).string();
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i) sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty()) sizes = {10, 1000, 4000, 10000};
    std::printf("machine: %s; %d rounds, medians\n", tarvesko::bench::machine().c_str(), rounds);
    const std::optional<fs::path> made = tarvesko::bench::scratchFolder("tarvesko-plant-output");
    if (!made) return 1;
    const fs::path scratch = *made;
    const std::string self = fs::canonical("/proc/self/exe").string();
    std::map<int, Figures> figures;
    bool good = true;
    for (int sources : sizes) {
        Figures f;
        good = measure(scratch, calc, self, sources, rounds, f) && good;
        if (good) figures[sources] = f;
    }
    if (figures.count(1000) != 0) {
        const Figures& base = figures[1000];
        for (const auto& [sources, f] : figures) {
            if (sources == 1000) continue;
            std::printf(
                "%6d sources against 1 000: time %5.2f x, CPU %5.2f x, peak memory %5.2f x\n",
                sources, f.command / base.command, f.commandCpu / base.commandCpu,
                f.peakMiB / base.peakMiB);
        }
    }
    std::error_code error;
    fs::remove_all(scratch, error);
    return good ? 0 : 1;
}
