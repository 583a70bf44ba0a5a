// SPDX-License-Identifier: MIT
#include "calc/workbook.h"

#include <charconv>
#include <cmath>

#include "calc/csv_table.h"
#include "calc/numbers.h"
#include "calc/workbook_parts.h"

namespace tarvesko {
namespace workbook {

// Keeps the first problem only: what goes wrong later in the same sheet must not replace the cause
// the user is told.
void SheetBuilder::fail(std::string text) {
    if (problem_.empty()) problem_ = std::move(text);
}

// Row 0 keeps `nextRow_` where `endRow` left it. Since `endRow` has already moved past the last
// row, a row number given twice fails like one going back. Only here is `column_` reset, so each
// row's cells must come after this call.
void SheetBuilder::startRow(long long row) {
    row_ = SheetRow{};
    column_ = 0;
    if (row > 0) {
        if (row < nextRow_) fail("строки листа не по порядку (строка " + std::to_string(row) + ")");
        nextRow_ = row;
    }
}

void SheetBuilder::cell(SheetCell cell, long long column, long long repeat) {
    if (!problem_.empty()) return;
    if (column >= 0) {
        if (column < column_) {
            fail("ячейки строки " + std::to_string(nextRow_) + " не по порядку");
            return;
        }
        column_ = column;
    }
    if (repeat < 1) repeat = 1;
    // A blank run stores nothing and counts towards no cap. The clamp keeps a huge repeat from
    // piling up in `column_`, yet still lands past the last column: a blank repeated 16384 times
    // from column 0 moves to 1025, where a filled cell is refused.
    if (trimmedField(cell.text).empty()) {
        column_ += std::min(repeat, kMaxColumns + 1);
        return;
    }
    if (column_ + repeat > kMaxColumns) {
        fail("в строке " + std::to_string(nextRow_) + " заполнена ячейка дальше столбца " +
             std::to_string(kMaxColumns));
        return;
    }
    const auto blanks = static_cast<std::size_t>(column_);
    // Counts the gap's blanks too, since `resize` below really creates them. With one cell stored,
    // a cell at column 5 repeated twice adds (5 - 1) + 2 = 6, and the row grows to 7.
    cells_ += (column_ - static_cast<long long>(row_.cells.size())) + repeat;
    if (cells_ > kMaxCells) {
        fail("заполненных ячеек больше " + std::to_string(kMaxCells));
        return;
    }
    row_.cells.resize(blanks);
    for (long long i = 1; i < repeat; ++i) row_.cells.push_back(cell);
    row_.cells.push_back(std::move(cell));
    column_ += repeat;
}

void SheetBuilder::endRow(long long repeat) {
    if (repeat < 1) repeat = 1;
    if (!problem_.empty()) return;
    // `cell` stores only filled cells and the gaps before them, so no cells means the whole row
    // was blank.
    if (row_.cells.empty()) {
        // Blank rows, however many, only move the row number on.
        nextRow_ += std::min(repeat, kMaxRows + 1);
        return;
    }
    if (nextRow_ + repeat - 1 > kMaxRows) {
        fail("заполнена строка дальше строки " + std::to_string(kMaxRows));
        return;
    }
    // `cell` has counted the first copy of the row, so only the other `repeat - 1` are added, and
    // checked before any is made.
    const auto width = static_cast<long long>(row_.cells.size());
    if (repeat > 1 && (repeat - 1) * width > kMaxCells - cells_) {
        fail("заполненных ячеек больше " + std::to_string(kMaxCells));
        return;
    }
    cells_ += (repeat - 1) * width;
    for (long long i = 0; i < repeat; ++i) {
        row_.line = static_cast<int>(nextRow_++);
        if (i + 1 < repeat)
            rows_.push_back(row_);
        else
            rows_.push_back(std::move(row_));
    }
    row_ = SheetRow{};
}

std::optional<std::string> numberText(std::string_view written) {
    written = trimmedField(written);
    double value = 0;
    const auto [end, error] =
        std::from_chars(written.data(), written.data() + written.size(), value);
    // The whole text must be the number, so "1,5" is refused at its comma. `from_chars` also
    // accepts "inf" and "nan", which `isfinite` turns away.
    if (error != std::errc() || end != written.data() + written.size() || !std::isfinite(value))
        return std::nullopt;
    return formatNumber(value, '.');
}

std::string sheetList(const std::vector<std::string>& sheets) {
    std::string list;
    for (const std::string& sheet : sheets) list += (list.empty() ? "" : ", ") + quotedText(sheet);
    return list;
}

std::optional<std::size_t> chosenSheet(const std::vector<std::string>& sheets,
                                       const std::string& wanted, const std::string& path,
                                       std::string& message) {
    if (sheets.empty()) {
        message = "в книге " + path + " нет ни одного листа";
        return std::nullopt;
    }
    // Index 0 is valid here only because an empty list was refused above. Names are compared byte
    // for byte, and the first of two equal ones wins.
    if (wanted.empty()) return 0;
    for (std::size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i] == wanted) return i;
    message = "в книге " + path + " нет листа " + quotedText(wanted) +
              " (листы: " + sheetList(sheets) + ")";
    return std::nullopt;
}

}  // namespace workbook

namespace {

constexpr std::string_view kZipMagic = "PK\x03\x04";
constexpr std::string_view kCompoundFileMagic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

}  // namespace

bool isWorkbook(std::string_view bytes) {
    // `substr` stops at the end of a short text, so input shorter than a signature simply compares
    // unequal. Any ZIP archive passes; `readWorkbook` tells the kinds apart.
    return bytes.substr(0, kZipMagic.size()) == kZipMagic ||
           bytes.substr(0, kCompoundFileMagic.size()) == kCompoundFileMagic;
}

std::optional<Workbook> readWorkbook(std::string_view bytes, const std::string& path,
                                     const std::string& sheet, std::string& message) {
    if (bytes.substr(0, kCompoundFileMagic.size()) == kCompoundFileMagic)
        return workbook::readXls(bytes, path, sheet, message);
    std::string problem;
    const std::string kind = workbook::zipWorkbookKind(bytes, problem);
    if (kind == "xlsx") return workbook::readXlsx(bytes, path, sheet, message);
    if (kind == "ods") return workbook::readOds(bytes, path, sheet, message);
    // An empty `problem` means the archive opened but holds neither kind of book, which gets a
    // message of its own.
    message = problem.empty() ? "файл " + path +
                                    " — архив ZIP, но не книга .xlsx или .ods: прочитать из "
                                    "него таблицу нельзя"
                              : "не удалось прочитать книгу " + path + ": " + problem;
    return std::nullopt;
}

}  // namespace tarvesko
