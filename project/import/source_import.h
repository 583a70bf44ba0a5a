// SPDX-License-Identifier: MIT
#pragma once

// The parameters and gas cleaning of sources from a spreadsheet's CSV, header
// source_number,source_name,type,height,diameter,length,width,x1,y1,x2,y2,velocity,volume,
// temperature,cleaning_unit,cleaning_aerosol_pct,cleaning_solvents_pct,coverage_pct
// in the dialects of the uses' table (project/use_import.h), every field but the number
// optional and held to the rules of project/source_fields.h. A source the project has (by its
// number) gets the line's parameters and cleaning in place of its own; one it has not is added.
// The sources.csv of a plant's folder (project/inventory_files.h) is read as well, by its own
// header: its volume only where volume_computed is 0 (a computed one is the project's to
// compute again), and its workshop.
// The import's own header may name the optional column simultaneous after coverage_pct (0, 1 or
// empty: not given); a table without it is read as before.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/import/use_import.h"
#include "project/project.h"
#include "project/source_fields.h"

namespace tarvesko::project {

inline constexpr std::array<std::string_view, 2 + kSourceFieldCount> kSourceColumns = {
    "source_number",
    "source_name",
    "type",
    "height",
    "diameter",
    "length",
    "width",
    "x1",
    "y1",
    "x2",
    "y2",
    "velocity",
    "volume",
    "temperature",
    "cleaning_unit",
    "cleaning_aerosol_pct",
    "cleaning_solvents_pct",
    "coverage_pct"};

// The columns of sources.csv as the plant's folder has it.
inline constexpr std::array<std::string_view, 4 + kSourceFieldCount> kWrittenSourceColumns = {
    "number",
    "name",
    "type",
    "height",
    "diameter",
    "length",
    "width",
    "x1",
    "y1",
    "x2",
    "y2",
    "velocity",
    "volume",
    "temperature",
    "volume_computed",
    "cleaning_unit",
    "cleaning_aerosol_pct",
    "cleaning_solvents_pct",
    "coverage_pct",
    "workshop"};

// The optional columns after kSourceColumns, in their order.
inline constexpr std::array<std::string_view, 1> kSourceOptionalColumns = {"simultaneous"};

struct ImportedSource {
    int line = 0;  // of the file, 1 being the header
    std::string number;
    std::string name;
    std::optional<bool> simultaneous;  // nothing: not given, the project's (or the uses') stays
    std::string workshop;              // of sources.csv; empty: none given, the project's stays
    SourceFields fields;
};

struct SourceTable {
    std::vector<ImportedSource> sources;
    std::vector<ImportFault> faults;
    std::vector<ImportFault> warnings = {};  // as the uses' table's (numberCellWarning)
};

// Reads UTF-8 text. A line with any fault gives no source; every fault of it is told, naming
// its field. A number that an earlier line has is a fault of the later one, and so is one with
// an invisible mark (calc/source_number.h). A header that is neither the expected one nor
// sources.csv's is the one fault, and nothing is read.
SourceTable readSourceTable(std::string_view text);
// The same of a CSV's text or a workbook sheet's rows (calc/sheet_table.h).
SourceTable readSourceTable(const TableSource& table);

// Refuses the lines whose source is in `project` already under another name, or with another
// simultaneous, where both give one (an empty source_name names none: the line's keeps the
// project's, the project's takes the line's), as the import of uses does; the faults then stay
// in the order of their lines.
void refuseConflictsWith(const Project& project, SourceTable& table);

// Both tables of one import against `project` and each other, the sources before the uses: each
// as against the project alone, then each use against the line of its source in `sources`, only
// two names or simultaneous given that differ refusing the use. What a line of the sources
// leaves empty (the name, simultaneous) it takes from the first use of its source that agrees,
// so that applySources and then addUses give the project two imports one after the other give.
void refuseConflictsWith(const Project& project, SourceTable& sources, UseTable& uses);

// The sources into `project`: the fields of one it has replaced (its name where it has none,
// its workshop and simultaneous where one is given), a new one added at the end.
void applySources(Project& project, const std::vector<ImportedSource>& sources);

}  // namespace tarvesko::project
