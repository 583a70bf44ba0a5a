// SPDX-License-Identifier: MIT
#pragma once

namespace tarvesko::exports {

// Sets libxml2 up once in the process, before its first writer or parser, whichever thread comes
// first: its global state, which is safe to set up on one thread only (writers are made on
// several at once, a plant's document laid out in pieces), and its error output. libxml2 prints
// every error it meets to standard error ("I/O error : write error" when a scratch file's disk
// is full); every caller here reads the result of each call and says what failed in its own
// words, naming the file, so those lines are dropped on every thread.
void setUpLibxml2();

}  // namespace tarvesko::exports
