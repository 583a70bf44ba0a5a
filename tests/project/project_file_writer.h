// SPDX-License-Identifier: MIT
#pragma once

// The two projects the writer program of the tests saves in turn: of different sizes and
// differing in every row, so that anything but one of them whole is told apart.

#include "tests/project/project_samples.h"

namespace tarvesko::project::testing {

inline Project writerStateA() { return sampleProject(60, 8, 1); }
inline Project writerStateB() { return sampleProject(45, 11, 2); }

}  // namespace tarvesko::project::testing
