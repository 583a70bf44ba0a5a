// SPDX-License-Identifier: MIT
// tarvesko-one-run-bench: one process of tarvesko-calc writing a report, against the one-run
// floor (tarvesko-one-run-floor, beside this program), a program that writes the same report
// bytes with the same system calls and does nothing else. Both are started in turn, the order
// turning from pair to pair, each as a fresh process; the program prints the medians of their
// times and of their peak resident memory, the ratios, and how many libraries each loads (the
// dynamic loader's own count, LD_DEBUG=files, with the loader itself). A run with the exports
// (--odt,
// --xlsx) is timed beside them. Prints the machine it ran on; compare ratios on one machine.
//
//   tarvesko-one-run-bench PATH-TO-tarvesko-calc [PAIRS=201]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Process {
    std::string program;
    std::vector<std::string> arguments;
};

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Measured {
    int status = -1;
    double milliseconds = 0;
};

// A command line and an environment ready for execve.
struct Exec {
    Exec(const Process& process, const std::vector<std::string>& extraEnvironment) {
        arguments = process.arguments;
        arguments.insert(arguments.begin(), process.program);
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        environment = extraEnvironment;
        for (char** e = environ; *e; ++e) environment.emplace_back(*e);
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
    }
    std::vector<std::string> arguments, environment;
    std::vector<char*> argv, envp;
};

