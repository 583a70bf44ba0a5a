// SPDX-License-Identifier: MIT
#include "calc/payment.h"

#include <cmath>

#include "calc/payment_rates.h"

namespace tarvesko {

bool isPaymentYear(int year) { return year >= kFirstPaymentYear && year <= kLastPaymentYear; }

std::string paymentYearsText() {
    return std::to_string(kFirstPaymentYear) + "–" + std::to_string(kLastPaymentYear);
}

int defaultPaymentYear(int currentYear) {
    return currentYear < kFirstPaymentYear  ? kFirstPaymentYear
           : currentYear > kLastPaymentYear ? kLastPaymentYear
                                            : currentYear;
}

Payment paymentOf(std::span<const EmittedMass> emitted, PaymentTerms terms) {
    Payment payment{terms, {}, 0, false};
    for (const EmittedMass& mass : emitted) {
        if (mass.tonnes == 0) continue;
        PaymentLine line{mass.substance, mass.tonnes, paymentRate(mass.substance, terms.year), {}};
        if (line.rate) {
            // In long double, so that the product is rounded once, to the kopeck.
            const long double kopecks = static_cast<long double>(mass.tonnes) *
                                        static_cast<long double>(*line.rate) *
                                        static_cast<long double>(terms.coefficient);
            line.payment = static_cast<std::int64_t>(std::llround(kopecks));
            payment.total += *line.payment;
        } else {
            payment.unpriced = true;
        }
        payment.lines.push_back(line);
    }
    return payment;
}

namespace {

std::string kopecksText(std::int64_t kopecks, char decimalSeparator, bool trimmed) {
    const bool negative = kopecks < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(kopecks) : static_cast<std::uint64_t>(kopecks);
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / 100);
    const unsigned cents = static_cast<unsigned>(magnitude % 100);
    if (trimmed && cents == 0) return text;
    text += decimalSeparator;
    text += static_cast<char>('0' + cents / 10);
    if (!trimmed || cents % 10 != 0) text += static_cast<char>('0' + cents % 10);
    return text;
}

}  // namespace

std::string roublesText(std::int64_t kopecks, char decimalSeparator) {
    return kopecksText(kopecks, decimalSeparator, false);
}

std::string rateText(std::int64_t kopecks, char decimalSeparator) {
    return kopecksText(kopecks, decimalSeparator, true);
}

}  // namespace tarvesko
