// SPDX-License-Identifier: MIT
#include "calc/material_catalogue.h"

#include "calc/catalogue_rows.h"

namespace tarvesko {

// Names a kind for the report and answers brand questions by going through catalogueRows() in
// order, keeping no index, so the first row that matches wins.
std::string_view kindText(MaterialKind kind) {
    switch (kind) {
        case MaterialKind::Primer:
            return "грунтовки";
        case MaterialKind::Enamel:
            return "эмали";
        case MaterialKind::Putty:
            return "шпатлевки";
        case MaterialKind::Varnish:
            return "лака";
        case MaterialKind::Thinner:
            return "растворителя";
        case MaterialKind::NoKind:
            break;
    }
    return {};
}

const PaintMaterial& MaterialCatalogue::find(std::string_view brand) {
    // Static, so the reference outlives the call; the empty brand is how a caller tells a miss.
    static constexpr PaintMaterial kEmpty{};
    for (const PaintMaterial& row : catalogueRows())
        if (row.brand == brand) return row;
    return kEmpty;
}

std::vector<std::string_view> MaterialCatalogue::brandList() {
    std::vector<std::string_view> list;
    for (const PaintMaterial& row : catalogueRows()) {
        list.push_back(row.brand);
        // Pushed at once after the first, so the two stand side by side in the list.
        if (row.listedTwice) list.push_back(row.brand);
    }
    return list;
}

}  // namespace tarvesko
