// SPDX-License-Identifier: MIT
#pragma once

// What a cell of a workbook read back holds, told with the sheet, row and column on failure.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/support/package_reader.h"

namespace tarvesko::testsupport {

inline void expectText(const Sheet& sheet, std::size_t row, std::size_t column,
                       const std::string& text) {
    const SheetCell& cell = sheet.cell(row, column);
    EXPECT_EQ(cell.kind, SheetCell::Kind::Text)
        << sheet.name << " row " << row + 1 << " column " << column;
    EXPECT_EQ(cell.text, text) << sheet.name << " row " << row + 1 << " column " << column;
}

inline void expectNumber(const Sheet& sheet, std::size_t row, std::size_t column, double number) {
    const SheetCell& cell = sheet.cell(row, column);
    EXPECT_EQ(cell.kind, SheetCell::Kind::Number)
        << sheet.name << " row " << row + 1 << " column " << column;
    // Exactly: what the report prints, not the last bits the arithmetic left.
    EXPECT_EQ(cell.number, number) << sheet.name << " row " << row + 1 << " column " << column;
}

}  // namespace tarvesko::testsupport
