// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tarvesko::fuzz {

// A broken property is a crash for libFuzzer: it keeps the input and stops.
[[noreturn]] inline void fail(std::string_view what, std::string_view detail = {}) {
    const auto print = [](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stderr);
    };
    print("property broken: ");
    print(what);
    print("\n  ");
    print(detail);
    print("\n");
    std::abort();
}

inline void check(bool holds, std::string_view what, std::string_view detail = {}) {
    if (!holds) fail(what, detail);
}

}  // namespace tarvesko::fuzz
