// SPDX-License-Identifier: MIT
#pragma once

// Projects for the tests of the project library, and a comparison that says what differs.

#include <string>

#include "project/project.h"

namespace tarvesko::testsupport {

// `sources` sources of `usesPerSource` uses each, none saved yet; `variant` changes every text
// and number, so that two variants differ in every row. Their materials meet the rules of the
// materials files, as every material saved by this program does.
project::Project sampleProject(int sources, int usesPerSource, int variant);

// Texts of every kind of byte (invalid UTF-8, zero bytes, CR LF, quotes, SQL, long ones) and
// doubles that a lax store would change within the materials' rules (-0, the smallest
// subnormal, 0.1 + 0.2, 1/3), every kind and origin, an empty source and empty texts.
project::Project oddProject();

// A project file of the first version as that version wrote it: every column of its tables
// filled, by the first step's own SQL (to be run on an empty file), and what this version reads
// of it: nothing of the later values.
std::string version1Sql();
project::Project version1Project();

// Empty when the two are equal field by field (doubles by their bits, ids only when asked),
// otherwise where they first differ.
std::string differenceOf(const project::Project& expected, const project::Project& actual,
                         bool compareIds);

}  // namespace tarvesko::testsupport
