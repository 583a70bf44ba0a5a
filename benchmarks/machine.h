// SPDX-License-Identifier: MIT
#pragma once

// The machine a benchmark ran on, printed with its figures so that they are compared as ratios
// on one machine: the processor as /proc/cpuinfo names it, and its cores.
#include <fstream>
#include <string>
#include <thread>

namespace tarvesko::bench {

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

}  // namespace tarvesko::bench
