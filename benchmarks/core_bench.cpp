// SPDX-License-Identifier: MIT
// Measures one full calculation run with the report rendered to memory, a report whose source
// number is a 10 MB text against a plain copy of that text (time and peak heap), and the whole
// process of tarvesko-calc writing a report file. Prints the machine it ran on, so that figures
// are compared as ratios on one machine. Usage: tarvesko-bench [PATH-TO-tarvesko-calc]
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/bench_support.h"
#include "calc/calculation_run.h"
#include "report/report_writer.h"

// Live and peak heap bytes of the program, counted in the global operator new and delete (every
// std::string and container allocates through them).
namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* counted(void* p) {
    if (p == nullptr) throw std::bad_alloc();
    const std::size_t live = liveBytes += malloc_usable_size(p);
    std::size_t peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void uncounted(void* p) {
    if (p == nullptr) return;
    liveBytes -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return counted(std::malloc(size)); }
void* operator new[](std::size_t size) { return counted(std::malloc(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* p = std::malloc(size);
    if (p != nullptr) liveBytes += malloc_usable_size(p);
    return p;
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the compiler from dropping a result that nothing reads.
std::size_t sink = 0;

const tarvesko::ReportFooter kFooter{"version", "http://example.org/", "a@example.org"};

tarvesko::CalculationInput exampleInput() {
    tarvesko::CalculationInput input;
    input.brand = "НЦ-0135";
    input.method = "Пневматический";
    return input;
}

// The median of `repeats` timings of `batch` calls of `work`, in seconds per call.
template <class Work>
double secondsPerCall(int repeats, int batch, Work&& work) {
    std::vector<double> timings;
    for (int r = 0; r < repeats; ++r) {
        const auto start = Clock::now();
        for (int i = 0; i < batch; ++i) work();
        timings.push_back(std::chrono::duration<double>(Clock::now() - start).count() / batch);
    }
    std::sort(timings.begin(), timings.end());
    return timings[timings.size() / 2];
}

// The highest live heap during `work`, above what was live before it.
template <class Work>
std::size_t peakHeapOf(Work&& work) {
    const std::size_t before = liveBytes.load();
    peakBytes = before;
    work();
    return peakBytes.load() - before;
}

void fullRuns() {
    const tarvesko::CalculationInput input = exampleInput();
    std::size_t bytes = 0;
    tarvesko::RunSetup setup;
    setup.reportPath = "memory";
    setup.writeReport = [&](const std::string&, const tarvesko::RunOutcome& run) {
        bytes = tarvesko::renderReport(run.values(), kFooter).size();
        return true;
    };
    tarvesko::SilentWindow window;
    const double seconds = secondsPerCall(
        7, 5000, [&] { sink += tarvesko::runCalculation(input, window, setup).flags.sum(); });
    std::printf(
        "full run (НЦ-0135, pneumatic), report rendered to memory (%zu bytes): %.0f runs/s "
        "(%.1f µs a run)\n",
        bytes, 1 / seconds, seconds * 1e6);
}

// A source number of `size` bytes made of `pattern` repeated.
std::string longText(std::string_view pattern, std::size_t size) {
    std::string text;
    text.reserve(size);
    while (text.size() + pattern.size() <= size) text += pattern;
    return text;
}

// Where the blocks of 10 MB come from. glibc maps a block above its threshold afresh and gives
// it back when freed, so that every use faults its pages in again, and it moves the threshold
// with the sizes it has seen: left to itself, the plain copy (a little smaller than the report's
// buffer) comes to be reused warm while the report's buffer is fresh each time. Both are
// measured the same way, in each of the two regimes (fresh ones first: a heap that has grown
// would serve them).
enum class Blocks { Reused, Fresh };

void useBlocks(Blocks blocks) {
    if (blocks == Blocks::Reused) {
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    } else {
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
        mallopt(M_TRIM_THRESHOLD, 1 << 20);
    }
}

void longSourceText(const char* what, std::string_view pattern, Blocks blocks) {
    useBlocks(blocks);
    tarvesko::CalculationInput input = exampleInput();
    input.sourceNumber = longText(pattern, 10 << 20);
    const std::string& text = input.sourceNumber;
    tarvesko::RunSetup setup;
    setup.reportPath = "memory";
    setup.writeReport = [&](const std::string&, const tarvesko::RunOutcome&) { return true; };
    tarvesko::SilentWindow window;
    const tarvesko::RunOutcome outcome = tarvesko::runCalculation(input, window, setup);
    const tarvesko::ReportValues values = outcome.values();
    setup.writeReport = [&](const std::string&, const tarvesko::RunOutcome& run) {
        sink += tarvesko::renderReport(run.values(), kFooter).size();
        return true;
    };

    const auto copy = [&] {
        const std::string copied(text);
        sink += copied.size();
    };
    const auto render = [&] { sink += tarvesko::renderReport(values, kFooter).size(); };
    // A run takes its input over: the window's and tarvesko-calc's are made for it, but one run
    // after another here needs a copy of its own, which is part of what is measured.
    const auto run = [&] { sink += tarvesko::runCalculation(input, window, setup).flags.sum(); };
    const double copySeconds = secondsPerCall(9, 5, copy);
    const double renderSeconds = secondsPerCall(9, 5, render);
    const double runSeconds = secondsPerCall(9, 5, run);
    const double size = static_cast<double>(text.size());
    const double copyHeap = static_cast<double>(peakHeapOf(copy)) / size;
    const double renderHeap = static_cast<double>(peakHeapOf(render)) / size;
    const double runHeap = static_cast<double>(peakHeapOf(run)) / size;
    std::printf("10 MB source number, %s, %s: a plain copy takes %.2f ms\n", what,
                blocks == Blocks::Reused ? "blocks reused" : "fresh blocks", copySeconds * 1e3);
    std::printf("  report rendered:     %.2f x the copy in time, peak heap %.2f copies\n",
                renderSeconds / copySeconds, renderHeap / copyHeap);
    std::printf(
        "  full run and report (its input copied in): %.2f x the copy in time, peak heap "
        "%.2f copies\n",
        runSeconds / copySeconds, runHeap / copyHeap);
}

double processMilliseconds(const std::string& command, const std::string& report) {
    const std::vector<std::string> args = {"--brand=НЦ-0135", "--method=Пневматический",
                                           "--report=" + report};
    const int runs = 200;
    const auto start = Clock::now();
    for (int i = 0; i < runs; ++i)
        if (tarvesko::bench::runQuietly(command, args) == -1) {
            std::fprintf(stderr, "cannot start %s\n", command.c_str());
            return -1;
        }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / runs;
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("machine: %s\n", tarvesko::bench::machine().c_str());
    fullRuns();
    for (const Blocks blocks : {Blocks::Fresh, Blocks::Reused}) {
        longSourceText("Latin letters, digits and blanks", "Source 0135, line 2 ", blocks);
        longSourceText("Cyrillic letters and blanks", "Цех покраски ", blocks);
    }
    if (argc > 1) {
        const std::string report =
            (std::filesystem::temp_directory_path() / "tarvesko-bench.htm").string();
        std::printf("tarvesko-calc writing a report, whole process: %.2f ms\n",
                    processMilliseconds(argv[1], report));
        std::filesystem::remove(report);
    }
    return sink == 42 ? 1 : 0;
}
