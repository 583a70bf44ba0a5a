// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>

#include "calc/paint_material.h"

namespace tarvesko {

// A material that keeps its own texts, with where its values come from: what a run used, still
// valid after the catalogue row's set has gone, and what a project's use saved, computed with
// these values on any machine whatever the catalogue or the user's materials say later. The
// calculation reads it through view(), as it reads a catalogue row.
struct MaterialSnapshot {
    std::string brand;
    MaterialKind kind = MaterialKind::NoKind;
    double volatileShare = 0;  // f_p, percent
    std::array<double, kVolatileCount> content{};
    bool hasReferenceData = false;
    bool listedTwice = false;  // the brand list offers it twice; a project's file does not keep it
    MaterialOrigin origin = MaterialOrigin::NoData;
    // Where the user took the values from; empty for the methodology's rows.
    std::string userSource;

    MaterialSnapshot() = default;
    MaterialSnapshot(const PaintMaterial& material, MaterialOrigin from)
        : brand(material.brand),
          kind(material.kind),
          volatileShare(material.volatileShare),
          content(material.content),
          hasReferenceData(material.hasReferenceData),
          listedTwice(material.listedTwice),
          origin(from),
          userSource(material.userSource) {}

    // The material as the calculation takes it, its texts pointing into this snapshot. A brand
    // without a kind is one nobody had when the snapshot was taken: the empty material, as a
    // look-up that finds nothing gives it.
    PaintMaterial view() const {
        PaintMaterial material;
        if (kind == MaterialKind::NoKind) return material;
        material.brand = brand;
        material.kind = kind;
        material.volatileShare = volatileShare;
        material.content = content;
        material.hasReferenceData = hasReferenceData;
        material.listedTwice = listedTwice;
        material.userSource = userSource;
        return material;
    }
};

}  // namespace tarvesko
