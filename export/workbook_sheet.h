// SPDX-License-Identifier: MIT
#pragma once

// What the workbooks share: the scratch file libxlsxwriter writes to, a sheet writer that keeps
// the first error, and the texts and numbers as the report shows them.

#include <xlsxwriter.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/paint_material.h"
#include "export/export_facts.h"
#include "export/workbook_check.h"
#include "files/private_folder.h"

namespace tarvesko::exports {

// How closing a workbook went: its file at the path it was made with written whole; not made
// (a sheet's rows could not be kept in their scratch file, the library failed, or the file read
// back is not whole: a scratch file of a part ran out of room); or its file could not be made or
// written where it goes.
enum class WorkbookClose { Whole, NotMade, NotWritten };

// Closes `book`, which writes its file at `path` (the one it was made with) and frees it whatever
// happens, and makes sure the file is whole: libxlsxwriter checks none of its writes into its
// scratch files (exports/workbook_check.h), so their streams are checked here before the close
// and the file read back after it. One workbook at a time in the process: libxlsxwriter dates
// the file through gmtime, whose result every thread shares, and a plant's workbooks are
// finished side by side.
// `sheets` are the tallies of its sheets' writers (SheetWriter::tally), in the sheets' order: the
// file read back holds just those rows, cells and texts.
WorkbookClose closeWorkbook(lxw_workbook* book, const std::string& path,
                            const std::vector<SheetTally>& sheets);
// Closes `book` to free it, its file thrown away.
void discardWorkbook(lxw_workbook* book);

// libxlsxwriter writes a workbook only to a file it opens by name. It gets an anonymous file in
// memory, named through /proc, so that nothing is left on disk by a run that is killed; where
// there is no such file, one in a folder of its own in the temporary folder, removed again.
class ScratchFile {
  public:
    ScratchFile();
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    bool valid() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    std::optional<std::string> contents() const;

  private:
    int fd_ = -1;
    std::string path_;
    std::optional<PrivateFolder> folder_;  // of the named file, where there is one
};

// The number as the report prints it (15 significant digits), so that a cell holds what the
// report says: 0.05217, not the 0.05217000000000001 the arithmetic left.
double asPrinted(double value);

// "Грунтовка", "Эмаль", ...; empty for no kind.
std::string_view kindName(MaterialKind kind);

class SheetWriter {
  public:
    explicit SheetWriter(lxw_worksheet* sheet) : sheet_(sheet) {}

    // A text in a cell; one too long for a cell goes on in the cells to its right.
    void text(lxw_row_t row, lxw_col_t column, std::string_view text, lxw_format* format = nullptr);
    // A text that runs on across the columns to its right (a title, a note): it does not count
    // for the width of its column.
    void note(lxw_row_t row, lxw_col_t column, std::string_view text, lxw_format* format = nullptr);
    // A column's title, which wraps in its cell: it counts for the width of its column by its
    // longest word alone.
    void heading(lxw_row_t row, lxw_col_t column, std::string_view text, lxw_format* format);
    // A cell with nothing in it but its format (its borders).
    void blank(lxw_row_t row, lxw_col_t column, lxw_format* format);
    // Row `row` `points` tall; in constant-memory mode, while it is the row being written.
    void height(lxw_row_t row, double points);
    // A heading across the columns `first` to `last` of its row, merged into one cell: it reads
    // whole above its table whatever the width of its first column, and does not count for it.
    void heading(lxw_row_t row, lxw_col_t first, lxw_col_t last, std::string_view text,
                 lxw_format* format);
    void number(lxw_row_t row, lxw_col_t column, double value, lxw_format* format = nullptr);
    void dateTime(lxw_row_t row, lxw_col_t column, const LocalTime& t, lxw_format* format);
    void width(lxw_col_t first, lxw_col_t last, double characters);
    // Each column from `first` to `last` as wide as its longest text or number written so far
    // (a title, a value), but within `minimum` and `maximum` characters: nothing is cut but what
    // is longer than `maximum`, which runs on to the right.
    void fitColumns(lxw_col_t first, lxw_col_t last, double minimum, double maximum);
    // The width of a column as width() or fitColumns() set it last, in characters; 0 for none.
    double widthOf(lxw_col_t column) const;
    // A4, one page wide and as many long as it takes, the row of titles on every page.
    void pageSetup(lxw_row_t titleRow);
    // Printed across the page, for a sheet of many columns.
    void landscape() { worksheet_set_landscape(sheet_); }
    // A4 landscape for print: rows `firstTitle` to `lastTitle` at the top of every page, the
    // page's number and the count of pages in its foot. Fitted to the page's width while its text
    // stays at 8 pt or more; wider, it is printed at its size, its columns going on to the next
    // pages, a row of pages across before the next one down. After the columns' widths.
    void printLayout(lxw_row_t firstTitle, lxw_row_t lastTitle);
    // In constant-memory mode libxlsxwriter writes each row into the sheet's scratch file through
    // a stream of the C library's, whose buffer of 4 KiB takes a call of the system for every
    // 4 KiB of a sheet of tens of megabytes: the stream gets a buffer of this writer's own, of
    // kRowBufferBytes. Only before the sheet's first row, and only where this writer outlives
    // the workbook's close.
    void bufferRows();
    static constexpr std::size_t kRowBufferBytes = 64 * 1024;
    bool ok() const { return ok_; }
    // What the sheet's XML is to hold of what this writer wrote: each cell is written once.
    const SheetTally& tally() const { return tally_; }

  private:
    void check(lxw_error error) {
        if (error != LXW_NO_ERROR) ok_ = false;
    }

    void measure(lxw_col_t column, std::size_t characters);
    // Counts row `row` once, when it gets its first cell or its height.
    void countRow(lxw_row_t row);
    void countCell(lxw_row_t row);
    // A text cell as libxlsxwriter writes it: an empty text is a blank cell, kept only with a
    // format.
    void countText(lxw_row_t row, std::string_view text, lxw_format* format);
    void write(lxw_row_t row, lxw_col_t column, std::string_view text, lxw_format* format);

    lxw_worksheet* sheet_;
    // By column, in characters and 1 more: 0 for a column nothing was measured in. A vector, not
    // a map: it is looked up for every cell.
    std::vector<std::size_t> widest_;
    std::map<lxw_col_t, double> widths_;  // as set, in characters
    bool ok_ = true;
    SheetTally tally_;
    std::vector<bool> rowsCounted_;      // by row
    std::string safe_, piece_;           // the text being written, and the part of it in one cell
    std::unique_ptr<char[]> rowBuffer_;  // of the sheet's scratch file, where bufferRows gave it
};

}  // namespace tarvesko::exports
