// SPDX-License-Identifier: MIT
#pragma once

// The rows of a workbook's sheet (calc/workbook.h reads them from .xlsx, .ods and .xls) read
// into the records a CSV's lines give (calc/csv_table.h), so that an import takes either under
// the same rules: the first row with a cell that is not blank is the header, rows of blank
// cells are left out, a cell is the text the reader made of it, and a record has as many
// fields as the header's columns.

#include <string>
#include <string_view>
#include <vector>

#include "calc/csv_table.h"

namespace tarvesko {

struct SheetCell {
    std::string text;
    bool number = false;  // a number cell, its value written as text with a point
};

struct SheetRow {
    int line = 0;                  // the row's number in the sheet, 1 being its first
    std::vector<SheetCell> cells;  // from the first column; blank ones at the end left out
};

// A row with a cell beyond the columns of the header that is not blank is a fault of its own,
// as a line with a field too many is; a row with fewer cells has the rest blank.
CsvTable readSheetTable(const std::vector<SheetRow>& rows,
                        const std::vector<std::string_view>& columns);

// A table an import reads: a CSV's text, or a sheet's rows when `rows` is set.
struct TableSource {
    std::string_view text = {};
    const std::vector<SheetRow>* rows = nullptr;
};

CsvTable readTable(const TableSource& table, const std::vector<std::string_view>& columns,
                   FieldSeparators separators);

}  // namespace tarvesko
