// SPDX-License-Identifier: MIT
#pragma once

// A small program of ours run on bytes it must not be trusted with in this process (a book
// FreeXL reads, calc/xls_frames.h): its input written to its standard input, its standard
// output read back, within a time and a size. No shell, no path of the user's on its command
// line, no environment, no descriptor of this process but the two pipes (its standard error
// goes nowhere). Whatever it does, the call ends: a program that hangs, or writes past the
// cap, is killed.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvesko {

enum class HelperEnd {
    Answered,  // exited with status 0 in time, its output whole
    Missing,   // no program to run at that path
    Failed,    // would not start, was killed by a signal, exited otherwise, took too long or
               // wrote too much
};

struct HelperOutcome {
    HelperEnd end = HelperEnd::Failed;
    std::string output;
};

HelperOutcome runHelper(const std::string& program, const std::vector<std::string>& arguments,
                        std::string_view input, std::size_t outputCap, int timeoutMilliseconds);

}  // namespace tarvesko
