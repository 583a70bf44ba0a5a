// SPDX-License-Identifier: MIT
#pragma once

// What a plant's emissions of a year cost (плата за НВОС): for each substance, its mass emitted
// in the year after gas cleaning × the year's rate (calc/payment_rates.h) × the coefficient the
// plant's case calls for, in kopecks, each substance's payment rounded to the kopeck and the
// total the sum of those. An estimate for planning and checking a declaration, not the
// declaration itself.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/substance.h"

namespace tarvesko {

// The coefficients a plant may state: 0 where the law frees the emission, 1 by default, up to
// the largest multiple the law sets for emissions beyond a permit, and some room.
inline constexpr double kLargestPaymentCoefficient = 1000;

bool isPaymentYear(int year);
// "2026–2030", for a message that refuses another year.
std::string paymentYearsText();
// The year priced when the plant states none: `currentYear`, or the nearest year of the table.
int defaultPaymentYear(int currentYear);

// A year as typed (digits, blanks around them dropped), when the rates have it; otherwise
// nothing, and `fault` says why in Russian ("ставки платы есть на 2026–2030 годы").
std::optional<int> paymentYearOf(std::string_view text, std::string& fault);
// A coefficient as typed: digits with one point or comma at most, from 0 to
// kLargestPaymentCoefficient; otherwise nothing and `fault`.
std::optional<double> paymentCoefficientOf(std::string_view text, std::string& fault);

struct PaymentTerms {
    int year = 0;  // one of the table's
    double coefficient = 1;
};

struct EmittedMass {
    Substance substance;
    double tonnes = 0;  // in the year, after gas cleaning
};

struct PaymentLine {
    Substance substance;
    double tonnes = 0;
    // Kopecks per tonne and kopecks; nothing for a substance without a rate.
    std::optional<std::int64_t> rate;
    std::optional<std::int64_t> payment;
};

struct Payment {
    PaymentTerms terms;
    std::vector<PaymentLine> lines;  // the emitted masses' order, those of 0 t left out
    std::int64_t total = 0;          // kopecks: the sum of the lines' payments
    bool unpriced = false;           // a line has a mass but no rate
    // A line's payment is no figure (its mass beyond any plant's, or not a number): it has none,
    // and the total, which would leave it out, is none either.
    bool beyondReckoning = false;
};

// The largest payment of a line, kopecks: a thousand trillion roubles, far beyond any plant's and
// within what the sum of every substance's can hold.
inline constexpr long double kLargestPaymentKopecks = 1e17L;

Payment paymentOf(std::span<const EmittedMass> emitted, PaymentTerms terms);

// Kopecks as roubles with two decimals ("1234.50"), for money.
std::string roublesText(std::int64_t kopecks, char decimalSeparator);
// A rate as the order writes it: roubles, the decimals it has ("196.6", "983").
std::string rateText(std::int64_t kopecks, char decimalSeparator);

}  // namespace tarvesko
