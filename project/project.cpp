// SPDX-License-Identifier: MIT
#include "project/project.h"

namespace tarvesko::project {

MaterialSnapshot snapshotOf(const MaterialSet& materials, std::string_view brand) {
    MaterialSnapshot snapshot;
    snapshot.brand = std::string(brand);
    const PaintMaterial& material = materials.find(brand);
    if (material.brand.empty()) return snapshot;
    snapshot.kind = material.kind;
    snapshot.volatileShare = material.volatileShare;
    snapshot.content = material.content;
    snapshot.hasReferenceData = material.hasReferenceData;
    snapshot.origin = materials.originOf(brand).value_or(MaterialOrigin::NoData);
    snapshot.userSource = std::string(material.userSource);
    return snapshot;
}

bool differsFrom(const MaterialSnapshot& snapshot, const MaterialSet& materials) {
    const MaterialSnapshot now = snapshotOf(materials, snapshot.brand);
    return now.kind != snapshot.kind || now.volatileShare != snapshot.volatileShare ||
           now.content != snapshot.content || now.hasReferenceData != snapshot.hasReferenceData ||
           now.origin != snapshot.origin || now.userSource != snapshot.userSource;
}

PaintMaterial materialOf(const MaterialSnapshot& snapshot) {
    PaintMaterial material;
    // A brand the catalogue did not have when the use was saved stays the empty material, as
    // the run finds it.
    if (snapshot.kind == MaterialKind::NoKind) return material;
    material.brand = snapshot.brand;
    material.kind = snapshot.kind;
    material.volatileShare = snapshot.volatileShare;
    material.content = snapshot.content;
    material.hasReferenceData = snapshot.hasReferenceData;
    material.userSource = snapshot.userSource;
    return material;
}

CalculationInput runInputOf(const Source& source, const MaterialUse& use) {
    CalculationInput input = use.input;
    input.sourceNumber = source.number;
    return input;
}

}  // namespace tarvesko::project
