// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "calc/substance.h"

// Header only, with no library behind it: the reader of the material files, which the catalogue
// generator links at build time, fills these types too.

namespace tarvesko {

enum class MaterialKind { NoKind, Primer, Enamel, Putty, Varnish, Thinner };

// Where the composition of a brand comes from.
enum class MaterialOrigin {
    Methodology,  // a catalogue row with the methodology's data
    NoData,       // a catalogue row whose composition nobody has entered
    User,         // an entry of the user's: a catalogue brand filled in, or a brand of its own
};

// One material: a catalogue row or an entry of the user's. Percentages are percent numbers
// (46 means 46 percent). The texts are views: into the compiled table for a catalogue row, into
// the set that holds them for the user's entries (calc/material_set.h).
struct PaintMaterial {
    std::string_view brand;
    MaterialKind kind = MaterialKind::NoKind;
    double volatileShare = 0;                      // f_p, percent by mass
    std::array<double, kVolatileCount> content{};  // δx in kVolatileSubstances order
    // False for a brand whose composition has not been entered yet: its zeros are not data.
    bool hasReferenceData = false;
    bool listedTwice = false;  // the brand list offers it twice
    // Where the user took the composition from (a passport, a safety data sheet, a ТУ); empty for
    // the methodology's rows. The report names it.
    std::string_view userSource;

    double contentOf(Substance substance) const {
        return content[static_cast<std::size_t>(substance)];
    }
};

}  // namespace tarvesko
