// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "calc/substance.h"

namespace tarvesko {

enum class MaterialKind { NoKind, Primer, Enamel, Putty, Varnish, Thinner };

// The kind in the genitive case, as the report's consumption sentence needs it.
std::string_view kindText(MaterialKind kind);

// One catalogue row. Percentages are percent numbers (46 means 46 percent).
struct PaintMaterial {
    std::string_view brand;
    MaterialKind kind = MaterialKind::NoKind;
    double volatileShare = 0;                      // f_p, percent by mass
    std::array<double, kVolatileCount> content{};  // δx in kVolatileSubstances order
    // False for a brand whose composition has not been entered yet: its zeros are not data.
    bool hasReferenceData = false;
    bool listedTwice = false;  // the brand list offers it twice

    double contentOf(Substance substance) const {
        return content[static_cast<std::size_t>(substance)];
    }
};

class MaterialCatalogue {
  public:
    // The row whose brand equals the text character for character, or the empty material.
    static const PaintMaterial& find(std::string_view brand);
    // Every brand once, those listed twice a second time right after the first.
    static std::vector<std::string_view> brandList();
};

}  // namespace tarvesko
