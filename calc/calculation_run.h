// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

#include "calc/calculation_input.h"
#include "calc/emissions.h"
#include "calc/material_catalogue.h"
#include "calc/method_table.h"
#include "calc/run_outcome.h"

namespace tarvesko {

class MaterialSet;

// What the run does to its window. Each call happens at the step of the run it belongs to.
class RunWindow {
  public:
    virtual ~RunWindow() = default;
    // A modal message; returns when the user has closed it.
    virtual void showMessage(const std::string& text) = 0;
    virtual void setText5(const std::string& text) = 0;
    virtual void setText6(const std::string& text) = 0;
    // The report of a good run, with what the run did: the report window shows the file and
    // exports these values.
    virtual void showReportFile(const std::string& path, const RunOutcome& run) = 0;
};

// The window of a run that has none (a plant's computation, a benchmark): the messages are in
// the run's outcome, and the fields' texts are the report's numbers again.
class SilentWindow final : public RunWindow {
  public:
    void showMessage(const std::string&) override {}
    void setText5(const std::string&) override {}
    void setText6(const std::string&) override {}
    void showReportFile(const std::string&, const RunOutcome&) override {}
};

// Writes the report of the run to `path`; false when the file could not be written. It is given
// the outcome as it stands when the report is due: everything but what comes after the report
// (its own failure and the run's end).
using ReportWriter = std::function<bool(const std::string& path, const RunOutcome& run)>;

struct RunSetup {
    char decimalSeparator = '.';
    std::string reportPath;
    ReportWriter writeReport;
    // What brands are looked up in: the catalogue with the user's own materials; none, the
    // catalogue alone. It must outlive the run.
    const MaterialSet* materials = nullptr;
    // The material the run takes instead of looking the brand up: a project's use is computed
    // with the snapshot it saved. The brand text is still what the run checks and prints. It
    // must outlive the run.
    const MaterialSnapshot* material = nullptr;
};

// One calculation run, from the click to its outcome. Input problems become messages and flags;
// the run always goes on to its end and always writes the report. It returns what it did; the
// input is taken by value, so that a caller done with it hands its texts on without a copy.
RunOutcome runCalculation(CalculationInput input, RunWindow& window, const RunSetup& setup);

}  // namespace tarvesko
