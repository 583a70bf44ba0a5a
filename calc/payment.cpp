// SPDX-License-Identifier: MIT
#include "calc/payment.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "calc/payment_rates.h"

namespace tarvesko {

// Turns typed years and coefficients into checked values, prices a year's emitted masses with
// them, and writes kopeck amounts as roubles. Typed text is either returned as a value or refused
// with a Russian message; the accepted values are what PaymentTerms is meant to carry, since
// paymentOf does not check its terms again. Money stays in whole kopecks from the rate table to
// the text, and the functions share no state.
bool isPaymentYear(int year) { return year >= kFirstPaymentYear && year <= kLastPaymentYear; }

std::string paymentYearsText() {
    return std::to_string(kFirstPaymentYear) + "–" + std::to_string(kLastPaymentYear);
}

int defaultPaymentYear(int currentYear) {
    return currentYear < kFirstPaymentYear  ? kFirstPaymentYear
           : currentYear > kLastPaymentYear ? kLastPaymentYear
                                            : currentYear;
}

namespace {

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// `fault` is written only on refusal, so a caller's earlier text survives a success. The limit of
// four characters keeps `value` within 9999, so it cannot overflow.
std::optional<int> paymentYearOf(std::string_view text, std::string& fault) {
    const std::string_view year = trimmed(text);
    int value = 0;
    bool digits = !year.empty() && year.size() <= 4;
    for (char c : year) {
        // Once a character is no digit, `digits` stays false and `value` stops growing.
        digits &= isDigit(c);
        if (digits) value = value * 10 + (c - '0');
    }
    if (digits && isPaymentYear(value)) return value;
    fault = "год «" + std::string(year) + "»: ставки платы есть на " + paymentYearsText() + " годы";
    return {};
}

// A comma is taken as a point, so "1,5" is read as 1.5. Signs and exponents are refused, which is
// why no lower bound is tested; a lone "." fails for want of a digit.
std::optional<double> paymentCoefficientOf(std::string_view text, std::string& fault) {
    const std::string_view typed = trimmed(text);
    std::string number;
    bool good = !typed.empty();
    bool point = false, digit = false;
    for (char c : typed) {
        if (isDigit(c)) {
            digit = true;
            number += c;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
            number += '.';
        } else {
            good = false;
        }
    }
    if (good && digit) {
        // Digits and a point only, read as C reads them whatever the locale.
        double value = 0;
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), value);
        // A run of digits too long for a double comes back as an error here and is refused like
        // any value above the limit.
        if (error == std::errc() && end == number.data() + number.size() &&
            value <= kLargestPaymentCoefficient)
            return value;
    }
    fault = "коэффициент «" + std::string(typed) + "»: нужно число от 0 до 1000";
    return {};
}

// A year outside the table gives no rates, so each line with a mass stays unpriced. For example,
// 1.5 t of acetone in 2026 at coefficient 1 is 1.5 × 2810 = 4215 kopecks.
Payment paymentOf(std::span<const EmittedMass> emitted, PaymentTerms terms) {
    Payment payment{terms, {}, 0, false, false};
    for (const EmittedMass& mass : emitted) {
        if (mass.tonnes == 0) continue;
        PaymentLine line{mass.substance, mass.tonnes, paymentRate(mass.substance, terms.year), {}};
        if (line.rate) {
            // In long double, so that the product is rounded once, to the kopeck.
            const long double kopecks = static_cast<long double>(mass.tonnes) *
                                        static_cast<long double>(*line.rate) *
                                        static_cast<long double>(terms.coefficient);
            // The test comes before llround, whose result is unspecified for NaN or a value
            // outside its range. At 1e17 kopecks a line, the 64-bit total has room for 92 lines.
            if (std::isfinite(kopecks) && std::fabs(kopecks) <= kLargestPaymentKopecks) {
                line.payment = static_cast<std::int64_t>(std::llround(kopecks));
                payment.total += *line.payment;
            } else {
                payment.beyondReckoning = true;
            }
        } else {
            payment.unpriced = true;
        }
        payment.lines.push_back(line);
    }
    // Cleared only after the loop, as later lines still add to it. Unpriced lines leave the total
    // standing, as the sum of the priced ones.
    if (payment.beyondReckoning) payment.total = 0;
    return payment;
}

namespace {

std::string kopecksText(std::int64_t kopecks, char decimalSeparator, bool trimmed) {
    const bool negative = kopecks < 0;
    // Negated as unsigned, because the lowest int64_t has no positive counterpart.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(kopecks) : static_cast<std::uint64_t>(kopecks);
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / 100);
    const unsigned cents = static_cast<unsigned>(magnitude % 100);
    if (trimmed && cents == 0) return text;
    text += decimalSeparator;
    text += static_cast<char>('0' + cents / 10);
    // The tens digit is already written, so 1205 trimmed gives "12.05" and 2810 gives "28.1".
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
