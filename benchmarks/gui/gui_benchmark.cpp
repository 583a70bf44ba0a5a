// SPDX-License-Identifier: MIT
// tarvesko-gui-benchmark: how the windows compare with bare Qt programs built in the same tree,
// measured side by side in alternating rounds. Each round starts, in turn, fresh processes of
//   tarvesko-bench-bare-window    a bare Qt program with one empty window of the main window's
//   size,
//                                 and once more with one label in it: what the first text costs
//   tarvesko-bench-main-window    tarvesko: the main window, the report window in the report viewer
//   tarvesko-bench-one-process    the same windows in one process with the browser, as before
//   tarvesko-bench-bare-browser   a bare Qt WebEngine program showing the same report file
// (the order turning from round to round) and prints the medians with their ratios:
//   start     from starting the process to the main window's first paint (measured here, so
//             loading the libraries counts), and the program's peak memory at that paint;
//   cold      from the first click to the report loaded (the viewer started beforehand; for
//             the bare browser: view created and file loaded in a program already running);
//   warm      the same for the runs after it (window reused; the bare browser loads again);
//   memory    with the report shown, of the whole process tree (main program, viewer, browser
//             helpers): proportional set sizes added up, so shared pages count once, and, for
//             comparison, the processes' own peaks added up.
// Run it under a real X server (xvfb-run -a -s '-screen 0 1280x800x24') or offscreen.
//   Usage: tarvesko-gui-benchmark [rounds=15] [later runs per process=10]
#include <dirent.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

struct Samples {
    std::vector<double> startMs, startMiB, firstMs, laterMs, pssMiB, peaksMiB;
};

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Whether any process is left in the process group: a program's browser helpers outlive it
// for a moment.
bool groupAlive(pid_t group) {
    DIR* proc = ::opendir("/proc");
    if (!proc) return false;
    bool alive = false;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        char path[300];
        std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        FILE* stat = std::fopen(path, "r");
        if (!stat) continue;
        char text[1024] = {};
        const std::size_t got = std::fread(text, 1, sizeof text - 1, stat);
        std::fclose(stat);
        // pid (comm) state ppid pgrp ...
        const char* close = std::strrchr(text, ')');
        int parent = 0, pgrp = 0;
        char state = 0;
        if (got > 0 && close && std::sscanf(close + 1, " %c %d %d", &state, &parent, &pgrp) == 3 &&
            pgrp == group && state != 'Z') {
            alive = true;
            break;
        }
    }
    ::closedir(proc);
    return alive;
}

