// SPDX-License-Identifier: MIT
#include "calc/sheet_table.h"

namespace tarvesko {
namespace {

// Turns sheet rows into the same CsvTable that CSV text gives, so that an import need not know
// which it was handed. Blank rows are passed over, the first other row is checked as the header,
// and each later one becomes a record holding either its fields or a fault. Records keep the
// sheet's own row number, so skipped rows do not shift it.
bool blank(const SheetRow& row) {
    for (const SheetCell& cell : row.cells)
        if (!trimmedField(cell.text).empty()) return false;
    return true;
}

// The last column, 1 being the first, whose cell is not blank.
std::size_t lastFilled(const SheetRow& row) {
    for (std::size_t i = row.cells.size(); i > 0; --i)
        if (!trimmedField(row.cells[i - 1].text).empty()) return i;
    return 0;
}

// Exactly `count` texts, untrimmed: a short row is padded with empty ones, a long one cut.
std::vector<std::string> textsOf(const SheetRow& row, std::size_t count) {
    std::vector<std::string> fields(count);
    for (std::size_t i = 0; i < count && i < row.cells.size(); ++i) fields[i] = row.cells[i].text;
    return fields;
}

}  // namespace

CsvTable readSheetTable(const std::vector<SheetRow>& rows,
                        const std::vector<std::string_view>& columns) {
    CsvTable table;
    for (const SheetRow& row : rows) {
        if (blank(row)) continue;
        const std::size_t filled = lastFilled(row);
        if (!table.headerSeen) {
            table.headerSeen = true;
            table.headerLine = row.line;
            table.headerFault = headerFieldsFault(textsOf(row, filled), columns);
            // With a wrong header no row is read, so the table has no records.
            if (!table.headerFault.empty()) return table;
            continue;
        }
        CsvRecord record;
        record.line = row.line;
        std::vector<std::string> fields = textsOf(row, columns.size());
        // Judged by the last filled cell, not the number of cells, so blank cells past the columns
        // do no harm. With 3 columns and a text in the fifth cell, the fault names column 5.
        if (filled > columns.size()) {
            record.fault = "ожидалось столбцов: " + std::to_string(columns.size()) +
                           ", заполнена ячейка столбца " + std::to_string(filled);
        } else if (std::string control = controlFault(fields, columns); !control.empty()) {
            record.fault = std::move(control);
        } else {
            // Number cells are noted by index and keep their text whole; only a text cell can lose
            // a guarding first character. Padded fields have no cell to look at.
            for (std::size_t i = 0; i < fields.size() && i < row.cells.size(); ++i) {
                if (row.cells[i].number) {
                    record.numberCells.push_back(i);
                } else if (formulaUnguarded(fields[i]).size() != fields[i].size()) {
                    fields[i].erase(0, 1);
                }
            }
            record.fields = std::move(fields);
        }
        table.records.push_back(std::move(record));
    }
    return table;
}

CsvTable readTable(const TableSource& table, const std::vector<std::string_view>& columns,
                   FieldSeparators separators) {
    // Rows win over `text` when both are set, and `separators` then plays no part.
    if (table.rows) return readSheetTable(*table.rows, columns);
    return readCsvTable(table.text, columns, separators);
}

}  // namespace tarvesko
