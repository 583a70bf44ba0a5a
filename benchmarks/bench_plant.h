// SPDX-License-Identifier: MIT
#pragma once

// The made-up plant the benchmarks of projects measure.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/material_set.h"
#include "calc/method_table.h"
#include "project/project.h"

namespace tarvesko::bench {

// A plant whose uses go through the catalogue's brands with data and all methods, with numbers
// of their own, some split, half the sources simultaneous.
inline project::Project madeUpPlant(const MaterialSet& materials, int sources, int usesPerSource) {
    std::vector<std::string_view> brands;
    for (std::string_view brand : materials.brandList())
        if (materials.originOf(brand) == MaterialOrigin::Methodology) brands.push_back(brand);
    const auto methods = MethodTable::rows();
    project::Project p;
    p.plant.name = "Завод для замера";
    std::size_t k = 0;
    for (int s = 1; s <= sources; ++s) {
        project::Source source;
        source.number = std::to_string(s);
        source.name = "Окрасочная камера " + std::to_string(s);
        source.workshop = "Цех " + std::to_string(s % 12 + 1);
        source.simultaneous = s % 2 == 0;
        for (int u = 0; u < usesPerSource; ++u, ++k) {
            project::MaterialUse use;
            use.input.brand = brands[k % brands.size()];
            use.input.method = methods[k % methods.size()].name;
            use.input.annualMass = std::to_string(100 + k % 900) + ".5";
            use.input.paintingHours = std::to_string(1 + k % 8);
            use.input.dryingHours = std::to_string(2 + k % 22);
            use.input.workingDays = std::to_string(200 + k % 60);
            use.input.splitPaintingAndDrying = k % 7 == 0;
            use.material = project::snapshotOf(materials, use.input.brand);
            source.uses.push_back(std::move(use));
        }
        p.sources.push_back(std::move(source));
    }
    return p;
}

}  // namespace tarvesko::bench
