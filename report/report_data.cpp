// SPDX-License-Identifier: MIT
#include "report/report_data.h"

namespace tarvesko {
namespace {

class SilentWindow final : public RunWindow {
  public:
    void showMessage(const std::string&) override {}
    void setText5(const std::string&) override {}
    void setText6(const std::string&) override {}
    void showReportFile(const std::string&) override {}
};

}  // namespace

ReportData reportDataOf(const ReportValues& values) {
    return {values.input, values.material, values.method, values.result, values.decimalSeparator};
}

std::optional<ReportData> recomputeReportData(const CalculationInput& typed,
                                              char decimalSeparator) {
    std::optional<ReportData> data;
    RunSetup setup;
    setup.decimalSeparator = decimalSeparator;
    setup.reportPath = "-";
    setup.writeReport = [&data](const std::string&, const ReportValues& values) {
        data = reportDataOf(values);
        return true;
    };
    SilentWindow window;
    if (runCalculation(typed, window, setup).sum() != 0) return std::nullopt;
    return data;
}

}  // namespace tarvesko
