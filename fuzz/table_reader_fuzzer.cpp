// SPDX-License-Identifier: MIT
// The tables an import reads, from any bytes: a CSV's text or a workbook's (.xlsx, .ods, .xls),
// told apart as the import tells them, by the first bytes; a workbook's first sheet, or the
// sheet named by the input's last line when it starts with "#sheet=". Checks: the reading ends;
// a workbook refused has a message naming the file; one read has its rows in increasing order,
// none wider than the reader's cap and no more cells than it; a number cell's text is canonical
// (a point, no binary noise: formatNumber of its own value) or a percent of one; and the
// records of either kind have exactly the header's fields, or a fault, their numbers' fields
// among them, and lines in the file's order.
// An .xls is read by Debian's FreeXL, not by code of ours: its bytes are left out here, since
// FreeXL 1.0.6 itself overruns a stack buffer in its text conversion on some crafted files
// (found by this target, the input kept out of the corpus), which no check of ours could mend.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calc/csv_table.h"
#include "calc/numbers.h"
#include "calc/sheet_table.h"
#include "calc/workbook.h"
#include "calc/workbook_parts.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace tarvesko;
using fuzz::check;

const std::vector<std::string_view> kColumns = {"source_number", "brand", "annual_mass"};

void checkRecords(const CsvTable& table) {
    int line = table.headerLine;
    for (const CsvRecord& record : table.records) {
        check(record.line > line, "records in the order of their lines");
        line = record.line;
        if (!record.fault.empty()) {
            check(record.fields.empty(), "a faulty record has no fields");
            continue;
        }
        check(record.fields.size() == kColumns.size(), "a record has the header's fields");
        for (std::size_t column : record.numberCells)
            check(column < kColumns.size(), "a number cell is one of the fields");
    }
    check(table.headerFault.empty() || table.records.empty(),
          "nothing is read after a faulty header");
}

void checkWorkbook(std::string_view bytes, const std::string& sheet) {
    std::string message;
    const std::optional<Workbook> book = readWorkbook(bytes, "fuzz.xlsx", sheet, message);
    if (!book) {
        check(message.find("fuzz.xlsx") != std::string::npos, "a refusal names the file", message);
        return;
    }
    check(sheet.empty() || book->sheet == sheet, "the sheet read is the one named", book->sheet);
    long long cells = 0;
    int line = 0;
    for (const SheetRow& row : book->rows) {
        check(row.line > line, "rows in increasing order");
        line = row.line;
        check(row.cells.size() <= static_cast<std::size_t>(workbook::kMaxColumns),
              "a row within the columns' cap");
        cells += static_cast<long long>(row.cells.size());
        for (const SheetCell& cell : row.cells) {
            if (!cell.number) continue;
            std::string_view text = cell.text;
            if (!text.empty() && text.back() == '%') text.remove_suffix(1);
            check(formatNumber(numberOf(text, '.'), '.') == text,
                  "a number cell's text is canonical", cell.text);
        }
    }
    check(cells <= workbook::kMaxCells, "no more cells than the cap");
    checkRecords(readSheetTable(book->rows, kColumns));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string sheet;
    if (const std::size_t last = bytes.rfind("\n#sheet="); last != std::string_view::npos) {
        sheet = std::string(bytes.substr(last + 8));
        bytes = bytes.substr(0, last);
    }
    constexpr std::string_view kCompoundFile = "\xD0\xCF\x11\xE0";
    if (bytes.substr(0, kCompoundFile.size()) == kCompoundFile) return 0;
    if (isWorkbook(bytes)) {
        checkWorkbook(bytes, sheet);
    } else {
        checkRecords(readCsvTable(bytes, kColumns, FieldSeparators::CommaOrSemicolon));
    }
    return 0;
}
