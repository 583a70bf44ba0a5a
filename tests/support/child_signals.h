// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>

namespace tarvesko::testsupport {

// In a forked child about to start a program: the signals at their defaults and none blocked,
// whatever the test runner set, so that the program meets them as a user's shell leaves them.
inline void defaultSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace tarvesko::testsupport
