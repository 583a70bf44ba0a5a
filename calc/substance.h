// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// Header only, with no library behind it: the catalogue generator includes it at build time to
// check the data file's columns against the same table the program reports from.

namespace tarvesko {

// The pollutants reported on. The order is the order of every per-substance list; kSubstances
// below holds their texts in the same order.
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

struct SubstanceFacts {
    Substance substance;
    // Pollutant code: four characters, printed as they stand (leading zeros kept).
    std::string_view code;
    // The name under which the composition and summary tables list the substance.
    std::string_view tableName;
    // The column of data/paint-materials.csv holding its content; the aerosol has none.
    std::string_view csvColumn;
    // Its name in the list of pollutants under state regulation (calc/pollutant_names.h), for
    // what a plant hands on; empty where the list has no entry for the code.
    std::string_view officialName;
};

// Every substance once, in enumerator order; the volatile ones first, the aerosol last. The one
// place a pollutant's code is written: its names stand beside it, and the other tables of a
// substance (its payment rates, calc/payment_rates.h) are keyed by the enumerator.
inline constexpr std::array<SubstanceFacts, 14> kSubstances = {{
    {Substance::EthyleneGlycolAcetate, "****", "Этиленгликольацетат", "ethylene_glycol_acetate",
     ""},
    {Substance::Cyclohexanone, "1411", "Циклогексанон", "cyclohexanone",
     "Циклогексанон (циклогексил кетон; кетогексаметилен; пиметинкетон; гексанон)"},
    {Substance::WhiteSpirit, "2752", "Уайт-спирит", "white_spirit", "Уайт-спирит"},
    {Substance::Acetone, "1401", "Ацетон", "acetone",
     "Ацетон (пропан-2-он; диметилкетон; диметилформальдегид)"},
    {Substance::Xylene, "0616", "Ксилол", "xylene",
     "Диметилбензол (ксилол) (смесь о-, м-, п- изомеров (метилтолуол))"},
    {Substance::SolventNaphtha, "2750", "Сольвент", "solvent_naphtha", "Сольвент нафта"},
    {Substance::Butanol, "1042", "Спирт н-бутиловый", "butanol", "Спирт бутиловый (бутан-1-ол)"},
    {Substance::Isobutanol, "1048", "Спирт изобутиловый", "isobutanol",
     "Спирт изобутиловый (2-метилпропан-1-ол; изобутанол; 1-гидроксиметилпропан; 2-метил-1-пропанол; 2-метилпропиловый спирт; изопропилкарбинол)"},
    {Substance::Ethanol, "1061", "Спирт этиловый", "ethanol",
     "Спирт этиловый (этанол; этиловый спирт; метилкарбинол)"},
    {Substance::ButylAcetate, "1210", "Бутилацетат", "butyl_acetate",
     "Бутилацетат (бутиловый эфир уксусной кислоты)"},
    {Substance::EthylAcetate, "1240", "Этилацетат", "ethyl_acetate",
     "Этилацетат (этиловый эфир уксусной кислоты)"},
    {Substance::Toluene, "0621", "Толуол", "toluene", "Метилбензол (фенилметан; толуол)"},
    {Substance::Ethylcellosolve, "1119", "Этилцеллозольв", "ethylcellosolve",
     "2-Этоксиэтанол (моноэтиловый эфир этиленгликоля; этилцеллозольв)"},
    {Substance::PaintAerosol, "2902", "Окрасочный аэрозоль", "",
     "Взвешенные вещества (разнородные по составу твердые частицы, содержащиеся в выбросах загрязняющих веществ и не поименованные в настоящем разделе)"},
}};

namespace detail {

constexpr bool substancesInEnumeratorOrder() {
    for (std::size_t i = 0; i < kSubstances.size(); ++i)
        if (static_cast<std::size_t>(kSubstances[i].substance) != i) return false;
    return true;
}

}  // namespace detail

// Substances are looked up by their enumerator as an index.
static_assert(detail::substancesInEnumeratorOrder());
static_assert(kSubstances.back().substance == Substance::PaintAerosol &&
              kSubstances.back().csvColumn.empty());

// The substances of a material's volatile part: all but the aerosol.
inline constexpr std::size_t kVolatileCount = kSubstances.size() - 1;

inline constexpr std::array<Substance, kVolatileCount> kVolatileSubstances = [] {
    std::array<Substance, kVolatileCount> volatiles{};
    for (std::size_t i = 0; i < kVolatileCount; ++i) volatiles[i] = kSubstances[i].substance;
    return volatiles;
}();

constexpr std::string_view code(Substance substance) {
    return kSubstances[static_cast<std::size_t>(substance)].code;
}

constexpr std::string_view tableName(Substance substance) {
    return kSubstances[static_cast<std::size_t>(substance)].tableName;
}

}  // namespace tarvesko
