// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>
#include <vector>

#include "calc/paint_material.h"

namespace tarvesko {

// The kind in the genitive case, as the report's consumption sentence needs it.
std::string_view kindText(MaterialKind kind);

class MaterialCatalogue {
  public:
    // The row whose brand equals the text character for character, or the empty material.
    static const PaintMaterial& find(std::string_view brand);
    // Where a row's composition comes from: the methodology, or nobody yet.
    static MaterialOrigin originOf(const PaintMaterial& row) {
        return row.hasReferenceData ? MaterialOrigin::Methodology : MaterialOrigin::NoData;
    }
    // Every brand once, those listed twice a second time right after the first.
    static std::vector<std::string_view> brandList();
};

}  // namespace tarvesko
