// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/material_file.h"

namespace tarvesko::testsupport {

// What an entry of the user's holds beside its brand. What a test leaves out is made-up test data
// (not the product's): an enamel, a volatile share of 45 (of 100 for a thinner), xylene only, and
// a source; a test names what it needs otherwise: `testEntry("ПФ-115", {.volatileShare = 40})`.
struct TestEntryValues {
    MaterialKind kind = MaterialKind::Enamel;
    std::optional<double> volatileShare = std::nullopt;
    // Percent of the volatile part by substance; those not named are 0.
    std::vector<std::pair<Substance, double>> content = {{Substance::Xylene, 100}};
    std::string source = "Тестовые данные";
};

inline MaterialEntry testEntry(std::string brand, TestEntryValues values) {
    MaterialEntry e;
    e.brand = std::move(brand);
    e.kind = values.kind;
    e.volatileShare =
        values.volatileShare.value_or(values.kind == MaterialKind::Thinner ? 100 : 45);
    for (const auto& [substance, percent] : values.content)
        e.content[static_cast<std::size_t>(substance)] = percent;
    e.source = std::move(values.source);
    return e;
}

inline MaterialEntry testEntry(std::string brand, MaterialKind kind = MaterialKind::Enamel) {
    return testEntry(std::move(brand), TestEntryValues{.kind = kind});
}

}  // namespace tarvesko::testsupport
