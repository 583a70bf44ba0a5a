// SPDX-License-Identifier: MIT
// tarvesko-calc as a process: what it does when its output cannot be written, and when it is
// killed halfway through a run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "desktop/footer_settings.h"
#include "tests/support/child_signals.h"
#include "tests/support/private_mounts.h"
#include "tests/support/recording_window.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::ScratchFolder;

// Starts tarvesko-calc with `args`, its standard output on `out` (closed when -1) and its
// standard error on `err`, with the signals at their defaults whatever the test runner set.
pid_t start(const std::vector<std::string>& args, int out, int err) {
    std::vector<std::string> words = {TARVESKO_CALC};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child != 0) return child;
    testsupport::defaultSignals();
    if (out < 0) {
        ::close(STDOUT_FILENO);
    } else {
        ::dup2(out, STDOUT_FILENO);
    }
    ::dup2(err, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

int waitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

int createFile(const fs::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

std::vector<std::string> runArgs(const fs::path& report, const std::string& source = "7") {
    return {"--brand=НЦ-0135", "--method=Пневматический", "--decimal-separator=.",
            "--source=" + source, "--report=" + report.string()};
}

// The report tarvesko-calc writes for runArgs(…, source), made here without it.
std::string expectedReport(const std::string& source) {
    CalculationInput input;
    input.brand = "НЦ-0135";
    input.method = "Пневматический";
    input.sourceNumber = source;
    std::string report;
    RunSetup setup;
    setup.reportPath = "tarvesko.htm";
    setup.writeReport = [&](const std::string&, const RunOutcome& run) {
        report = renderReport(run.values(), footerFromSettings());
        return true;
    };
    testsupport::RecordingWindow window;
    runCalculation(input, window, setup);
    return report;
}

// The output cannot be written (a full disk, standard output closed): exit status 3 and one
// line on stderr, whatever the command; the run itself goes on, and its report is whole.
struct LostOutputCase {
    const char* name;
    bool closed;  // standard output closed; otherwise a file on a full disk
    std::vector<std::string> args;
    bool writesReport;
};

void PrintTo(const LostOutputCase& c, std::ostream* os) { *os << c.name; }

class LostOutput : public testing::TestWithParam<LostOutputCase> {};

TEST_P(LostOutput, ExitsWithStatus3AndSaysSo) {
    const LostOutputCase& c = GetParam();
    ScratchFolder scratch;
    const fs::path report = scratch.path() / "tarvesko.htm";
    std::vector<std::string> args = c.args;
    // "@" stands for the scratch folder.
    for (std::string& arg : args)
        if (const std::size_t at = arg.find('@'); at != std::string::npos)
            arg.replace(at, 1, scratch.path().string());
    if (c.writesReport) args = runArgs(report);
    int out = -1;
    if (!c.closed) {
        // A full disk of the test's own, in a mount namespace nobody else sees.
        const fs::path full = scratch.path() / "full";
        fs::create_directory(full);
        if (const std::string why = testsupport::enterPrivateMounts(); !why.empty())
            GTEST_SKIP() << why;
        if (const std::string why = testsupport::mountTmpfs(full, "size=64k"); !why.empty())
            GTEST_SKIP() << why;
        testsupport::fillUp(full / "filler");
        out = createFile(full / "stdout.txt");
        ASSERT_GE(out, 0);
    }
    const int err = createFile(scratch.path() / "stderr.txt");
    ASSERT_GE(err, 0);
    const int status = waitFor(start(args, out, err));
    if (out >= 0) ::close(out);
    ::close(err);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), kExitOutputFailed);
    EXPECT_EQ(readFile(scratch.path() / "stderr.txt"), kOutputFailedLine);
    // With standard output closed, the report file must not have taken its place.
    if (c.writesReport) {
        EXPECT_EQ(readFile(report), expectedReport("7"));
    } else {
        EXPECT_FALSE(fs::exists(report));
    }
}

