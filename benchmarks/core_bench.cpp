// SPDX-License-Identifier: MIT
// Measures one full calculation run with the report rendered to memory, and the whole process of
// tarvesko-calc writing a report file. Usage: tarvesko-bench PATH-TO-tarvesko-calc
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "calc/calculation_run.h"
#include "report/report_writer.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

class NullWindow final : public tarvesko::RunWindow {
  public:
    void showMessage(const std::string&) override {}
    void setText5(const std::string&) override {}
    void setText6(const std::string&) override {}
    void showReportFile(const std::string&) override {}
};

double runsPerSecond() {
    tarvesko::CalculationInput input;
    input.brand = "НЦ-0135";
    input.method = "Пневматический";
    const tarvesko::ReportFooter footer{"version", "http://example.org/", "a@example.org"};
    std::size_t bytes = 0;
    tarvesko::RunSetup setup;
    setup.reportPath = "memory";
    setup.writeReport = [&](const std::string&, const tarvesko::ReportValues& values) {
        bytes += tarvesko::renderReport(values, footer).size();
        return true;
    };
    NullWindow window;
    const int runs = 20000;
    const auto start = Clock::now();
    for (int i = 0; i < runs; ++i) tarvesko::runCalculation(input, window, setup);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("report size: %zu bytes\n", bytes / runs);
    return runs / seconds;
}

double processMilliseconds(const std::string& command, const std::string& report) {
    std::vector<std::string> args = {command, "--brand=НЦ-0135", "--method=Пневматический",
                                     "--report=" + report};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0, 0);
    const int runs = 200;
    const auto start = Clock::now();
    for (int i = 0; i < runs; ++i) {
        pid_t pid;
        if (posix_spawn(&pid, command.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            std::fprintf(stderr, "cannot start %s\n", command.c_str());
            return -1;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / runs;
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("full run, report rendered to memory: %.0f runs/s\n", runsPerSecond());
    if (argc > 1) {
        const std::string report =
            (std::filesystem::temp_directory_path() / "tarvesko-bench.htm").string();
        std::printf("tarvesko-calc writing a report, whole process: %.2f ms\n",
                    processMilliseconds(argv[1], report));
        std::filesystem::remove(report);
    }
    return 0;
}
