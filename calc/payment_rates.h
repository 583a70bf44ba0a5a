// SPDX-License-Identifier: MIT
#pragma once

// The rates of the payment for emissions into the air by stationary sources (плата за НВОС), in
// kopecks per tonne for each year the order sets them: section I of the Government's order of
// 01.09.2025 No. 2409-р (as amended 26.12.2025), as data/payment-rates.csv holds them (the test
// payment_rates compares the two). The order gives its rates by the substance's position in the
// list of the order of 20.10.2023 No. 2909-р; a substance without a position has no rate and is
// never priced. Kopecks, so that a rate is exact: the order's rates have one decimal at most.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "calc/substance.h"

namespace tarvesko {

inline constexpr int kFirstPaymentYear = 2026;
inline constexpr int kLastPaymentYear = 2030;
inline constexpr std::size_t kPaymentYears = kLastPaymentYear - kFirstPaymentYear + 1;

// Where the rates come from, as the plant's documents name it.
inline constexpr std::string_view kPaymentRatesSource =
    "распоряжение Правительства РФ от 01.09.2025 № 2409-р (в ред. от 26.12.2025), раздел I "
    "(ставки платы за выбросы загрязняющих веществ в атмосферный воздух стационарными "
    "источниками)";

struct PaymentRate {
    // Keyed by the substance, whose code the substance table holds.
    Substance substance;
    // The substance's position in section I of 2909-р; 0 for none, and then no rates.
    int position = 0;
    // Kopecks per tonne, kFirstPaymentYear first.
    std::array<std::int64_t, kPaymentYears> kopecksPerTonne{};
};

// In enumerator order, as kSubstances.
inline constexpr std::array<PaymentRate, kSubstances.size()> kPaymentRates = {{
    {Substance::EthyleneGlycolAcetate, 0, {}},
    {Substance::Cyclohexanone, 163, {24570, 73720, 122870, 245740, 491480}},
    {Substance::WhiteSpirit, 199, {1060, 2950, 4910, 9830, 19660}},
    {Substance::Acetone, 158, {2810, 8430, 14040, 28080, 56170}},
    {Substance::Xylene, 90, {4910, 14740, 24570, 49150, 98300}},
    {Substance::SolventNaphtha, 198, {4910, 14740, 24570, 49150, 98300}},
    {Substance::Butanol, 130, {9830, 29490, 49150, 98300, 196590}},
    {Substance::Isobutanol, 131, {9830, 29490, 49150, 98300, 196590}},
    {Substance::Ethanol, 136, {200, 590, 980, 1970, 3930}},
    {Substance::ButylAcetate, 147, {9830, 29490, 49150, 98300, 196590}},
    {Substance::EthylAcetate, 151, {9830, 29490, 49150, 98300, 196590}},
    {Substance::Toluene, 92, {1640, 4910, 8190, 16380, 32770}},
    {Substance::Ethylcellosolve, 145, {1400, 4210, 7020, 14040, 28080}},
    {Substance::PaintAerosol, 14, {6550, 19660, 32770, 65530, 131060}},
}};

namespace detail {

constexpr bool ratesInEnumeratorOrder() {
    for (std::size_t i = 0; i < kPaymentRates.size(); ++i)
        if (static_cast<std::size_t>(kPaymentRates[i].substance) != i) return false;
    return true;
}

}  // namespace detail

// Rates are looked up by their substance's enumerator as an index.
static_assert(detail::ratesInEnumeratorOrder());

// The rate of `substance` in `year`, kopecks per tonne; nothing for a year the order does not
// set or a substance it gives no rate.
constexpr std::optional<std::int64_t> paymentRate(Substance substance, int year) {
    const PaymentRate& rate = kPaymentRates[static_cast<std::size_t>(substance)];
    if (rate.position == 0 || year < kFirstPaymentYear || year > kLastPaymentYear) return {};
    return rate.kopecksPerTonne[std::size_t(year - kFirstPaymentYear)];
}

}  // namespace tarvesko
