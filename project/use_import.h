// SPDX-License-Identifier: MIT
#pragma once

// Uses from a spreadsheet's CSV, header
// source_number,source_name,simultaneous,brand,method,annual_mass,painting_hours,
// painting_minutes,drying_hours,drying_minutes,working_days,split
// in the dialects the user's materials file is read in (BOM, CR LF, commas or semicolons).

#include <string>
#include <string_view>
#include <vector>

#include "project/project.h"

namespace tarvesko::project {

struct ImportedUse {
    int line = 0;  // of the file, 1 being the header
    std::string sourceNumber;
    std::string sourceName;
    bool simultaneous = false;
    MaterialUse use;  // its snapshot taken from the materials given to readUseTable
};

struct ImportFault {
    int line = 0;      // 0: the file as a whole (its header)
    std::string text;  // Russian
};

struct UseTable {
    std::vector<ImportedUse> uses;
    std::vector<ImportFault> faults;
};

UseTable readUseTable(std::string_view text, const MaterialSet& materials);

// Adds the uses to `project`: to the source of the same number, or to a new one at the end
// (named and set as the first line of that number says).
void addUses(Project& project, const std::vector<ImportedUse>& uses);

}  // namespace tarvesko::project
