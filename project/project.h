// SPDX-License-Identifier: MIT
#pragma once

// A plant's inventory of painting sources: what a project file holds, as plain values. The
// windows and tarvesko-calc edit these values and hand them to the file (project/project_file.h)
// and to the computation (project/project_run.h).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calc/calculation_run.h"
#include "calc/material_set.h"
#include "calc/material_snapshot.h"

namespace tarvesko::project {

// One material used at a source: the main window's inputs exactly as typed, and the snapshot.
struct MaterialUse {
    std::int64_t id = 0;  // the file's; 0 for a use not saved yet
    // brand, method and the numeric texts as typed; sourceNumber is not used (the source's
    // number is).
    CalculationInput input;
    // The material as it was when the use was saved.
    MaterialSnapshot material;
    // Where the material is used, for the inventory's sources of emission (цех, участок); empty
    // when not given.
    std::string workshop;
    std::string section;
};

// How an emission source lets its gas-air mixture out.
enum class SourceKind {
    Unstated,
    Organised,   // организованный: a stack, a vent, a mouth of stated size
    Unorganised  // неорганизованный
};

// An emission source's parameters, for the inventory and a dispersion model. Each one is
// optional (nothing: not given). Metres, m/s, m³/s and °C.
struct SourceParameters {
    SourceKind kind = SourceKind::Unstated;
    std::optional<double> height;
    std::optional<double> diameter;  // of a round mouth
    std::optional<double> length;    // of a rectangular mouth
    std::optional<double> width;
    std::optional<double> x1, y1;    // the point, or one end of a line or area source
    std::optional<double> x2, y2;    // the other end of a line or area source
    std::optional<double> velocity;  // of the gas-air mixture
    std::optional<double> volume;    // as given; computed from velocity and mouth when not
    std::optional<double> temperature;

    bool operator==(const SourceParameters&) const = default;
};

// A gas-cleaning unit that the source's gas-air mixture passes through.
struct GasCleaning {
    std::string unit;               // its name
    double aerosolEfficiency = 0;   // η for the paint aerosol (2902), percent
    double solventsEfficiency = 0;  // η for the solvents, percent
    double coverage = 100;          // K: the share of the source's working time it works, percent

    bool operator==(const GasCleaning&) const = default;
};

struct Source {
    std::int64_t id = 0;  // the file's; 0 for a source not saved yet
    std::string number;   // the emission source's number, as typed
    std::string name;
    std::string workshop;
    // Whether the source's materials are used at the same time: the maximum one-time emissions
    // of its uses then add up; otherwise the largest of them counts.
    bool simultaneous = false;
    std::string notes;
    SourceParameters parameters;
    std::optional<GasCleaning> cleaning;  // nothing: the source has no gas cleaning
    std::vector<MaterialUse> uses;        // in the order the user keeps them
};

struct Plant {
    std::string name;
    std::string notes;
    // For the title page of the plant's report.
    std::string address;
    std::string performer;
    // For the payment for its emissions: the year whose rates price them (nothing: not stated,
    // the current year or the nearest the rates have), and the coefficient its case calls for.
    std::optional<int> paymentYear;
    double paymentCoefficient = 1;
};

struct Project {
    Plant plant;
    std::vector<Source> sources;  // in the order the user keeps them
};

// The snapshot of `brand` in `materials` now (the empty snapshot, origin NoData and no kind, for
// a brand it does not have).
MaterialSnapshot snapshotOf(const MaterialSet& materials, std::string_view brand);

// Whether the snapshot differs from what `materials` now give for its brand (values, kind,
// origin or source): the window then offers to take the new values.
bool differsFrom(const MaterialSnapshot& snapshot, const MaterialSet& materials);

// The inputs of one run of the use: the use's texts with the source's number.
CalculationInput runInputOf(const Source& source, const MaterialUse& use);

}  // namespace tarvesko::project