// Runs `process` to its end with `extraEnvironment` added, its standard output into `outputPath`
// (or /dev/null when empty).
Measured run(const Process& process, const std::vector<std::string>& extraEnvironment = {},
             const std::string& outputPath = {}) {
    Exec exec(process, extraEnvironment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = outputPath.empty() ? "/dev/null" : outputPath;
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    Measured measured;
    const auto start = Clock::now();
    pid_t pid;
    if (posix_spawn(&pid, process.program.c_str(), &actions, nullptr, exec.argv.data(),
                    exec.envp.data()) == 0)
        ::waitpid(pid, &measured.status, 0);
    measured.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return measured;
}

// The peak resident set of one run of `process`, in MiB, or -1. The kernel's count for a child
// (wait4's ru_maxrss) starts from the memory of the process it was forked from; this one is the
// program's own, read from /proc as it is about to end, stopped there by ptrace.
double peakMiB(const Process& process) {
    Exec exec(process, {});
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::raise(SIGSTOP);
        ::execve(exec.argv[0], exec.argv.data(), exec.envp.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_TRACEEXEC);
    double peak = -1;
    int signal = 0;
    for (;;) {
        ::ptrace(PTRACE_CONT, pid, nullptr, signal);
        if (::waitpid(pid, &status, 0) != pid || WIFEXITED(status) || WIFSIGNALED(status)) break;
        signal = 0;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            std::istringstream lines(contents("/proc/" + std::to_string(pid) + "/status"));
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("VmHWM:", 0) == 0) peak = std::atof(line.c_str() + 6) / 1024.0;
        } else if (WIFSTOPPED(status) && WSTOPSIG(status) != SIGTRAP) {
            signal = WSTOPSIG(status);
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? peak : -1;
}

// The objects the dynamic loader maps for one run of `process`, the loader itself counted.
int loadedLibraries(const Process& process, const fs::path& scratch) {
    const fs::path log = scratch / "loader";
    const Measured measured = run(process, {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + log.string()});
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch)) {
        if (entry.path().filename().string().rfind("loader.", 0) != 0) continue;
        std::istringstream lines(contents(entry.path()));
        for (std::string line; std::getline(lines, line);)
            if (line.find("generating link map") != std::string::npos) ++count;
        fs::remove(entry.path());
    }
    return measured.status == 0 ? count + 1 : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Series {
    std::vector<double> milliseconds;
    bool failed = false;

    void add(const Measured& measured) {
        failed = failed || measured.status != 0;
        milliseconds.push_back(measured.milliseconds);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarvesko-one-run-bench PATH-TO-tarvesko-calc [PAIRS=201]\n");
        return 2;
    }
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 201;
    const std::string floorProgram =
        (fs::read_symlink("/proc/self/exe").parent_path() / "tarvesko-one-run-floor").string();
    char scratchName[] = "/tmp/tarvesko-one-run-XXXXXX";
    if (!::mkdtemp(scratchName)) return 1;
    const fs::path scratch = scratchName;
    // No user's materials file: each run looks for it and finds none.
    ::setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    for (const char* folder : {"calc", "floor", "exports"}) fs::create_directory(scratch / folder);

    const std::vector<std::string> inputs = {"--brand=НЦ-0135", "--method=Пневматический",
                                             "--decimal-separator=."};
    Process calc{argv[1], inputs};
    calc.arguments.push_back("--report=" + (scratch / "calc" / "report.htm").string());
    Process exporting{argv[1], inputs};
    exporting.arguments.push_back("--report=" + (scratch / "exports" / "report.htm").string());
    exporting.arguments.push_back("--odt=" + (scratch / "exports" / "report.odt").string());
    exporting.arguments.push_back("--xlsx=" + (scratch / "exports" / "report.xlsx").string());

    const fs::path calcOutput = scratch / "calc.out";
    if (run(calc, {}, calcOutput).status != 0) {
        std::fprintf(stderr, "%s did not write its report\n", argv[1]);
        return 1;
    }
    const std::string report = contents(scratch / "calc" / "report.htm");
    const Process floor{
        floorProgram, {(scratch / "floor" / "report.htm").string(), report, contents(calcOutput)}};
    const fs::path floorOutput = scratch / "floor.out";
    if (run(floor, {}, floorOutput).status != 0 ||
        contents(scratch / "floor" / "report.htm") != report ||
        contents(floorOutput) != contents(calcOutput)) {
        std::fprintf(stderr, "%s did not write the same report and lines\n", floorProgram.c_str());
        return 1;
    }

    std::printf("machine: %s\n", tarvesko::bench::machine().c_str());
    std::printf("report: %zu bytes; %d pairs, the order turning\n", report.size(), pairs);
    Series calcRuns, floorRuns, exportRuns;
    for (int i = 0; i < pairs; ++i) {
        if (i % 2 == 0) {
            calcRuns.add(run(calc));
            floorRuns.add(run(floor));
        } else {
            floorRuns.add(run(floor));
            calcRuns.add(run(calc));
        }
        if (i % 4 == 0) exportRuns.add(run(exporting));
    }
    if (calcRuns.failed || floorRuns.failed || exportRuns.failed) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    const double calcTime = median(calcRuns.milliseconds);
    const double floorTime = median(floorRuns.milliseconds);
    std::vector<double> calcPeaks, floorPeaks, exportPeaks;
    for (int i = 0; i < 5; ++i) {
        calcPeaks.push_back(peakMiB(calc));
        floorPeaks.push_back(peakMiB(floor));
        exportPeaks.push_back(peakMiB(exporting));
    }
    const double calcPeak = median(calcPeaks);
    const double floorPeak = median(floorPeaks);
    std::printf("one run with a report: %.2fx the floor (%.2f against %.2f ms)\n",
                calcTime / floorTime, calcTime, floorTime);
    std::printf("peak resident memory: %.2fx the floor (%.1f against %.1f MiB)\n",
                calcPeak / floorPeak, calcPeak, floorPeak);
    std::printf("libraries loaded: %d against %d\n", loadedLibraries(calc, scratch),
                loadedLibraries(floor, scratch));
    std::printf("one run with the report, --odt and --xlsx: %.2f ms, peak %.1f MiB, %d libraries\n",
                median(exportRuns.milliseconds), median(exportPeaks),
                loadedLibraries(exporting, scratch));
    fs::remove_all(scratch);
    return 0;
}
