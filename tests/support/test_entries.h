// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "calc/material_file.h"

namespace tarvesko::testsupport {

// An entry of the user's with made-up test data (not the product's): xylene only, a volatile
// share of 45 (of 100 for a thinner), and a source.
inline MaterialEntry testEntry(std::string brand, MaterialKind kind = MaterialKind::Enamel) {
    MaterialEntry e;
    e.brand = std::move(brand);
    e.kind = kind;
    e.volatileShare = kind == MaterialKind::Thinner ? 100 : 45;
    e.content[static_cast<std::size_t>(Substance::Xylene)] = 100;
    e.source = "Тестовые данные";
    return e;
}

}  // namespace tarvesko::testsupport
