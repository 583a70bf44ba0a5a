// SPDX-License-Identifier: MIT
#pragma once

// What the three readers of calc/workbook.h share: the rows of a sheet built cell by cell,
// with repeats and gaps, under caps against a file that claims millions of cells, and a
// number's text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/workbook.h"

namespace tarvesko::workbook {

// Far more than a plant's table: beyond them a workbook is refused, not read into memory.
inline constexpr long long kMaxColumns = 1024;
inline constexpr long long kMaxRows = 1048576;  // Excel's
inline constexpr long long kMaxCells = 4'000'000;

class SheetBuilder {
  public:
    // Row numbers from 1; `row` 0 takes the next one.
    void startRow(long long row = 0);
    // Column numbers from 0; -1 takes the next one. A blank cell, however often repeated, only
    // moves the column on.
    void cell(SheetCell cell, long long column = -1, long long repeat = 1);
    void endRow(long long repeat = 1);

    // Russian, e.g. "заполнена ячейка дальше столбца 1024"; empty while all is well.
    const std::string& problem() const { return problem_; }
    std::vector<SheetRow> take() { return std::move(rows_); }

  private:
    void fail(std::string text);

    std::vector<SheetRow> rows_;
    SheetRow row_;
    long long nextRow_ = 1, column_ = 0, cells_ = 0;
    std::string problem_;
};

// The canonical text of a number written in a file with a point ("13", "2.5E-05"); nothing for
// a text that is none.
std::optional<std::string> numberText(std::string_view written);

// "«A», «B»": the sheets a message lists.
std::string sheetList(const std::vector<std::string>& sheets);

// Which of `sheets` is `wanted` (the first when empty); nothing, with the message, when none.
std::optional<std::size_t> chosenSheet(const std::vector<std::string>& sheets,
                                       const std::string& wanted, const std::string& path,
                                       std::string& message);

std::optional<Workbook> readXlsx(std::string_view bytes, const std::string& path,
                                 const std::string& sheet, std::string& message);
std::optional<Workbook> readOds(std::string_view bytes, const std::string& path,
                                const std::string& sheet, std::string& message);
std::optional<Workbook> readXls(std::string_view bytes, const std::string& path,
                                const std::string& sheet, std::string& message);

// The process an .xls is read in (calc/xls_frames.h): tarvesko-xls-reader, found as the report
// viewer is, beside the program in a build tree or in libexec/tarvesko/ relative to its folder.
// A book FreeXL takes longer over than this is refused: a real one takes well under a second.
inline constexpr int kXlsReaderTimeout = 30000;
struct XlsReader {
    std::string program;
    std::vector<std::string> arguments = {};
    int timeout = kXlsReaderTimeout;  // milliseconds
};
std::string xlsReaderProgram();
std::optional<Workbook> readXlsThrough(const XlsReader& reader, std::string_view bytes,
                                       const std::string& path, const std::string& sheet,
                                       std::string& message);

// The ZIP archive's kind: "xlsx", "ods", or empty; `problem` set when it will not open.
std::string zipWorkbookKind(std::string_view bytes, std::string& problem);

}  // namespace tarvesko::workbook
