// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "calc/calculation_run.h"
#include "calc/material_set.h"
#include "desktop/footer_settings.h"
#include "report/report_writer.h"
#include "tests/support/recording_window.h"
#include "tests/support/test_entries.h"

namespace tarvesko::testsupport {

// The golden files show the default footer, whatever this build's settings.
inline const ReportFooter kFooter = defaultFooter();

// The report bytes a full run writes for these inputs.
inline std::string reportOf(const CalculationInput& input, char separator = '.',
                            const MaterialSet* materials = nullptr) {
    std::string bytes;
    RunSetup setup;
    setup.decimalSeparator = separator;
    setup.reportPath = "report.htm";
    setup.materials = materials;
    setup.writeReport = [&bytes](const std::string&, const RunOutcome& run) {
        bytes = renderReport(run.values(), kFooter);
        return true;
    };
    RecordingWindow window;
    runCalculation(input, window, setup);
    return bytes;
}

// ПФ-115 filled in with made-up passport values (test data, not the product's): xylene and white
// spirit only, adding up to 50, and a source with markup characters in it.
inline MaterialSet filledTestMaterials() {
    MaterialSet materials;
    materials.put(
        testEntry("ПФ-115", {.content = {{Substance::WhiteSpirit, 20}, {Substance::Xylene, 30.5}},
                             .source = "Тестовые данные <паспорт №1> & ТУ"}));
    return materials;
}

inline CalculationInput inputFor(std::string brand, std::string method, bool split = false) {
    CalculationInput input;
    input.brand = std::move(brand);
    input.method = std::move(method);
    input.splitPaintingAndDrying = split;
    return input;
}

}  // namespace tarvesko::testsupport
