// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tarvesko {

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

}  // namespace tarvesko
