// SPDX-License-Identifier: MIT
#include "project/import_table.h"

#include "calc/material_file.h"
#include "report/windows1251.h"

namespace tarvesko::project {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// As the user's materials read a table (desktop/user_materials.h): UTF-8 as it is, anything
// else taken for Windows-1251.
std::string tableText(std::string_view bytes) {
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.remove_prefix(kByteOrderMark.size());
    if (isUtf8(bytes)) return std::string(bytes);
    return windows1251ToUtf8(bytes);
}

}  // namespace

std::optional<ImportTable> importTableOf(std::string_view bytes, const std::string& path,
                                         const std::string& sheet, std::string& message) {
    ImportTable table;
    if (!isWorkbook(bytes)) {
        table.text = tableText(bytes);
        return table;
    }
    table.workbook = readWorkbook(bytes, path, sheet, message);
    if (!table.workbook) return std::nullopt;
    return table;
}

}  // namespace tarvesko::project