const LostOutputCase kLostOutputCases[] = {
    {"RunToFullDisk", false, {}, true},
    {"RunWithOutputClosed", true, {}, true},
    {"InputErrorToFullDisk", false, {"--report=@/missing/r.htm"}, false},
    {"ListBrandsToFullDisk", false, {"--list-brands"}, false},
    {"ListBrandsWithOutputClosed", true, {"--list-brands"}, false},
    {"ListMethodsToFullDisk", false, {"--list-methods"}, false},
    {"HelpToFullDisk", false, {"--help"}, false},
    {"HelpWithOutputClosed", true, {"--help"}, false},
    {"ShortHelpToFullDisk", false, {"-h"}, false},
    {"VersionToFullDisk", false, {"--version"}, false},
    {"VersionWithOutputClosed", true, {"--version"}, false},
};

INSTANTIATE_TEST_SUITE_P(Process, LostOutput, testing::ValuesIn(kLostOutputCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::set<std::string> temporaryFiles(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".tarvesko-", 0) == 0 && name.size() > 4 &&
            name.compare(name.size() - 4, 4, ".tmp") == 0)
            names.insert(name);
    }
    return names;
}

// Runs killed at random moments, most of them while the report is being written: the report is
// always absent, the previous one or the new one whole, never a part. A caught signal (SIGTERM,
// SIGINT, SIGHUP) takes the temporary file with it; after SIGKILL the next run clears it.
TEST(InterruptedRuns, NeverTearTheReportAndLeaveNoTemporaryFile) {
    ScratchFolder scratch;
    const fs::path folder = scratch.path() / "reports";
    fs::create_directory(folder);
    const fs::path report = folder / "tarvesko.htm";
    const int output = createFile(scratch.path() / "output.txt");
    ASSERT_GE(output, 0);
    // A source number near the largest argument the system takes: a long write to interrupt.
    const std::string filler(120000, 'x');
    const auto source = [&](int round) { return std::to_string(round) + filler; };

    // How long a whole run takes here, so that the kills fall within it on any machine.
    std::vector<long> durations;
    for (int i = 0; i < 5; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        const int status =
            waitFor(start(runArgs(scratch.path() / "timing.htm", source(-1)), output, output));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        durations.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - begin)
                                .count());
    }
    std::sort(durations.begin(), durations.end());
    const long runTime = durations[durations.size() / 2];
    // The reports differ in the source number only, which the report holds once.
    const std::string whole = readFile(scratch.path() / "timing.htm");
    ASSERT_EQ(whole, expectedReport(source(-1)));
    const std::size_t at = whole.find(source(-1));
    ASSERT_EQ(whole.find(source(-1), at + 1), std::string::npos);
    const auto expected = [&](int round) {
        return whole.substr(0, at) + source(round) + whole.substr(at + source(-1).size());
    };

    struct Tally {
        int rounds = 0;
        int killed = 0;
        int leftOver = 0;
    };
    std::map<int, Tally> tallies;
    std::mt19937 random(20261222);
    // The report is written in the last part of a run.
    std::uniform_int_distribution<long> delay(runTime * 2 / 5, runTime * 11 / 10);
    const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGKILL};
    std::optional<std::string> previous;
    std::set<std::string> seen;
    for (int round = 0; round < 200; ++round) {
        const int signal = signals[round % 4];
        const pid_t child = start(runArgs(report, source(round)), output, output);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, signal);
        const int status = waitFor(child);
        Tally& tally = tallies[signal];
        ++tally.rounds;
        if (WIFSIGNALED(status)) {
            ++tally.killed;
            EXPECT_EQ(WTERMSIG(status), signal) << "round " << round;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }

        if (fs::exists(report)) {
            const std::string now = readFile(report);
            EXPECT_TRUE(now == expected(round) || (previous && now == *previous))
                << "round " << round << ": a report of " << now.size() << " bytes";
            previous = now;
        } else {
            EXPECT_FALSE(previous) << "round " << round << ": the report is gone";
        }

        const std::set<std::string> now = temporaryFiles(folder);
        for (const std::string& name : now) {
            if (seen.count(name) != 0) continue;
            ++tally.leftOver;
            EXPECT_EQ(signal, SIGKILL) << "round " << round << " left " << name;
            EXPECT_EQ(name.rfind(".tarvesko-" + std::to_string(child) + "-", 0), 0u) << name;
        }
        seen = now;
    }
    std::cout << "a whole run takes " << runTime << " us\n";
    for (const auto& [signal, tally] : tallies)
        std::cout << "SIGNAL " << signal << ": " << tally.rounds << " rounds, " << tally.killed
                  << " killed, " << tally.leftOver << " left a temporary file\n";

    const int status = waitFor(start(runArgs(report, source(200)), output, output));
    ::close(output);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readFile(report), expected(200));
    EXPECT_EQ(temporaryFiles(folder), std::set<std::string>());
}

