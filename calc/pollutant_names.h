// SPDX-License-Identifier: MIT
#pragma once

// The official names of the substances, for what a plant hands on (the inventory tables, the
// files for other programs): the list of pollutants under state regulation, section I
// (atmospheric air), of the Government's order of 20.10.2023 No. 2909-р, as
// data/pollutant-names.csv holds it (the test pollutant_names compares the two). They stand in
// the substance table beside the code they belong to (SubstanceFacts::officialName), so that a
// code is written once; a calculation's report keeps the methodology's own short names. Header
// only, like the substance table.

#include <cstddef>
#include <string>
#include <string_view>

#include "calc/substance.h"

namespace tarvesko {

// What an inventory table says of a substance the list has no entry for, after its
// methodology's name.
inline constexpr std::string_view kNotInList = "нет в перечне";

// The official name of `substance`, empty where the list has none.
constexpr std::string_view officialName(Substance substance) {
    return kSubstances[static_cast<std::size_t>(substance)].officialName;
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
