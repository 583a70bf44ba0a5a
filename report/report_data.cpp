// SPDX-License-Identifier: MIT
#include "report/report_data.h"

#include <utility>

namespace tarvesko {
namespace {

// Turns a run's values into a ReportData that owns its texts, and can repeat a run just to get
// them. The repeat uses a window that ignores every call and a writeReport callback that captures
// the values through reportDataOf. Because material refers to strings held in the same object,
// every copy, move or fill must end with ownMaterialTexts.
class SilentWindow final : public RunWindow {
  public:
    void showMessage(const std::string&) override {}
    void setText5(const std::string&) override {}
    void setText6(const std::string&) override {}
    void showReportFile(const std::string&) override {}
};

}  // namespace

ReportData::ReportData(const ReportData& other)
    : input(other.input),
      typed(other.typed),
      material(other.material),
      method(other.method),
      result(other.result),
      decimalSeparator(other.decimalSeparator),
      calculatedAt(other.calculatedAt),
      materialBrand_(other.materialBrand_),
      materialSource_(other.materialSource_) {
    ownMaterialTexts();
}

ReportData& ReportData::operator=(const ReportData& other) {
    // The copy is made first, so if it throws this object is unchanged; the move that follows
    // cannot throw.
    if (this != &other) *this = ReportData(other);
    return *this;
}

ReportData::ReportData(ReportData&& other) noexcept
    : input(std::move(other.input)),
      typed(std::move(other.typed)),
      material(other.material),
      method(other.method),
      result(std::move(other.result)),
      decimalSeparator(other.decimalSeparator),
      calculatedAt(other.calculatedAt),
      materialBrand_(std::move(other.materialBrand_)),
      materialSource_(std::move(other.materialSource_)) {
    // A short string may keep its characters inside the object, so even after a move the texts
    // copied with material could still point into `other`.
    ownMaterialTexts();
    // Keeps the moved-from object consistent: its texts refer to whatever its own strings now
    // hold.
    other.ownMaterialTexts();
}

ReportData& ReportData::operator=(ReportData&& other) noexcept {
    input = std::move(other.input);
    typed = std::move(other.typed);
    material = other.material;
    method = other.method;
    result = std::move(other.result);
    decimalSeparator = other.decimalSeparator;
    calculatedAt = other.calculatedAt;
    materialBrand_ = std::move(other.materialBrand_);
    materialSource_ = std::move(other.materialSource_);
    ownMaterialTexts();
    other.ownMaterialTexts();
    return *this;
}

void ReportData::ownMaterialTexts() {
    material.brand = materialBrand_;
    material.userSource = materialSource_;
}

ReportData reportDataOf(const ReportValues& values, const CalculationInput& typed,
                        std::chrono::system_clock::time_point calculatedAt) {
    ReportData data;
    data.input = values.input;
    // values() later takes the source number from input, so the one handed over separately is
    // stored there.
    data.input.sourceNumber = values.sourceNumber;
    data.typed = typed;
    data.calculatedAt = calculatedAt;
    data.material = values.material;
    data.method = values.method;
    data.result = values.result;
    data.decimalSeparator = values.decimalSeparator;
    data.materialBrand_ = values.material.brand;
    data.materialSource_ = values.material.userSource;
    // Until here material still refers to the caller's texts; the owned copies must be filled
    // first.
    data.ownMaterialTexts();
    return data;
}

std::optional<ReportData> recomputeReportData(const CalculationInput& typed, char decimalSeparator,
                                              const MaterialSet* materials) {
    std::optional<ReportData> data;
    RunSetup setup;
    setup.decimalSeparator = decimalSeparator;
    // A placeholder; the callback below ignores the path it gets.
    setup.reportPath.assign(1, '-');
    setup.materials = materials;
    setup.writeReport = [&data, &typed](const std::string&, const ReportValues& values) {
        // Copied within the callback, while the run's values still exist.
        data = reportDataOf(values, typed, std::chrono::system_clock::now());
        return true;
    };
    SilentWindow window;
    // A non-zero sum discards anything captured; with zero, data is still empty if the callback
    // was not called.
    if (runCalculation(typed, window, setup).sum() != 0) return std::nullopt;
    return data;
}

}  // namespace tarvesko
