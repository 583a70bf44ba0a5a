// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string_view>

namespace tarvesko {

// Shares in percent by mass.
struct ApplicationMethod {
    std::string_view name;
    double aerosolShare = 0;          // δa, paint lost as aerosol
    double paintingReleaseShare = 0;  // δ'p, solvent released during application
    double dryingReleaseShare = 0;    // δ''p, solvent released during drying
};

class MethodTable {
  public:
    // The 11 methods in the order the method list shows them.
    static std::span<const ApplicationMethod> rows();
};

// The row whose name equals the text exactly; a method with empty name and zero shares otherwise.
const ApplicationMethod& findMethod(std::string_view name);
// The row whose name the text is once case, look-alike Latin letters and marks are folded
// (calc/brand_look.h: foldedWord), as a table's cell may spell it; the same empty method
// otherwise.
const ApplicationMethod& findMethodAsTyped(std::string_view name);

}  // namespace tarvesko
