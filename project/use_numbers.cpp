// SPDX-License-Identifier: MIT
#include "project/use_numbers.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "calc/csv_table.h"
#include "calc/numbers.h"

namespace tarvesko::project {
namespace {

// Decides whether typed text is a number a project can keep, and brings it to one form.
// readTypedNumber trims the text, has pointForm check its shape and put a point for a comma, then
// converts it. checkUseNumbers runs this over the six fields, adds the limits on their values, and
// writes the forms back only when no fault was found, so a failed check leaves the input
// untouched.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The text with a point for its separator when it is wholly a number: a sign, digits, and one
// point or comma with digits on at least one side of it.
std::optional<std::string> pointForm(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    // A plus is accepted but dropped, since std::from_chars does not take one: "+600,5" becomes
    // "600.5".
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        if (text[at++] == '-') out += '-';
    bool digits = false, separator = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (isDigit(c)) {
            digits = true;
            out += c;
        } else if ((c == '.' || c == ',') && !separator) {
            // Only one separator passes, so "1,000.5" is refused at its point rather than read
            // with grouped thousands.
            separator = true;
            out += '.';
        } else {
            return std::nullopt;
        }
    }
    // Refuses what has a sign or separator but no digit, such as "-" or ",".
    if (!digits) return std::nullopt;
    return out;
}

// What a person reads back as the very number: never an exponent, which no field takes.
std::string numberText(double value) { return exactNumberText(value); }

}  // namespace

TypedNumber readTypedNumber(std::string_view text) {
    TypedNumber read;
    const std::string_view typed = trimmedField(text);
    if (typed.empty()) return read;
    std::optional<std::string> form = pointForm(typed);
    if (!form) {
        read.fault = quotedText(typed) + " не число";
        return read;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(form->data(), form->data() + form->size(), value);
    // pointForm lets through no letters, so a failure here comes from the size of the number and
    // not from its spelling.
    if (error != std::errc() || end != form->data() + form->size() || !std::isfinite(value)) {
        read.fault = quotedText(typed) + " - слишком большое число";
        return read;
    }
    read.value = value;
    read.pointForm = std::move(*form);
    return read;
}

const UseNumberFacts& factsOf(UseNumber number) {
    // Indexes by the enumerator's value, so kUseNumbers must list its rows in the order of
    // UseNumber.
    return kUseNumbers[static_cast<std::size_t>(number)];
}

UseNumbersCheck checkUseNumbers(CalculationInput& input) {
    UseNumbersCheck check;
    // Results wait here until all fields are checked; writing them at once would leave `input`
    // half changed when a later field fails.
    std::array<std::string, kUseNumbers.size()> forms;
    std::array<double, kUseNumbers.size()> values{};
    for (std::size_t i = 0; i < kUseNumbers.size(); ++i) {
        const UseNumberFacts& facts = kUseNumbers[i];
        const std::string_view typed = trimmedField(input.*facts.field);
        const auto fault = [&](std::string text) {
            check.faults.push_back({facts.number, std::move(text)});
        };
        if (typed.empty()) {
            fault("не указано");
            continue;
        }
        TypedNumber read = readTypedNumber(typed);
        if (!read.value) {
            fault(std::move(read.fault));
            continue;
        }
        const double value = *read.value;
        if (value < 0) {
            fault("не может быть меньше 0 (указано: " + quotedText(typed) + ")");
            continue;
        }
        if (facts.number == UseNumber::WorkingDays && (value == 0 || value > 365))
            fault("должно быть больше 0 и не больше 365 (указано: " + quotedText(typed) + ")");
        // A warning does not stop the field: 90 minutes is kept as 90, not turned into hours.
        if ((facts.number == UseNumber::PaintingMinutes ||
             facts.number == UseNumber::DryingMinutes) &&
            value >= 60)
            check.warnings.push_back(
                {facts.number, "минут " + quotedText(typed) + " - 60 или больше; учтены как есть"});
        forms[i] = std::move(read.pointForm);
        values[i] = value;
    }
    const auto has = [&check](UseNumber number) {
        for (const UseNumberFault& f : check.faults)
            if (f.number == number) return true;
        return false;
    };
    constexpr auto kHours = static_cast<std::size_t>(UseNumber::PaintingHours);
    constexpr auto kMinutes = static_cast<std::size_t>(UseNumber::PaintingMinutes);
    // A field that failed may still hold 0 in `values`, so the sum is tested only when both parts
    // passed. 23 h 60 min gives 1440 and passes; 23 h 61 min gives 1441 and is reported under the
    // hours.
    if (!has(UseNumber::PaintingHours) && !has(UseNumber::PaintingMinutes) &&
        values[kHours] * 60 + values[kMinutes] > 24 * 60)
        check.faults.push_back(
            {UseNumber::PaintingHours,
             "окраска в день дольше 24 часов (указано: " + numberText(values[kHours]) + " ч " +
                 numberText(values[kMinutes]) + " мин)"});
    if (!check.good()) return check;
    for (std::size_t i = 0; i < kUseNumbers.size(); ++i) input.*kUseNumbers[i].field = forms[i];
    return check;
}

}  // namespace tarvesko::project
