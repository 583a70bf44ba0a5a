// SPDX-License-Identifier: MIT
#pragma once

// The rules a material's snapshot read from a project file must meet: those of the materials
// files it was taken from (calc/material_file.h), since this program saves nothing else. A
// catalogue row's snapshot is held to the catalogue's rules, an entry of the user's to those of
// the user's file, and the snapshot of a brand that neither had holds no composition at all.

#include <optional>
#include <string>

#include "project/project.h"

namespace tarvesko::project {

// What is wrong with `snapshot`, in Russian ("поле xylene: содержание должно быть от 0 до
// 100 % …"); nothing when it meets the rules.
std::optional<std::string> snapshotFault(const MaterialSnapshot& snapshot);

}  // namespace tarvesko::project
