// SPDX-License-Identifier: MIT
#pragma once

// A table to import as the readers of uses and sources take it: a CSV's text (UTF-8, or
// Windows-1251 as a Russian office suite saves "CSV") or one sheet of a workbook (.xlsx, .ods,
// .xls; calc/workbook.h), told apart by the file's first bytes, not its name.

#include <optional>
#include <string>
#include <string_view>

#include "calc/sheet_table.h"
#include "calc/workbook.h"

namespace tarvesko::project {

struct ImportTable {
    std::string text;                  // a CSV's
    std::optional<Workbook> workbook;  // a workbook's sheet, with the names of all its sheets

    TableSource source() const {
        return workbook ? TableSource{{}, &workbook->rows} : TableSource{text};
    }
};

// The table in the bytes of the file at `path`; of a workbook the sheet named `sheet`, or the
// first when it is empty (a CSV has none to choose). Nothing, and `message` in Russian naming
// the file, when the workbook cannot be read or has no such sheet.
std::optional<ImportTable> importTableOf(std::string_view bytes, const std::string& path,
                                         const std::string& sheet, std::string& message);

}  // namespace tarvesko::project
