// SPDX-License-Identifier: MIT
#pragma once

// Workbooks an import reads in place of a CSV: .xlsx (Office Open XML) and .ods (OpenDocument)
// through libzip and libxml2, .xls (Excel 97-2003) through FreeXL in a process of its own
// (calc/xls_reader.cpp: FreeXL is not safe on crafted files). One sheet is read into the
// rows calc/sheet_table.h takes, so that the imports' rules meet the same records as a CSV's.
// A cell is its text as the file keeps it: a text as typed (shared, inline, or a formula's
// text), a number by its value in the canonical text with a point (formatNumber: 15
// significant digits, no binary noise, never the locale), a truth value as 1 or 0, a number
// shown as a percent (an .ods's percentage, an .xlsx's number in a percent format) as that
// percent with "%", a date as the file writes it. FreeXL tells no formats: an .xls's number is
// its value whatever it shows. Formulas are never evaluated: their values as last computed
// and kept in the file are read.
// A library of its own, linked by the project alone: a run writing its report maps none of
// these libraries.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/sheet_table.h"

namespace tarvesko {

struct Workbook {
    std::vector<std::string> sheets;  // every sheet's name, in the book's order
    std::string sheet;                // the one read
    std::vector<SheetRow> rows;
};

// Whether the bytes are a workbook's (a ZIP archive or an OLE2 compound file) rather than a
// CSV's text.
bool isWorkbook(std::string_view bytes);

// The sheet named `sheet` (the first when empty) of the workbook in `bytes`. Nothing, and
// `message` in Russian naming `path`, when it is no workbook of these kinds, is damaged, has no
// such sheet (the message lists those it has) or more cells filled than an import could mean.
std::optional<Workbook> readWorkbook(std::string_view bytes, const std::string& path,
                                     const std::string& sheet, std::string& message);

}  // namespace tarvesko