// Runs one of the measured programs to its end and adds what it printed. Each starts in a
// process group of its own, and the next one only once that group is gone, the browser's
// helpers included: a start is not measured against the end of the program before it.
bool runOnce(const std::string& program, const std::vector<std::string>& options, int laterRuns,
             Samples& samples) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    const std::string runs = std::to_string(laterRuns);
    std::vector<char*> arguments = {const_cast<char*>(program.c_str()),
                                    const_cast<char*>(runs.c_str())};
    for (const std::string& option : options)
        arguments.push_back(const_cast<char*>(option.c_str()));
    arguments.push_back(nullptr);
    // What the X server still does for the program before.
    ::usleep(100000);
    const auto spawned = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int error =
        posix_spawn(&child, program.c_str(), &actions, &attributes, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipeEnds[1]);
    if (error != 0) {
        ::close(pipeEnds[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(error));
        return false;
    }
    FILE* out = ::fdopen(pipeEnds[0], "r");
    char line[256];
    while (std::fgets(line, sizeof line, out)) {
        long long ns = 0;
        long a = 0, b = 0;
        if (std::strncmp(line, "shown", 5) == 0) {
            samples.startMs.push_back(std::chrono::duration<double, std::milli>(
                                          std::chrono::steady_clock::now() - spawned)
                                          .count());
        } else if (std::sscanf(line, "start-memory %ld", &a) == 1) {
            samples.startMiB.push_back(a / 1024.0);
        } else if (std::sscanf(line, "first %lld", &ns) == 1 && ns > 0) {
            samples.firstMs.push_back(ns / 1e6);
        } else if (std::sscanf(line, "later %lld", &ns) == 1 && ns > 0) {
            samples.laterMs.push_back(ns / 1e6);
        } else if (std::sscanf(line, "total %ld %ld", &a, &b) == 2) {
            samples.pssMiB.push_back(a / 1024.0);
            samples.peaksMiB.push_back(b / 1024.0);
        }
    }
    std::fclose(out);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int i = 0; i < 500 && groupAlive(child); ++i) ::usleep(10000);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void row(const char* what, const char* unit, double ours, const char* yardstick, double bare,
         double before) {
    std::printf("%-34s %8.1f %-3s  %-13s %8.1f %-3s %5.2fx", what, ours, unit, yardstick, bare,
                unit, bare > 0 ? ours / bare : 0.0);
    if (before > 0)
        std::printf("   one process %8.1f %-3s %5.2fx", before, unit,
                    bare > 0 ? before / bare : 0.0);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 15;
    const int laterRuns = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 10;
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
    std::string folder(self);
    folder.erase(folder.rfind('/') + 1);
    const std::string bareWindow = folder + "tarvesko-bench-bare-window";
    const std::string mainWindow = folder + "tarvesko-bench-main-window";
    const std::string oneProcess = folder + "tarvesko-bench-one-process";
    const std::string bareBrowser = folder + "tarvesko-bench-bare-browser";
    Samples bareW, bareText, ours, before, bareB;
    struct Program {
        const std::string* file;
        std::vector<std::string> options;
        Samples* samples;
    };
    const std::vector<Program> programs = {{&bareWindow, {}, &bareW},
                                           {&bareWindow, {"text"}, &bareText},
                                           {&mainWindow, {}, &ours},
                                           {&oneProcess, {}, &before},
                                           {&bareBrowser, {}, &bareB}};
    bool ok = true;
    for (int round = 0; round < rounds && ok; ++round) {
        // The order turns with every round: what ran just before a program weighs on each in
        // turn.
        for (std::size_t i = 0; i < programs.size() && ok; ++i) {
            const Program& program = programs[(i + std::size_t(round)) % programs.size()];
            ok = runOnce(*program.file, program.options, laterRuns, *program.samples);
        }
        std::fprintf(stderr, "round %d of %d done\n", round + 1, rounds);
    }
    if (!ok) {
        std::fprintf(stderr, "a measured program failed\n");
        return 1;
    }
    const char* display = std::getenv("DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf(
        "%d rounds, %d later runs a process; platform %s; medians, and ratios to the "
        "bare programs\n",
        rounds, laterRuns,
        platform  ? platform
        : display ? "xcb"
                  : "default");
    row("start to main window painted", "ms", median(ours.startMs), "bare window",
        median(bareW.startMs), median(before.startMs));
    row("  a bare window with one label", "ms", median(bareText.startMs), "bare window",
        median(bareW.startMs), 0);
    row("peak memory at that paint", "MiB", median(ours.startMiB), "bare window",
        median(bareW.startMiB), median(before.startMiB));
    row("  a bare window with one label", "MiB", median(bareText.startMiB), "bare window",
        median(bareW.startMiB), 0);
    row("click to report loaded, cold", "ms", median(ours.firstMs), "bare browser",
        median(bareB.firstMs), median(before.firstMs));
    row("click to report loaded, warm", "ms", median(ours.laterMs), "bare browser",
        median(bareB.laterMs), median(before.laterMs));
    std::printf("%-34s %8.1f MiB  %-13s %8.1f MiB %5.2fx\n", "memory with the report shown (PSS)",
                median(ours.pssMiB), "one process", median(before.pssMiB),
                median(ours.pssMiB) / median(before.pssMiB));
    std::printf("%-34s %8.1f MiB  %-13s %8.1f MiB %5.2fx\n", "  the processes' peaks added up",
                median(ours.peaksMiB), "one process", median(before.peaksMiB),
                median(ours.peaksMiB) / median(before.peaksMiB));
    return 0;
}
