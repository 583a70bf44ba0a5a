// SPDX-License-Identifier: MIT
#include "project/import/import_table.h"

#include "report/windows1251.h"

namespace tarvesko::project {

// Goes by the bytes alone: CSV text always yields a table, while a workbook that cannot be read
// yields nothing, with readWorkbook given `message` to say why.
std::optional<ImportTable> importTableOf(std::string_view bytes, const std::string& path,
                                         const std::string& sheet, std::string& message) {
    ImportTable table;
    if (!isWorkbook(bytes)) {
        table.text = tableTextOf(bytes);
        return table;
    }
    table.workbook = readWorkbook(bytes, path, sheet, message);
    if (!table.workbook) return std::nullopt;
    return table;
}

}  // namespace tarvesko::project
