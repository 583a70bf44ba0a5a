// SPDX-License-Identifier: MIT
#pragma once

// The two projects the writer program of the tests saves in turn: of different sizes and
// differing in every row, so that anything but one of them whole is told apart.

#include "tests/project/project_samples.h"

namespace tarvesko::testsupport {

inline project::Project writerStateA() { return sampleProject(60, 8, 1); }
inline project::Project writerStateB() { return sampleProject(45, 11, 2); }

}  // namespace tarvesko::testsupport
