// SPDX-License-Identifier: MIT
#include "calc/substance.h"

namespace tarvesko {
namespace {

struct SubstanceTexts {
    std::string_view code;
    std::string_view tableName;
};

// Indexed by Substance.
constexpr SubstanceTexts kTexts[] = {
    {"****", "Этиленгликольацетат"},  // EthyleneGlycolAcetate
    {"1411", "Циклогексанон"},        // Cyclohexanone
    {"2752", "Уайт-спирит"},          // WhiteSpirit
    {"1401", "Ацетон"},               // Acetone
    {"0616", "Ксилол"},               // Xylene
    {"2750", "Сольвент"},             // SolventNaphtha
    {"1042", "Спирт н-бутиловый"},    // Butanol
    {"1048", "Спирт изобутиловый"},   // Isobutanol
    {"1061", "Спирт этиловый"},       // Ethanol
    {"1210", "Бутилацетат"},          // ButylAcetate
    {"1240", "Этилацетат"},           // EthylAcetate
    {"0621", "Толуол"},               // Toluene
    {"1119", "Этилцеллозольв"},       // Ethylcellosolve
    {"2902", "Окрасочный аэрозоль"},  // PaintAerosol
};

}  // namespace

std::string_view code(Substance substance) { return kTexts[static_cast<int>(substance)].code; }

std::string_view tableName(Substance substance) {
    return kTexts[static_cast<int>(substance)].tableName;
}

}  // namespace tarvesko
