// SPDX-License-Identifier: MIT
#pragma once

// What the tests of the window's background jobs share: a small plant, and a wait for a job's
// "finished" that gives up rather than hang the suite.

#include <chrono>
#include <thread>

#include "project/project.h"
#include "run_fixture.h"

namespace tarvesko::testsupport {

// Three sources: a good one, one with an erroneous use, and one without uses.
inline project::Project smallPlant() {
    project::MaterialUse primer = useOf("НЦ-0135", "Пневматический");
    primer.input.annualMass = "123.456";
    primer.input.paintingHours = "3";
    project::MaterialUse broken = useOf("МС-17", "Пневматический");
    broken.input.workingDays = "0";
    project::Project plant;
    plant.plant.name = "Завод";
    plant.sources.push_back(sourceOf("0001", {primer}));
    plant.sources.push_back(sourceOf("0002", {primer, broken}));
    plant.sources.push_back(sourceOf("0003", {}));
    return plant;
}

// Polls `job.finished()` as the window's timer does; false after half a minute.
template <typename Job>
bool waitFor(const Job& job) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!job.finished()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace tarvesko::testsupport
