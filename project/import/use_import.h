// SPDX-License-Identifier: MIT
#pragma once

// Uses from a spreadsheet's CSV, header
// source_number,source_name,simultaneous,brand,method,annual_mass,painting_hours,
// painting_minutes,drying_hours,drying_minutes,working_days,split
// in the dialects the user's materials file is read in (BOM, CR LF, commas or semicolons).
// The six numbers must be real numbers as a plant's use takes them (project/use_numbers.h: a
// point or a comma, no negative mass or time, days in 1..365, at most 24 hours of painting) and
// are kept with a point. The other fields are taken without the blanks around them; brand and
// method must be ones the program knows, simultaneous and split 0 or 1. A method is known in
// any case and with Latin letters that look like its Cyrillic ones (calc/method_table.h:
// findMethodAsTyped) and kept as the table of methods spells it; an unknown brand is told with
// the brands that look nearest. A brand of the catalogue without data is taken with a warning:
// its use is computed once its composition is entered from the product's passport.
// After split the header may name, in this order, the optional columns workshop and section
// (the inventory's «Цех» and «Участок» of the use): a table without them is read as before.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "calc/sheet_table.h"
#include "project/import/keyed_table.h"
#include "project/project.h"

namespace tarvesko::project {

inline constexpr std::array<std::string_view, 12> kUseColumns = {
    "source_number", "source_name",    "simultaneous",   "brand",
    "method",        "annual_mass",    "painting_hours", "painting_minutes",
    "drying_hours",  "drying_minutes", "working_days",   "split"};

// The optional columns after kUseColumns, in their order: a header names none, the first or both.
inline constexpr std::array<std::string_view, 2> kUseOptionalColumns = {"workshop", "section"};

struct ImportedUse {
    int line = 0;  // of the file, 1 being the header
    std::string sourceNumber;
    std::string sourceName;
    bool simultaneous = false;
    MaterialUse use;  // its snapshot taken from the materials given to readUseTable
};

struct UseTable {
    std::vector<ImportedUse> uses;
    std::vector<ImportFault> faults;
    // Lines taken with something to do after, in the order of the lines: a brand without data;
    // of a workbook, cells of text columns that held numbers, taken as their text but perhaps
    // not as typed (numberCellWarning).
    std::vector<ImportFault> warnings = {};
};

// Reads UTF-8 text. A line with any fault gives no use; every fault of it is told. A source
// number already seen on an earlier line with another simultaneous, or another source_name
// where both lines give one, makes a fault of the later line. A header that is not the expected
// one is the one fault, and nothing is read.
UseTable readUseTable(std::string_view text, const MaterialSet& materials);
// The same of a CSV's text or a workbook sheet's rows (calc/sheet_table.h).
UseTable readUseTable(const TableSource& table, const MaterialSet& materials);

// Refuses the uses whose source is in `project` already and is described otherwise there: with
// another simultaneous, or another source_name where both give one (an empty one names none:
// the line's keeps the project's, the project's takes the line's). Each such line is taken out
// of `table.uses` and told in `table.faults`, which then stay in the order of their lines. A line
// that agrees adds its use to the source as it is.
void refuseConflictsWith(const Project& project, UseTable& table);

// Adds the uses to `project`: to the source of the same number, or to a new one at the end
// (set as the first line of that number says, and named by the first that gives a name). A
// source without a name takes the first name a line gives it.
void addUses(Project& project, const std::vector<ImportedUse>& uses);

}  // namespace tarvesko::project
