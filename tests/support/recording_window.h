// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/calculation_run.h"

namespace tarvesko::testsupport {

// Records what a run does to its window, in order, and what it hands to the report writer.
class RecordingWindow final : public RunWindow {
  public:
    std::vector<std::string> events;

    void showMessage(const std::string& text) override { events.push_back("message: " + text); }
    void setText5(const std::string& text) override { events.push_back("Text5: " + text); }
    void setText6(const std::string& text) override { events.push_back("Text6: " + text); }
    void showReportFile(const std::string& path, const RunOutcome&) override {
        events.push_back("show: " + path);
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.rfind("message: ", 0) == 0) out.push_back(e.substr(9));
        return out;
    }
};

struct WrittenReport {
    std::string path;
    CalculationInput input;
    std::string brand;
    std::string method;
    CalculationResult result;
};

// A run setup whose report writer keeps a copy of what it was given.
inline RunSetup recordingSetup(std::optional<WrittenReport>& written, bool succeeds = true,
                               char separator = '.') {
    RunSetup setup;
    setup.decimalSeparator = separator;
    setup.reportPath = "/reports/tarvesko.htm";
    setup.writeReport = [&written, succeeds](const std::string& path, const RunOutcome& run) {
        written = WrittenReport{path, run.input, std::string(run.material.brand),
                                std::string(run.method.name), run.result};
        return succeeds;
    };
    return setup;
}

// A whole run of `input`, its report taken as written and its window's calls let go: what the
// run returns.
inline RunOutcome runOf(CalculationInput input, char separator = '.',
                        const MaterialSet* materials = nullptr) {
    RunSetup setup;
    setup.decimalSeparator = separator;
    setup.reportPath = "report.htm";
    setup.materials = materials;
    setup.writeReport = [](const std::string&, const RunOutcome&) { return true; };
    RecordingWindow window;
    return runCalculation(std::move(input), window, setup);
}

}  // namespace tarvesko::testsupport
