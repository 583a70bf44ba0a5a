// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <utility>

#include "calc/paint_material.h"

namespace tarvesko {

// A material that keeps its own texts: what a run used, still valid after the catalogue row's
// set or the project's snapshot it came from has gone. It is a PaintMaterial whose views point
// into itself; set it as a whole from a PaintMaterial, never a text of it alone.
class OwnedMaterial : public PaintMaterial {
  public:
    OwnedMaterial() = default;
    // Implicit: a material taken as it is, its texts copied.
    OwnedMaterial(const PaintMaterial& material)  // NOLINT(google-explicit-constructor)
        : PaintMaterial(material), brand_(material.brand), source_(material.userSource) {
        ownTexts();
    }
    OwnedMaterial(const OwnedMaterial& other)
        : PaintMaterial(other), brand_(other.brand_), source_(other.source_) {
        ownTexts();
    }
    OwnedMaterial(OwnedMaterial&& other) noexcept
        : PaintMaterial(other), brand_(std::move(other.brand_)), source_(std::move(other.source_)) {
        ownTexts();
        other.ownTexts();
    }
    OwnedMaterial& operator=(const OwnedMaterial& other) {
        if (this != &other) *this = OwnedMaterial(other);
        return *this;
    }
    OwnedMaterial& operator=(OwnedMaterial&& other) noexcept {
        PaintMaterial::operator=(other);
        brand_ = std::move(other.brand_);
        source_ = std::move(other.source_);
        ownTexts();
        other.ownTexts();
        return *this;
    }
    ~OwnedMaterial() = default;

  private:
    void ownTexts() {
        brand = brand_;
        userSource = source_;
    }

    std::string brand_;
    std::string source_;
};

}  // namespace tarvesko
