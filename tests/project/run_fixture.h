// SPDX-License-Identifier: MIT
#pragma once

// Sources and uses as the window makes them: the snapshot taken from the catalogue now.

#include <string>
#include <utility>
#include <vector>

#include "calc/material_set.h"
#include "project/project.h"

namespace tarvesko::testsupport {

inline project::MaterialUse useOf(std::string brand, std::string method,
                                  const MaterialSet& materials = MaterialSet()) {
    project::MaterialUse use;
    use.input.brand = std::move(brand);
    use.input.method = std::move(method);
    use.material = project::snapshotOf(materials, use.input.brand);
    return use;
}

inline project::Source sourceOf(std::string number, std::vector<project::MaterialUse> uses,
                                bool simultaneous = false) {
    project::Source source;
    source.number = std::move(number);
    source.uses = std::move(uses);
    source.simultaneous = simultaneous;
    return source;
}

}  // namespace tarvesko::testsupport
