// SPDX-License-Identifier: MIT
#include "project/project.h"

namespace tarvesko::project {

// Copies a brand's current values out of a material set as a snapshot, tells whether a stored
// snapshot still matches that set, and builds one run's input from a source and its use.
MaterialSnapshot snapshotOf(const MaterialSet& materials, std::string_view brand) {
    const PaintMaterial& material = materials.find(brand);
    if (material.brand.empty()) {
        MaterialSnapshot none;
        none.brand = std::string(brand);
        return none;
    }
    MaterialSnapshot snapshot(material, materials.originOf(brand).value_or(MaterialOrigin::NoData));
    // A fact of the brand list, not of the use's material.
    snapshot.listedTwice = false;
    return snapshot;
}

// Brand and listedTwice are not compared. A brand gone from the set is compared as the empty
// snapshot, so a stored origin of User against NoData already counts as a difference.
bool differsFrom(const MaterialSnapshot& snapshot, const MaterialSet& materials) {
    const MaterialSnapshot now = snapshotOf(materials, snapshot.brand);
    return now.kind != snapshot.kind || now.volatileShare != snapshot.volatileShare ||
           now.content != snapshot.content || now.hasReferenceData != snapshot.hasReferenceData ||
           now.origin != snapshot.origin || now.userSource != snapshot.userSource;
}

CalculationInput runInputOf(const Source& source, const MaterialUse& use) {
    CalculationInput input = use.input;
    input.sourceNumber = source.number;
    return input;
}

}  // namespace tarvesko::project
