// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "app/footer_settings.h"
#include "calc/calculation_run.h"
#include "report/report_writer.h"
#include "tests/support/recording_window.h"

namespace tarvesko::testsupport {

// The golden files show the default footer, whatever this build's settings.
inline const ReportFooter kFooter = defaultFooter();

// The report bytes a full run writes for these inputs.
inline std::string reportOf(const CalculationInput& input, char separator = '.') {
    std::string bytes;
    RunSetup setup;
    setup.decimalSeparator = separator;
    setup.reportPath = "report.htm";
    setup.writeReport = [&bytes](const std::string&, const ReportValues& values) {
        bytes = renderReport(values, kFooter);
        return true;
    };
    RecordingWindow window;
    runCalculation(input, window, setup);
    return bytes;
}

inline CalculationInput inputFor(std::string brand, std::string method, bool split = false) {
    CalculationInput input;
    input.brand = std::move(brand);
    input.method = std::move(method);
    input.splitPaintingAndDrying = split;
    return input;
}

}  // namespace tarvesko::testsupport
