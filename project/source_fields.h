// SPDX-License-Identifier: MIT
#pragma once

// A source's parameters and its gas cleaning as a plant's inventory takes them, and the rules
// they meet wherever they come from: typed in the source dialog, a line of a table, a project
// file. Each parameter is optional; a given one is a finite number (typed with a point or a
// comma, as a use's numbers are) within what a real source has: height 0 to 1000 m; the mouth
// round (a diameter of 0.01 to 50 m) or rectangular (a length and a width of 0.01 to 100 m),
// not both; coordinates -10 000 000 to 10 000 000 m, in pairs, X2, Y2 only with X1, Y1;
// velocity 0 or 0.01 to 100 m/s, volume 0 or 0.000001 to 1 000 000 m³/s; temperature -60 to
// 1500 °C. Within them the mouth's area, the volume and the concentrations are finite. A
// cleaning unit has a name, and its efficiencies and coverage are 0 to 100 %, typed with the
// percent sign or without it ("85", "85%", "85 %").

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/project.h"

namespace tarvesko::project {

enum class SourceField {
    Kind,
    Height,
    Diameter,
    Length,
    Width,
    X1,
    Y1,
    X2,
    Y2,
    Velocity,
    Volume,
    Temperature,
    CleaningUnit,
    AerosolEfficiency,
    SolventsEfficiency,
    Coverage,
};
inline constexpr std::size_t kSourceFieldCount = 16;

struct SourceFieldFacts {
    SourceField field;
    std::string_view column;  // of the sources' table (CSV)
    std::string_view label;   // of the source dialog, without its mnemonic
};

inline constexpr std::array<SourceFieldFacts, kSourceFieldCount> kSourceFields = {{
    {SourceField::Kind, "type", "Тип источника"},
    {SourceField::Height, "height", "Высота, м"},
    {SourceField::Diameter, "diameter", "Диаметр устья, м"},
    {SourceField::Length, "length", "Длина устья, м"},
    {SourceField::Width, "width", "Ширина устья, м"},
    {SourceField::X1, "x1", "X1, м"},
    {SourceField::Y1, "y1", "Y1, м"},
    {SourceField::X2, "x2", "X2, м"},
    {SourceField::Y2, "y2", "Y2, м"},
    {SourceField::Velocity, "velocity", "Скорость ГВС, м/с"},
    {SourceField::Volume, "volume", "Объем ГВС, м³/с"},
    {SourceField::Temperature, "temperature", "Температура ГВС, °C"},
    {SourceField::CleaningUnit, "cleaning_unit", "Газоочистная установка"},
    {SourceField::AerosolEfficiency, "cleaning_aerosol_pct", "η по аэрозолю, %"},
    {SourceField::SolventsEfficiency, "cleaning_solvents_pct", "η по растворителям, %"},
    {SourceField::Coverage, "coverage_pct", "Охват K, %"},
}};

const SourceFieldFacts& factsOf(SourceField field);

// The words of a source's type as a person types them: "организованный", "неорганизованный",
// and the empty text for one not stated. A word is known in any case and with Latin letters that
// look like its Cyrillic ones ("Организованный").
std::string_view kindWord(SourceKind kind);
std::optional<SourceKind> kindOfWord(std::string_view word);

// The fields as typed, in kSourceFields order: the type's word, the numbers, the unit's name.
using SourceFieldTexts = std::array<std::string, kSourceFieldCount>;

struct SourceFieldFault {
    SourceField field;
    std::string text;  // Russian, without the field's name: "не может быть меньше 0 (…)"
};

struct SourceFields {
    SourceParameters parameters;
    std::optional<GasCleaning> cleaning;
    bool operator==(const SourceFields&) const = default;
};

struct SourceFieldsRead {
    SourceFields fields;
    std::vector<SourceFieldFault> faults;  // in the order of the fields
    bool good() const { return faults.empty(); }
};

// Reads typed texts: blanks around each aside, an empty one is not given. `cleaning` says
// whether the source has a cleaning unit (the dialog's box); nothing: it has one when any of
// the unit's four fields is filled (a line of a table). A unit's empty efficiencies are 0 and
// its empty coverage 100 %. `fields` holds the values only when there is no fault.
SourceFieldsRead readSourceFields(const SourceFieldTexts& texts,
                                  std::optional<bool> cleaning = std::nullopt);

// The same rules for values from elsewhere (a project file).
std::vector<SourceFieldFault> checkSourceFields(const SourceFields& fields);

// The texts that read back as `fields`: each number shortest with a point.
SourceFieldTexts textsOf(const SourceFields& fields);

}  // namespace tarvesko::project
