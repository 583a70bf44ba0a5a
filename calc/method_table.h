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

}  // namespace tarvesko
