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

ReportData reportDataOf(const ReportValues& values, const CalculationInput& typed,
                        std::chrono::system_clock::time_point calculatedAt) {
    return {values.input,  typed,         values.material,
            values.method, values.result, values.decimalSeparator,
            calculatedAt};
}

std::optional<ReportData> recomputeReportData(const CalculationInput& typed,
                                              char decimalSeparator) {
    std::optional<ReportData> data;
    RunSetup setup;
    setup.decimalSeparator = decimalSeparator;
    setup.reportPath.assign(1, '-');  // not = "-": a false -Wrestrict of g++ 12 with ASan
    setup.writeReport = [&data, &typed](const std::string&, const ReportValues& values) {
        data = reportDataOf(values, typed, std::chrono::system_clock::now());
        return true;
    };
    SilentWindow window;
    if (runCalculation(typed, window, setup).sum() != 0) return std::nullopt;
    return data;
}

}  // namespace tarvesko
