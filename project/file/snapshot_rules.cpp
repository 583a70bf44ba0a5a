// SPDX-License-Identifier: MIT
#include "project/file/snapshot_rules.h"

#include <cmath>
#include <vector>

#include "calc/material_file.h"

namespace tarvesko::project {

namespace {

constexpr std::string_view kNoComposition =
    "у марки, которой нет в справочнике, записан состав или его происхождение";
constexpr std::string_view kOriginMismatch =
    "происхождение состава не согласуется с тем, есть ли у марки данные";

// A percentage as a materials file would hold it. A file's text has no sign and no exponent, so
// a negative or an infinite number, or a NaN, cannot be written into one: that is told here,
// where the number becomes a text.
std::optional<std::string> numberFault(std::string_view column, double value) {
    if (std::isfinite(value) && value >= 0) return std::nullopt;
    return "поле " + std::string(column) + ": процент должен быть от 0 до 100 (записано: " +
           (std::isnan(value) ? std::string("не число") : percentText(value)) + ")";
}

// Absent substances are empty fields, as the files write them.
std::string fieldOf(double value) { return value == 0 ? std::string() : percentText(value); }

std::string faultText(const FieldFault& fault) {
    return fault.column.empty() ? fault.text : "поле " + fault.column + ": " + fault.text;
}

}  // namespace

std::optional<std::string> snapshotFault(const MaterialSnapshot& snapshot) {
    if (snapshot.kind == MaterialKind::NoKind) {
        // The brand as typed, found in no list: nothing of a composition is saved with it.
        const bool empty = snapshot.volatileShare == 0 && !snapshot.hasReferenceData &&
                           snapshot.origin == MaterialOrigin::NoData && snapshot.userSource.empty();
        bool noContent = true;
        for (double content : snapshot.content) noContent = noContent && content == 0;
        if (empty && noContent) return std::nullopt;
        return std::string(kNoComposition);
    }

    const bool user = snapshot.origin == MaterialOrigin::User;
    const bool withData = snapshot.origin != MaterialOrigin::NoData;
    if (snapshot.hasReferenceData != withData || (!user && !snapshot.userSource.empty()))
        return std::string(kOriginMismatch);

    if (auto fault = numberFault(kVolatileShareColumn, snapshot.volatileShare)) return fault;
    for (std::size_t i = 0; i < kVolatileCount; ++i)
        if (auto fault = numberFault(kSubstances[i].csvColumn, snapshot.content[i])) return fault;

    MaterialFields fields;
    fields.brand = snapshot.brand;
    fields.kind = std::string(kindWord(snapshot.kind));
    fields.listedTwice = "0";
    fields.volatileShare =
        withData ? percentText(snapshot.volatileShare) : fieldOf(snapshot.volatileShare);
    for (std::size_t i = 0; i < kVolatileCount; ++i)
        fields.content[i] = fieldOf(snapshot.content[i]);
    fields.source = snapshot.userSource;

    MaterialEntry entry;
    const std::vector<FieldFault> faults =
        checkMaterialFields(fields, user ? MaterialFileKind::UserFile : MaterialFileKind::Catalogue,
                            DecimalSeparators::PointOnly, entry);
    if (!faults.empty()) return faultText(faults.front());
    // A catalogue row without data has no composition.
    if (entry.hasData != withData) return std::string(kOriginMismatch);
    return std::nullopt;
}

}  // namespace tarvesko::project
