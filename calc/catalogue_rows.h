// SPDX-License-Identifier: MIT
#pragma once

#include <span>

#include "calc/material_catalogue.h"

namespace tarvesko {

// Defined by the source generated from data/paint-materials.csv.
std::span<const PaintMaterial> catalogueRows();

}  // namespace tarvesko
