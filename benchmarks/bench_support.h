// SPDX-License-Identifier: MIT
#pragma once

// What the benchmark programs share.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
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
// -1 when it could not be started.
inline int runQuietly(const std::string& command, std::vector<std::string> arguments) {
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
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

}  // namespace tarvesko::bench
