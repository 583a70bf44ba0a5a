// SPDX-License-Identifier: MIT
#pragma once

// The official names of the substances, for what a plant hands on (the inventory tables, the
// files for other programs): the list of pollutants under state regulation, section I
// (atmospheric air), of the Government's order of 20.10.2023 No. 2909-р, as
// data/pollutant-names.csv holds it (the test pollutant_names compares the two). A calculation's
// report keeps the methodology's own short names (calc/substance.h). Header only, like the
// substance table.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "calc/substance.h"

namespace tarvesko {

struct OfficialName {
    std::string_view code;
    // Empty where the list has no entry for the code.
    std::string_view name;
};

// In enumerator order, as kSubstances.
inline constexpr std::array<OfficialName, kSubstances.size()> kOfficialNames = {{
    {"****", ""},
    {"1411", "Циклогексанон (циклогексил кетон; кетогексаметилен; пиметинкетон; гексанон)"},
    {"2752", "Уайт-спирит"},
    {"1401", "Ацетон (пропан-2-он; диметилкетон; диметилформальдегид)"},
    {"0616", "Диметилбензол (ксилол) (смесь о-, м-, п- изомеров (метилтолуол))"},
    {"2750", "Сольвент нафта"},
    {"1042", "Спирт бутиловый (бутан-1-ол)"},
    {"1048",
     "Спирт изобутиловый (2-метилпропан-1-ол; изобутанол; 1-гидроксиметилпропан; 2-метил-1-пропанол; 2-метилпропиловый спирт; изопропилкарбинол)"},
    {"1061", "Спирт этиловый (этанол; этиловый спирт; метилкарбинол)"},
    {"1210", "Бутилацетат (бутиловый эфир уксусной кислоты)"},
    {"1240", "Этилацетат (этиловый эфир уксусной кислоты)"},
    {"0621", "Метилбензол (фенилметан; толуол)"},
    {"1119", "2-Этоксиэтанол (моноэтиловый эфир этиленгликоля; этилцеллозольв)"},
    {"2902",
     "Взвешенные вещества (разнородные по составу твердые частицы, содержащиеся в выбросах загрязняющих веществ и не поименованные в настоящем разделе)"},
}};

namespace detail {

constexpr bool officialCodesAreTheSubstancesCodes() {
    for (std::size_t i = 0; i < kSubstances.size(); ++i)
        if (kOfficialNames[i].code != kSubstances[i].code) return false;
    return true;
}

}  // namespace detail

static_assert(detail::officialCodesAreTheSubstancesCodes());

// What an inventory table says of a substance the list has no entry for, after its
// methodology's name.
inline constexpr std::string_view kNotInList = "нет в перечне";

// The official name of `substance`, empty where the list has none.
constexpr std::string_view officialName(Substance substance) {
    return kOfficialNames[static_cast<std::size_t>(substance)].name;
}

// The name an inventory table gives: the official one, or, for a code the list does not have,
// the methodology's name and that it is not in the list ("Этиленгликольацетат (нет в перечне)").
inline std::string inventoryName(Substance substance) {
    const std::string_view official = officialName(substance);
    if (!official.empty()) return std::string(official);
    std::string name(tableName(substance));
    name.append(" (").append(kNotInList).append(")");
    return name;
}

}  // namespace tarvesko
