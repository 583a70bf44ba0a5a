// SPDX-License-Identifier: MIT
#include "project/import/optional_columns.h"

#include <string>
#include <utility>

namespace tarvesko::project {

// Reads the table against the required header first, then again with one more optional column each
// time, until a header fits.
OptionalColumnsTable readWithOptionalColumns(const TableSource& text,
                                             std::vector<std::string_view> columns,
                                             const std::vector<std::string_view>& optional) {
    OptionalColumnsTable read{readTable(text, columns, FieldSeparators::CommaOrSemicolon), 0};
    // A file with no header at all also returns here, as no wider header could help it.
    if (!read.table.headerSeen || read.table.headerFault.empty()) return read;
    for (std::size_t named = 1; named <= optional.size(); ++named) {
        // With optional columns a and b, the second try adds a and the third a and b; a header
        // with b alone fits none.
        columns.push_back(optional[named - 1]);
        CsvTable wider = readTable(text, columns, FieldSeparators::CommaOrSemicolon);
        if (wider.headerFault.empty()) return {std::move(wider), named};
    }
    std::string names;
    for (std::string_view column : optional) names.append(names.empty() ? "" : ",").append(column);
    read.table.headerFault += " (после них могут идти необязательные столбцы " + names + ")";
    return read;
}

}  // namespace tarvesko::project
