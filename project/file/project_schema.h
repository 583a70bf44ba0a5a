// SPDX-License-Identifier: MIT
#pragma once

// The layout of the project file: its tables, the steps that bring an older file up to date,
// and the texts the file stores for a material's kind and origin and a source's kind. A file is
// ours when its header carries kApplicationId; its version is SQLite's user_version.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "calc/material_set.h"
#include "calc/paint_material.h"
#include "calc/substance.h"
#include "project/project.h"

struct sqlite3;

namespace tarvesko::project {

// "TRVS" in the file header, so that another program's SQLite file is never taken for a project.
inline constexpr std::int32_t kApplicationId = 0x54525653;

// The steps in order: step i brings a file of version i to version i + 1. A step, once released,
// is never changed; a change of the layout is a new step at the end.
std::span<const std::string_view> projectMigrations();
inline constexpr int kSchemaVersion = 3;

// Brings the file to the last version of `steps` in one transaction, version number included:
// either every step is done or the file stays as it was. SQLITE_OK or SQLite's error code.
int migrateSchema(sqlite3* db, std::span<const std::string_view> steps);
// The same inside a write transaction of the caller's, which is to roll it back on a failure:
// an older file is brought up to date in the transaction of its first save, with the save.
int migrateWithin(sqlite3* db, std::span<const std::string_view> steps);

// The columns of the uses table that hold the contents, in kVolatileSubstances order: the
// catalogue file's column names, which stay put when the table of substances is reordered.
inline constexpr std::array<std::string_view, kVolatileCount> kContentColumns = {
    "ethylene_glycol_acetate", "cyclohexanone", "white_spirit",   "acetone", "xylene",
    "solvent_naphtha",         "butanol",       "isobutanol",     "ethanol", "butyl_acetate",
    "ethyl_acetate",           "toluene",       "ethylcellosolve"};

std::string_view kindInFile(MaterialKind kind);
std::optional<MaterialKind> kindFromFile(std::string_view text);
std::string_view originInFile(MaterialOrigin origin);
std::optional<MaterialOrigin> originFromFile(std::string_view text);
std::string_view sourceKindInFile(SourceKind kind);
std::optional<SourceKind> sourceKindFromFile(std::string_view text);

}  // namespace tarvesko::project
