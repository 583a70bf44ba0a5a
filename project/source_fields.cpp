// SPDX-License-Identifier: MIT
#include "project/source_fields.h"

#include <algorithm>
#include <cmath>

#include "calc/brand_look.h"
#include "calc/csv_table.h"
#include "calc/numbers.h"
#include "project/use_numbers.h"

namespace tarvesko::project {
namespace {

// Reads a source's typed fields into values, applies one set of rules to them, and turns values
// back into texts. Typed texts go through readSourceFields, values from elsewhere through
// checkSourceFields, and both end in checkValues, so the same limits hold for either. The tables
// of members drive the reading, the checking and the writing alike, so a number added to one of
// them takes part in all three. Texts and flags are arrays indexed by SourceField, which makes the
// order of that enumeration part of the contract.
constexpr bool fieldsInOrder() {
    for (std::size_t i = 0; i < kSourceFields.size(); ++i)
        if (static_cast<std::size_t>(kSourceFields[i].field) != i) return false;
    return true;
}
// factsOf takes a row by the field's own value, so a row out of place would give one field the
// column and label of another. The build stops instead.
static_assert(fieldsInOrder());

constexpr std::string_view kOrganised = "организованный";
constexpr std::string_view kUnorganised = "неорганизованный";

// The parameters that are numbers, each with its member.
struct NumberMember {
    SourceField field;
    std::optional<double> SourceParameters::*member;
};
// A numeric parameter missing here would be neither read, checked nor written back, and a field
// missing from kRanges would be checked against the first range there.
constexpr std::array<NumberMember, 11> kParameterNumbers = {{
    {SourceField::Height, &SourceParameters::height},
    {SourceField::Diameter, &SourceParameters::diameter},
    {SourceField::Length, &SourceParameters::length},
    {SourceField::Width, &SourceParameters::width},
    {SourceField::X1, &SourceParameters::x1},
    {SourceField::Y1, &SourceParameters::y1},
    {SourceField::X2, &SourceParameters::x2},
    {SourceField::Y2, &SourceParameters::y2},
    {SourceField::Velocity, &SourceParameters::velocity},
    {SourceField::Volume, &SourceParameters::volume},
    {SourceField::Temperature, &SourceParameters::temperature},
}};

struct CleaningMember {
    SourceField field;
    double GasCleaning::*member;
};
constexpr std::array<CleaningMember, 3> kCleaningNumbers = {{
    {SourceField::AerosolEfficiency, &GasCleaning::aerosolEfficiency},
    {SourceField::SolventsEfficiency, &GasCleaning::solventsEfficiency},
    {SourceField::Coverage, &GasCleaning::coverage},
}};

std::size_t at(SourceField field) { return static_cast<std::size_t>(field); }

// True for the numbers of the cleaning table; the reader accepts a percent sign for these alone.
bool isPercent(SourceField field) {
    return std::any_of(kCleaningNumbers.begin(), kCleaningNumbers.end(),
                       [field](const CleaningMember& member) { return member.field == field; });
}

// What a real source may have, wide enough for any: the tallest stacks are some 400 m, the
// widest mouths some metres, and a coordinate of a plant's own system some kilometres. Within
// them no figure computed from the parameters (the mouth's area, the volume, a concentration of
// any emission a run gives) overflows. A velocity or a volume above 0 is at least `least`:
// a nearly still mouth would make the concentration without bound.
struct Range {
    SourceField field;
    double lowest, highest;
    double least = 0;  // of a value above 0; 0: any
};
constexpr Range kRanges[] = {
    {SourceField::Height, 0, 1000},        {SourceField::Diameter, 0.01, 50},
    {SourceField::Length, 0.01, 1000},     {SourceField::Width, 0.01, 1000},
    {SourceField::X1, -1e8, 1e8},          {SourceField::Y1, -1e8, 1e8},
    {SourceField::X2, -1e8, 1e8},          {SourceField::Y2, -1e8, 1e8},
    {SourceField::Velocity, 0, 100, 0.01}, {SourceField::Volume, 0, 1e6, 1e-6},
    {SourceField::Temperature, -60, 1500},
};

// The last return is reached only for a field without a row; the callers pass fields of
// kParameterNumbers, each of which has one.
const Range& rangeOf(SourceField field) {
    for (const Range& range : kRanges)
        if (range.field == field) return range;
    return kRanges[0];
}

using FieldFlags = std::array<bool, kSourceFieldCount>;

// The rules on the values, each fault quoting the field as `shown` has it (as typed, or the
// number of a file). A field typed but `unreadable` counts as given, so that it is told once,
// as no number, and not again as missing beside another.
void checkValues(const SourceFields& fields, const SourceFieldTexts& shown,
                 const FieldFlags& unreadable, std::vector<SourceFieldFault>& faults) {
    const SourceParameters& p = fields.parameters;
    const auto fault = [&](SourceField field, std::string text) {
        faults.push_back({field, std::move(text)});
    };
    // Quotes the text as it was typed, not the number read from it, so the user can find it in the
    // table or dialog.
    const auto given = [&](SourceField field) {
        return " (указано: " + quotedText(shown[at(field)]) + ")";
    };
    // With a diameter typed as "abc" there is no value, yet the field counts as given. The rules
    // on pairs and on the mouth's shape below use this, while the range check needs a real value.
    const auto has = [&](SourceField field, const std::optional<double>& value) {
        return value.has_value() || unreadable[at(field)];
    };
    const bool diameter = has(SourceField::Diameter, p.diameter);
    const bool length = has(SourceField::Length, p.length);
    const bool width = has(SourceField::Width, p.width);
    const bool x1 = has(SourceField::X1, p.x1), y1 = has(SourceField::Y1, p.y1);
    const bool x2 = has(SourceField::X2, p.x2), y2 = has(SourceField::Y2, p.y2);
    for (const NumberMember& number : kParameterNumbers) {
        const std::optional<double>& value = p.*number.member;
        if (!value) continue;
        const SourceField field = number.field;
        // Infinity and NaN are told apart here and skip the range check, so such a value gets one
        // fault, not two.
        if (!std::isfinite(*value)) {
            fault(field, "должно быть конечным числом" + given(field));
            continue;
        }
        const Range& range = rangeOf(field);
        // For a velocity, 0 passes as still and 0.01 passes as the least, but 0.005 is refused
        // with "0 или от 0.01 до 100". Where `least` is 0, the range's own lower bound applies.
        const bool still = range.least > 0 && *value == 0;
        const double lowest = range.least > 0 ? range.least : range.lowest;
        if (!still && !(*value >= lowest && *value <= range.highest))
            fault(field, "должно быть " + (range.least > 0 ? "0 или " : std::string()) + "от " +
                             exactNumberText(lowest) + " до " + exactNumberText(range.highest) +
                             given(field));
    }
    // The shape of the mouth gives at most one fault: a diameter beside a length alone is told as
    // a clash, and the missing width is not mentioned until the diameter is gone.
    if (diameter && (length || width))
        fault(SourceField::Diameter,
              "укажите диаметр круглого устья или длину и ширину прямоугольного, не то и другое");
    else if (length != width)
        fault(length ? SourceField::Width : SourceField::Length,
              "не указано: у прямоугольного устья указываются длина и ширина");
    // The fault goes to the missing half of the pair, the field the user has to fill.
    if (x1 != y1)
        fault(x1 ? SourceField::Y1 : SourceField::X1,
              "не указано: координаты указываются парой X1, Y1");
    // The second end is refused only when both X1 and Y1 are absent. With one of them given, the
    // check above has already told of the incomplete first pair.
    if (x2 != y2)
        fault(x2 ? SourceField::Y2 : SourceField::X2,
              "не указано: координаты указываются парой X2, Y2");
    else if (x2 && !x1 && !y1)
        fault(SourceField::X2,
              "X2, Y2 - второй конец линейного или площадного источника: "
              "укажите сначала X1, Y1");

    // A source without cleaning has no name or percent to check.
    if (!fields.cleaning) return;
    const GasCleaning& cleaning = *fields.cleaning;
    if (trimmedField(cleaning.unit).empty())
        fault(SourceField::CleaningUnit, "не указано название газоочистной установки");
    for (const CleaningMember& number : kCleaningNumbers) {
        const double value = cleaning.*number.member;
        // Written as a negated "within the range" so that NaN, for which each comparison is false,
        // is refused too. An unreadable percent has its fault already.
        if (!unreadable[at(number.field)] && !(value >= 0 && value <= 100))
            fault(number.field, "должно быть от 0 до 100 %" + given(number.field));
    }
}

void sortByField(std::vector<SourceFieldFault>& faults) {
    // Stable, so that faults of one field keep the order they were found in: a diameter of 60
    // beside a length of 2 tells first of its range, then of the clash with the length.
    std::stable_sort(faults.begin(), faults.end(),
                     [](const SourceFieldFault& a, const SourceFieldFault& b) {
                         return at(a.field) < at(b.field);
                     });
}

}  // namespace

const SourceFieldFacts& factsOf(SourceField field) { return kSourceFields[at(field)]; }

std::string_view kindWord(SourceKind kind) {
    switch (kind) {
        case SourceKind::Organised:
            return kOrganised;
        case SourceKind::Unorganised:
            return kUnorganised;
        case SourceKind::Unstated:
            break;
    }
    // An unstated kind ends here as the empty text, which kindOfWord reads back as unstated.
    return {};
}

std::optional<SourceKind> kindOfWord(std::string_view word) {
    // The exact words are tried first; only other spellings need the folding below.
    if (word.empty()) return SourceKind::Unstated;
    if (word == kOrganised) return SourceKind::Organised;
    if (word == kUnorganised) return SourceKind::Unorganised;
    // Typed in a table: "Организованный", or with a Latin look-alike letter, is still the word.
    const std::string folded = foldedWord(word);
    if (folded == kOrganised) return SourceKind::Organised;
    if (folded == kUnorganised) return SourceKind::Unorganised;
    return std::nullopt;
}

SourceFieldsRead readSourceFields(const SourceFieldTexts& texts, std::optional<bool> cleaning) {
    SourceFieldsRead read;
    SourceFieldTexts shown;
    // From here on only the trimmed texts are used, for reading and for quoting in faults.
    for (std::size_t i = 0; i < texts.size(); ++i) shown[i] = trimmedField(texts[i]);
    SourceFields values;
    const auto fault = [&read](SourceField field, std::string text) {
        read.faults.push_back({field, std::move(text)});
    };

    const std::string& kind = shown[at(SourceField::Kind)];
    if (const std::optional<SourceKind> known = kindOfWord(kind))
        values.parameters.kind = *known;
    else
        fault(SourceField::Kind, "должно быть «" + std::string(kOrganised) + "», «" +
                                     std::string(kUnorganised) +
                                     "» или пусто (указано: " + quotedText(kind) + ")");
    // Set only for fields whose text is not a number; checkValues takes them as given.
    FieldFlags unreadable{};
    const auto number = [&](SourceField field) {
        TypedNumber typed = readTypedNumber(shown[at(field)]);
        // The text is first read as it stands, so the percent sign is looked at only after that
        // has failed.
        if (!typed.fault.empty() && isPercent(field)) {
            // "85%" and "85 %" are the percent 85, as a passport or a spreadsheet writes it.
            std::string_view text = shown[at(field)];
            if (!text.empty() && text.back() == '%') {
                text.remove_suffix(1);
                // "85 %" loses its sign, then the blank before it, and is read as "85". A lone "%"
                // leaves nothing and keeps its first fault.
                if (const std::string_view figure = trimmedField(text); !figure.empty()) {
                    TypedNumber percent = readTypedNumber(figure);
                    // When the rest is no number either, the fault of the whole text stays.
                    if (percent.fault.empty()) typed = std::move(percent);
                }
            }
        }
        if (!typed.fault.empty()) {
            fault(field, std::move(typed.fault));
            unreadable[at(field)] = true;
        }
        return typed.value;
    };
    for (const NumberMember& member : kParameterNumbers)
        values.parameters.*member.member = number(member.field);

    // The caller's word decides when there is one: false leaves the unit's texts unread, so
    // nothing in them can raise a fault, and true makes a unit even of four empty texts, which
    // then lacks its name.
    const bool hasCleaning =
        cleaning.value_or(!shown[at(SourceField::CleaningUnit)].empty() ||
                          !shown[at(SourceField::AerosolEfficiency)].empty() ||
                          !shown[at(SourceField::SolventsEfficiency)].empty() ||
                          !shown[at(SourceField::Coverage)].empty());
    if (hasCleaning) {
        GasCleaning& unit = values.cleaning.emplace();
        unit.unit = shown[at(SourceField::CleaningUnit)];
        // An empty percent leaves the member at the default GasCleaning gives it.
        for (const CleaningMember& member : kCleaningNumbers)
            if (const std::optional<double> value = number(member.field))
                unit.*member.member = *value;
    }
    // Runs even after reading faults, so that the user sees everything wrong at once.
    checkValues(values, shown, unreadable, read.faults);
    sortByField(read.faults);
    // With a fault the result keeps its default fields, so a half-read source never reaches the
    // caller as values.
    if (read.good()) read.fields = std::move(values);
    return read;
}

std::vector<SourceFieldFault> checkSourceFields(const SourceFields& fields) {
    std::vector<SourceFieldFault> faults;
    // The numbers are turned into texts only to be quoted in the faults. No flag is set, since
    // values that are already numbers cannot be unreadable.
    checkValues(fields, textsOf(fields), FieldFlags{}, faults);
    sortByField(faults);
    return faults;
}

SourceFieldTexts textsOf(const SourceFields& fields) {
    SourceFieldTexts texts;
    texts[at(SourceField::Kind)] = kindWord(fields.parameters.kind);
    // A parameter not given leaves its text empty, which is how the reader knows it.
    for (const NumberMember& member : kParameterNumbers)
        if (const std::optional<double>& value = fields.parameters.*member.member)
            texts[at(member.field)] = exactNumberText(*value);
    // Without a unit all four texts stay empty, so reading them back with no word on cleaning
    // makes none. With a unit the percents are written even when they are 0.
    if (fields.cleaning) {
        texts[at(SourceField::CleaningUnit)] = fields.cleaning->unit;
        for (const CleaningMember& member : kCleaningNumbers)
            texts[at(member.field)] = exactNumberText((*fields.cleaning).*member.member);
    }
    return texts;
}

}  // namespace tarvesko::project
