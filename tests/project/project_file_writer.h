// SPDX-License-Identifier: MIT
#pragma once

// The two projects the writer program of the tests saves in turn: of different sizes and
// differing in every row, so that anything but one of them whole is told apart.

#include "project/project_change.h"
#include "tests/project/project_samples.h"

namespace tarvesko::testsupport {

inline project::Project writerStateA() { return sampleProject(60, 8, 1); }
inline project::Project writerStateB() { return sampleProject(45, 11, 2); }

// The writer's changes go from state A to C and back, each one change: the plant's fields, the
// uses of one source, and a source inserted or removed in the middle.
inline project::Project writerStateC() {
    project::Project c = writerStateA();
    c.plant.name = "Состояние C";
    c.sources[10].uses = sampleProject(1, 11, 2).sources[0].uses;
    c.sources.insert(c.sources.begin() + 5, sampleProject(1, 3, 3).sources[0]);
    return c;
}

// The change from `now`, A or C as saved, to the other one.
inline project::ProjectChange writerChangeFrom(const project::Project& now) {
    const project::Project a = writerStateA(), c = writerStateC();
    project::ProjectChange change;
    if (now.plant.name != c.plant.name) {
        change.plant = c.plant;
        project::Source changed = now.sources[10];
        changed.uses = c.sources[11].uses;
        change.changed.push_back({10, changed});
        change.inserted.push_back({5, c.sources[5]});
    } else {
        change.plant = a.plant;
        project::Source changed = now.sources[11];
        changed.uses = a.sources[10].uses;
        change.changed.push_back({11, changed});
        change.removed = 5;
    }
    return change;
}

}  // namespace tarvesko::testsupport
