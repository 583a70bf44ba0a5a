// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tarvesko {

// The pollutants reported on. The order is the order of every per-substance list.
enum class Substance {
    EthyleneGlycolAcetate,
    Cyclohexanone,
    WhiteSpirit,
    Acetone,
    Xylene,
    SolventNaphtha,
    Butanol,
    Isobutanol,
    Ethanol,
    ButylAcetate,
    EthylAcetate,
    Toluene,
    Ethylcellosolve,
    PaintAerosol,
};

inline constexpr std::size_t kVolatileCount = 13;

inline constexpr std::array<Substance, kVolatileCount> kVolatileSubstances = {
    Substance::EthyleneGlycolAcetate,
    Substance::Cyclohexanone,
    Substance::WhiteSpirit,
    Substance::Acetone,
    Substance::Xylene,
    Substance::SolventNaphtha,
    Substance::Butanol,
    Substance::Isobutanol,
    Substance::Ethanol,
    Substance::ButylAcetate,
    Substance::EthylAcetate,
    Substance::Toluene,
    Substance::Ethylcellosolve,
};

// Pollutant code: four characters, printed as they stand (leading zeros kept).
std::string_view code(Substance substance);
// The name under which the composition and summary tables list the substance.
std::string_view tableName(Substance substance);

}  // namespace tarvesko