// A plant's outputs, its scratch folders in a temporary folder of the test's own: SIGTERM in the
// middle takes the scratch folders and the temporary files with it; after SIGKILL the next start
// of the command sweeps the folders, and the next write into the reports folder its temporary
// files.
TEST(InterruptedRuns, AKilledPlantRunsScratchIsSweptAtTheNextStart) {
    ScratchFolder scratch;
    const fs::path temporary = scratch.path() / "tmp", out = scratch.path() / "out",
                   project = scratch.path() / "plant.tarvesko", uses = scratch.path() / "uses.csv";
    fs::create_directory(temporary);
    std::string table =
        "source_number,source_name,simultaneous,brand,method,annual_mass,painting_hours,"
        "painting_minutes,drying_hours,drying_minutes,working_days,split\n";
    for (int s = 1; s <= 150; ++s)
        for (int u = 0; u < 4; ++u)
            table += std::to_string(s) + ",Камера,0,НЦ-0135,Пневматический," +
                     std::to_string(100 + u) + ".5,4,0,24,0,180,0\n";
    testsupport::writeFile(uses, table);
    ::setenv("TMPDIR", temporary.c_str(), 1);
    const int output = createFile(scratch.path() / "output.txt");
    ASSERT_GE(output, 0);
    const auto run = [&](const std::vector<std::string>& args) {
        return start(args, output, output);
    };
    ASSERT_EQ(waitFor(run({"--project=" + project.string(), "--import-uses=" + uses.string()})), 0);
    const std::vector<std::string> plant = {"--project=" + project.string(),
                                            "--output-dir=" + out.string()};
    // Until the run has made its scratch folders.
    const auto killWhenScratchIsThere = [&](int signal) {
        const pid_t child = run(plant);
        for (int i = 0; i < 2000 && fs::is_empty(temporary); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ::kill(child, signal);
        return waitFor(child);
    };
    for (int round = 0; round < 3; ++round) {
        const int status = killWhenScratchIsThere(SIGTERM);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        EXPECT_TRUE(fs::is_empty(temporary)) << "round " << round;
        EXPECT_EQ(temporaryFiles(out), std::set<std::string>()) << "round " << round;
    }
    const int status = killWhenScratchIsThere(SIGKILL);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_FALSE(fs::is_empty(temporary)) << "SIGKILL leaves the scratch folders";
    // A run of a single report, nothing of a plant's, sweeps them.
    ASSERT_EQ(waitFor(run(runArgs(scratch.path() / "one.htm"))), 0);
    EXPECT_TRUE(fs::is_empty(temporary));
    ASSERT_EQ(waitFor(run(plant)), 0);
    EXPECT_EQ(temporaryFiles(out), std::set<std::string>());
    EXPECT_TRUE(fs::is_empty(temporary));
    ::close(output);
    ::unsetenv("TMPDIR");
}

}  // namespace
}  // namespace tarvesko
