// SPDX-License-Identifier: MIT
// A sheet's rows go through the imports' own rules: a number cell in the source number's column
// is taken with its warning, in the import's own table and in the sources.csv a plant's folder
// has; a number cell elsewhere, or one whose text is no bare digits, warns of nothing.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "calc/material_set.h"
#include "calc/sheet_table.h"
#include "project/import/source_import.h"
#include "project/import/use_import.h"

namespace tarvesko {
namespace {

std::vector<SheetCell> textCells(const std::vector<std::string>& texts) {
    std::vector<SheetCell> cells;
    for (const std::string& text : texts) cells.push_back({text, false});
    return cells;
}

template <std::size_t N>
SheetRow header(const std::array<std::string_view, N>& columns) {
    SheetRow row{1, {}};
    for (std::string_view column : columns) row.cells.push_back({std::string(column), false});
    return row;
}

TEST(SheetImport, NumberCellOfTheSourceNumberIsTakenWithItsWarning) {
    const MaterialSet materials;
    SheetRow use{2, textCells({"", "Камера", "0", "МС-17", "Окунание", "50", "4", "0", "24", "0",
                               "180", "0"})};
    use.cells[0] = {"13", true};
    use.cells[5].number = true;  // the mass: a number where one belongs
    SheetRow lettered = use;
    lettered.line = 3;
    lettered.cells[0] = {"1E+20", true};
    const std::vector<SheetRow> uses = {header(project::kUseColumns), use, lettered};
    const project::UseTable table = project::readUseTable(TableSource{{}, &uses}, materials);
    ASSERT_EQ(table.faults.size(), 0u) << table.faults[0].text;
    ASSERT_EQ(table.uses.size(), 2u);
    EXPECT_EQ(table.uses[0].sourceNumber, "13");
    ASSERT_EQ(table.warnings.size(), 1u);
    EXPECT_EQ(table.warnings[0].line, 2);
    EXPECT_EQ(table.warnings[0].text,
              "поле source_number: в ячейке число 13, взято как «13»; ведущие нули, если они "
              "были, таблица не сохранила — задайте столбцу текстовый формат");

    // The sources.csv of a plant's folder, saved as a workbook: its column is "number".
    SheetRow source{2, textCells(std::vector<std::string>(project::kWrittenSourceColumns.size()))};
    source.cells[0] = {"7", true};
    source.cells[14].text = "0";
    const std::vector<SheetRow> sources = {header(project::kWrittenSourceColumns), source};
    const project::SourceTable read = project::readSourceTable(TableSource{{}, &sources});
    ASSERT_EQ(read.faults.size(), 0u) << read.faults[0].text;
    ASSERT_EQ(read.warnings.size(), 1u);
    EXPECT_EQ(read.warnings[0].text.rfind("поле number: в ячейке число 7,", 0), 0u)
        << read.warnings[0].text;
}

}  // namespace
}  // namespace tarvesko
