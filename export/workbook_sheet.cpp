// SPDX-License-Identifier: MIT
#include "export/workbook_sheet.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <mutex>

#include "calc/numbers.h"
#include "calc/utf8.h"
#include "export/cell_layout.h"
#include "export/workbook_check.h"
#include "export/xml_writer.h"

namespace tarvesko::exports {

namespace {

std::mutex closing;

// The errors of closing that are the file's own, where it goes: it could not be opened, or the
// zip library could not write or finish it.
bool isTargetError(lxw_error error) {
    switch (error) {
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
            return true;
        default:
            return false;
    }
}

}  // namespace

WorkbookClose closeWorkbook(lxw_workbook* book, const std::string& path,
                            const std::vector<SheetTally>& sheets) {
    // In constant-memory mode each sheet's rows went into a scratch file as they were begun; the
    // stream keeps the error of any write that failed.
    bool rowsKept = true;
    lxw_worksheet* sheet = nullptr;
    LXW_FOREACH_WORKSHEET(sheet, book) {
        if (std::FILE* rows = sheet->optimize_tmpfile)
            rowsKept = std::fflush(rows) == 0 && !std::ferror(rows) && rowsKept;
    }
    lxw_error error = LXW_NO_ERROR;
    {
        const std::lock_guard<std::mutex> lock(closing);
        error = workbook_close(book);
    }
    if (isTargetError(error)) return WorkbookClose::NotWritten;
    if (error != LXW_NO_ERROR || !rowsKept || !isWholeWorkbook(path, sheets))
        return WorkbookClose::NotMade;
    return WorkbookClose::Whole;
}

void discardWorkbook(lxw_workbook* book) {
    const std::lock_guard<std::mutex> lock(closing);
    workbook_close(book);
}

namespace {

// The most characters a cell holds; counted as Excel counts them, in UTF-16 units.
constexpr std::size_t kCellTextLimit = 32767;

// The foot of a printed page: "&P" its number, "&N" the count of pages.
constexpr char kPageFooter[] = "&CСтраница &P из &N";

// A4 across, in points, and the margins of a printed sheet, in inches: narrow at the sides, room
// for the foot at the bottom.
constexpr double kA4LongSidePoints = 841.89;
constexpr double kSideMargin = 0.4, kTopMargin = 0.5, kBottomMargin = 0.7;
// The smallest text a fitted sheet may be scaled down to.
constexpr double kSmallestPrintPoints = 8;

// The bytes of the longest start of `text` (valid UTF-8) that a cell holds.
std::size_t cellCut(std::string_view text) {
    std::size_t units = 0, cut = 0;
    while (cut < text.size()) {
        const auto lead = static_cast<unsigned char>(text[cut]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::size_t size = length == 4 ? 2 : 1;
        if (units + size > kCellTextLimit) break;
        units += size;
        cut += length;
    }
    return cut;
}

// Whether xmlSafeText leaves `text` as it is: valid UTF-8 of characters XML holds.
bool isXmlSafe(std::string_view text) {
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        if (byte >= 0x20 && byte < 0x80) {
            text.remove_prefix(1);
            continue;
        }
        char32_t c = 0;
        const std::size_t length = utf8::decode(text, c);
        if (length == 0) return false;
        if (c < 0x20 ? c != '\t' && c != '\n' && c != '\r' : c == 0xFFFE || c == 0xFFFF)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

}  // namespace

ScratchFile::ScratchFile() {
#if defined(__linux__)
    fd_ = ::memfd_create("tarvesko-workbook", MFD_CLOEXEC);
    if (fd_ >= 0) {
        path_ = "/proc/self/fd/";
        path_.append(std::to_string(fd_));
        if (::access(path_.c_str(), W_OK) == 0) return;
        ::close(fd_);
        fd_ = -1;
    }
#endif
    folder_.emplace("tarvesko-workbook");
    if (folder_->path().empty()) return;
    std::string path = folder_->path() + "/workbook.xlsx";
    // Made here: never a file that was there, never through a link.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0) path_ = std::move(path);
}

ScratchFile::~ScratchFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Reads through the descriptor held since construction, with explicit offsets, so the file
// position does not matter. A file that ends before the size fstat gave yields nothing, not a text
// padded with zeros.
std::optional<std::string> ScratchFile::contents() const {
    struct stat status;
    if (::fstat(fd_, &status) != 0) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got <= 0) return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

// Formats and parses back with the same separator; the two must agree.
double asPrinted(double value) { return numberOf(formatNumber(value, '.'), '.'); }

std::string_view kindName(MaterialKind kind) {
    switch (kind) {
        case MaterialKind::Primer:
            return "Грунтовка";
        case MaterialKind::Enamel:
            return "Эмаль";
        case MaterialKind::Putty:
            return "Шпатлевка";
        case MaterialKind::Varnish:
            return "Лак";
        case MaterialKind::Thinner:
            return "Растворитель";
        case MaterialKind::NoKind:
            break;
    }
    return {};
}

void SheetWriter::bufferRows() {
    std::FILE* rows = sheet_->optimize_tmpfile;
    if (!rows || rowBuffer_) return;
    rowBuffer_ = std::make_unique<char[]>(kRowBufferBytes);
    if (std::setvbuf(rows, rowBuffer_.get(), _IOFBF, kRowBufferBytes) != 0) rowBuffer_.reset();
}

void SheetWriter::measure(lxw_col_t column, std::size_t characters) {
    if (column >= widest_.size()) widest_.resize(std::size_t(column) + 1);
    widest_[column] = std::max(widest_[column], characters + 1);
}

void SheetWriter::countRow(lxw_row_t row) {
    if (row >= rowsCounted_.size()) rowsCounted_.resize(std::size_t(row) + 1);
    if (rowsCounted_[row]) return;
    rowsCounted_[row] = true;
    ++tally_.rows;
}

void SheetWriter::countCell(lxw_row_t row) {
    countRow(row);
    ++tally_.cells;
}

void SheetWriter::countText(lxw_row_t row, std::string_view text, lxw_format* format) {
    if (text.empty()) {
        if (format) countCell(row);
        return;
    }
    countCell(row);
    // libxlsxwriter writes a control character but a tab or a line feed as its code ("_x000D_");
    // the parser hands every other character back as it was, unescaped.
    for (const char c : text)
        tally_.textBytes += static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' ? 7 : 1;
}

void SheetWriter::text(lxw_row_t row, lxw_col_t column, std::string_view text, lxw_format* format) {
    // A text of several lines is as wide as its longest.
    std::size_t longest = 0;
    // `<=` lets an empty text or an empty last line have its turn. "ab\nabcd" gives 2, then 4, and
    // start = 8 passes the size of 7.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        longest = std::max(longest, utf8::characterCount(text.substr(start, end - start)));
        start = end + 1;
    }
    measure(column, longest);
    write(row, column, text, format);
}

void SheetWriter::note(lxw_row_t row, lxw_col_t column, std::string_view text, lxw_format* format) {
    write(row, column, text, format);
}

void SheetWriter::heading(lxw_row_t row, lxw_col_t column, std::string_view text,
                          lxw_format* format) {
    std::size_t longest = 0;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
        longest = std::max(longest, utf8::characterCount(text.substr(start, end - start)));
        start = end + 1;
    }
    measure(column, longest);
    write(row, column, text, format);
}

void SheetWriter::blank(lxw_row_t row, lxw_col_t column, lxw_format* format) {
    check(worksheet_write_blank(sheet_, row, column, format));
    // One without a format is no cell at all.
    if (format) countCell(row);
}

void SheetWriter::height(lxw_row_t row, double points) {
    check(worksheet_set_row(sheet_, row, points, nullptr));
    countRow(row);
}

void SheetWriter::heading(lxw_row_t row, lxw_col_t first, lxw_col_t last, std::string_view text,
                          lxw_format* format) {
    // A merged cell holds one cell's text: a longer one is cut.
    const std::string safe = xmlSafeText(text);
    const std::string cut = safe.substr(0, cellCut(safe));
    check(worksheet_merge_range(sheet_, row, first, row, last, cut.c_str(), format));
    // The text in the first cell, the others blank with its format.
    countText(row, cut, format);
    if (format)
        for (lxw_col_t column = first; column < last; ++column) countCell(row);
}

void SheetWriter::write(lxw_row_t row, lxw_col_t column, std::string_view text,
                        lxw_format* format) {
    // Into a buffer kept from cell to cell: most texts are safe as they are and fit their cell,
    // and a sheet has tens of thousands of them.
    if (isXmlSafe(text))
        safe_.assign(text);
    else
        safe_ = xmlSafeText(text);
    std::string_view rest = safe_;
    // No more UTF-16 units than bytes: a text of no more bytes than a cell's units fits it.
    if (rest.size() <= kCellTextLimit || cellCut(rest) == rest.size()) {
        check(worksheet_write_string(sheet_, row, column, safe_.c_str(), format));
        countText(row, rest, format);
        return;
    }
    do {
        const std::size_t cut = cellCut(rest);
        piece_.assign(rest.substr(0, cut));
        check(worksheet_write_string(sheet_, row, column++, piece_.c_str(), format));
        countText(row, piece_, format);
        rest.remove_prefix(cut);
    } while (!rest.empty());
}

void SheetWriter::number(lxw_row_t row, lxw_col_t column, double value, lxw_format* format) {
    // As a spreadsheet shows it at most: the shortest text that reads back as the number.
    char shown[32];
    const auto [end, error] = std::to_chars(shown, shown + sizeof shown, value);
    measure(column, error == std::errc() ? std::size_t(end - shown) : 17);
    check(worksheet_write_number(sheet_, row, column, value, format));
    countCell(row);
}

void SheetWriter::dateTime(lxw_row_t row, lxw_col_t column, const LocalTime& t,
                           lxw_format* format) {
    measure(column, std::string_view("dd.mm.yyyy hh:mm:ss").size());
    lxw_datetime value = {t.year, t.month, t.day, t.hour, t.minute, double(t.second)};
    check(worksheet_write_datetime(sheet_, row, column, &value, format));
    countCell(row);
}

void SheetWriter::width(lxw_col_t first, lxw_col_t last, double characters) {
    check(worksheet_set_column(sheet_, first, last, characters, nullptr));
    for (lxw_col_t column = first; column <= last; ++column) widths_[column] = characters;
}

double SheetWriter::widthOf(lxw_col_t column) const {
    const auto found = widths_.find(column);
    return found == widths_.end() ? 0 : found->second;
}

void SheetWriter::fitColumns(lxw_col_t first, lxw_col_t last, double minimum, double maximum) {
    for (lxw_col_t column = first; column <= last; ++column) {
        const std::size_t widest = column < widest_.size() ? widest_[column] : 0;
        // A little room beside the text, as a spreadsheet's own fitting leaves.
        const double wanted = widest == 0 ? 0 : double(widest - 1) + 2;
        width(column, column, std::clamp(wanted, minimum, maximum));
    }
}

void SheetWriter::pageSetup(lxw_row_t titleRow) {
    worksheet_set_paper(sheet_, 9);
    // Zero pages high leaves the length free.
    worksheet_fit_to_pages(sheet_, 1, 0);
    check(worksheet_repeat_rows(sheet_, titleRow, titleRow));
}

void SheetWriter::printLayout(lxw_row_t firstTitle, lxw_row_t lastTitle) {
    worksheet_set_paper(sheet_, 9);
    worksheet_set_landscape(sheet_);
    worksheet_set_margins(sheet_, kSideMargin, kSideMargin, kTopMargin, kBottomMargin);
    check(worksheet_set_footer(sheet_, kPageFooter));
    check(worksheet_repeat_rows(sheet_, firstTitle, lastTitle));
    double pixels = 0;
    for (const auto& [column, characters] : widths_) pixels += columnPixels(characters);
    const double page = kA4LongSidePoints - 2 * kSideMargin * 72;
    // Not the first column on the pages across as well: the title in its first cell would be cut
    // at its edge there. The pages of a row of pages hold the same rows, as tall, side by side.
    if (fitsLegibly(pixels, page, kSmallestPrintPoints))
        worksheet_fit_to_pages(sheet_, 1, 0);
    else
        worksheet_print_across(sheet_);
}

}  // namespace tarvesko::exports
