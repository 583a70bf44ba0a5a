// SPDX-License-Identifier: MIT
#pragma once

// A field of the CSV files the program writes (the materials files, a plant's summary): guarded
// against a spreadsheet's formulas (formulaGuarded), then in double quotes, its quotes doubled,
// where it would not read back as it is otherwise.

#include <string>
#include <string_view>

namespace tarvesko {

// What puts a field in quotes besides a quote it holds.
struct CsvQuoting {
    // Any of these characters in the field.
    std::string_view characters;
    // A blank or tab at either end, which readCsvTable trims.
    bool blankEnds = false;
};

// The materials files: read with commas or semicolons, their fields trimmed.
inline constexpr CsvQuoting kMaterialFileQuoting = {",;", true};
// RFC 4180: a comma or a line break.
inline constexpr CsvQuoting kRfc4180Quoting = {",\r\n", false};

void appendCsvField(std::string& out, std::string_view text, CsvQuoting quoting);

}  // namespace tarvesko
