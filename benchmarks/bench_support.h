// SPDX-License-Identifier: MIT
#pragma once

// What the benchmark programs share.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tarvesko::bench {

// The machine a benchmark ran on, printed with its figures so that they are compared as ratios
// on one machine: the processor as /proc/cpuinfo names it, and its cores.
inline std::string machine() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line, model = "unknown processor";
    while (std::getline(cpuinfo, line))
        if (line.rfind("model name", 0) == 0) {
            model = line.substr(line.find(':') + 2);
            break;
        }
    return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " cores";
}

// Runs `command` with `arguments` to its end, its standard output to /dev/null; its wait status,
// -1 when it could not be started. With `usage`, what the process took (wait4) goes there.
inline int runQuietly(const std::string& command, std::vector<std::string> arguments,
                      rusage* usage = nullptr) {
    arguments.insert(arguments.begin(), command);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int status = -1;
    if (posix_spawn(&pid, command.c_str(), &actions, nullptr, argv.data(), environ) == 0)
        wait4(pid, &status, 0, usage);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

// A new scratch folder in the temporary folder, `prefix` and six characters named, told on the
// standard output; nothing, told on the standard error, when none could be made.
inline std::optional<std::filesystem::path> scratchFolder(const std::string& prefix) {
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    std::string pattern = (temporary / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "%s: no scratch folder in %s\n", prefix.c_str(), temporary.c_str());
        return std::nullopt;
    }
    std::printf("scratch folder: %s\n", pattern.c_str());
    return std::filesystem::path(pattern);
}

}  // namespace tarvesko::bench
