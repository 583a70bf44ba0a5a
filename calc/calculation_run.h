// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

#include "calc/emissions.h"
#include "calc/material_catalogue.h"
#include "calc/method_table.h"

namespace tarvesko {

class MaterialSet;

// The main window's inputs as texts at the moment of the click.
struct CalculationInput {
    std::string brand;
    std::string method;
    std::string annualMass = "470.00";
    std::string paintingHours = "4";
    std::string paintingMinutes = "00";
    std::string workingDays = "180";
    std::string sourceNumber = "__________";
    std::string dryingHours = "24";
    std::string dryingMinutes = "00";
    bool splitPaintingAndDrying = false;
};

// Each flag is 0 or 1; a run succeeds when they add up to 0.
struct InputErrorFlags {
    int selectionMissing = 0;
    int tooManyDays = 0;
    int tooFewDays = 0;
    int zeroDays = 0;
    int inputOutOfRange = 0;
    // A number typed with a decimal comma: it was read up to the comma only.
    int commaFractionIgnored = 0;
    int zeroPaintingTime = 0;
    int zeroDryingTime = 0;
    int resultOutOfRange = 0;
    int reportNotWritten = 0;
    int noReferenceData = 0;

    int sum() const {
        return selectionMissing + tooManyDays + tooFewDays + zeroDays + inputOutOfRange +
               commaFractionIgnored + zeroPaintingTime + zeroDryingTime + resultOutOfRange +
               reportNotWritten + noReferenceData;
    }
};

// What the run does to its window. Each call happens at the step of the run it belongs to.
class RunWindow {
  public:
    virtual ~RunWindow() = default;
    // A modal message; returns when the user has closed it.
    virtual void showMessage(const std::string& text) = 0;
    virtual void setText5(const std::string& text) = 0;
    virtual void setText6(const std::string& text) = 0;
    virtual void showReportFile(const std::string& path) = 0;
};

// Everything the report is written from. `input` holds the normalised texts; the source number,
// which is printed as typed and may be a text of any length, is `sourceNumber` (the run does not
// copy it into `input`).
struct ReportValues {
    const CalculationInput& input;
    const PaintMaterial& material;
    const ApplicationMethod& method;
    const CalculationResult& result;
    char decimalSeparator;
    const std::string& sourceNumber;
};

// Writes the report to `path`; false when the file could not be written.
using ReportWriter = std::function<bool(const std::string& path, const ReportValues& values)>;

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
    const PaintMaterial* material = nullptr;
};

// One calculation run, from the click to its outcome. Input problems become messages and flags;
// the run always goes on to its end and always writes the report.
InputErrorFlags runCalculation(const CalculationInput& input, RunWindow& window,
                               const RunSetup& setup);

}  // namespace tarvesko
