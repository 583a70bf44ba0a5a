// SPDX-License-Identifier: MIT
#pragma once

// A table of the imports whose header may name optional columns after its own: a column added
// later (the workshop of a use, a source's simultaneous) must not make the files written before
// it unreadable, nor must a file have it.

#include <cstddef>
#include <string_view>
#include <vector>

#include "calc/csv_table.h"
#include "calc/sheet_table.h"

namespace tarvesko::project {

struct OptionalColumnsTable {
    CsvTable table;
    // How many of the optional columns the header names after the required ones: the first so
    // many, in their order.
    std::size_t optionalNamed = 0;
};

// Reads `text` whose header is `columns` followed by none, the first or more of `optional`, in
// that order. A header that is none of them has the fault the required columns give, with the
// optional ones named after it.
OptionalColumnsTable readWithOptionalColumns(const TableSource& text,
                                             std::vector<std::string_view> columns,
                                             const std::vector<std::string_view>& optional);

}  // namespace tarvesko::project
