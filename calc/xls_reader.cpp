// SPDX-License-Identifier: MIT
// An .xls (Excel 97-2003) through FreeXL, which reads a file by its path: the bytes are put in
// a file in memory of this process alone (memfd), named through /proc/self/fd.
#include <freexl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "calc/numbers.h"
#include "calc/workbook_parts.h"

namespace tarvesko::workbook {
namespace {

class MemoryFile {
  public:
    explicit MemoryFile(std::string_view bytes) {
        fd_ = ::memfd_create("tarvesko-workbook", MFD_CLOEXEC);
        if (fd_ < 0) return;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (wrote <= 0) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
            done += static_cast<std::size_t>(wrote);
        }
    }
    ~MemoryFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

  private:
    int fd_ = -1;
};

class Book {
  public:
    explicit Book(const std::string& path) { status_ = freexl_open(path.c_str(), &handle_); }
    ~Book() {
        if (handle_) freexl_close(handle_);
    }
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    bool isOpen() const { return status_ == FREEXL_OK && handle_; }
    const void* handle() const { return handle_; }

  private:
    const void* handle_ = nullptr;
    int status_ = FREEXL_OK;
};

SheetCell cellOf(const FreeXL_CellValue& value) {
    SheetCell cell;
    switch (value.type) {
        case FREEXL_CELL_INT:
            cell.text = std::to_string(value.value.int_value);
            cell.number = true;
            break;
        case FREEXL_CELL_DOUBLE:
            cell.text = formatNumber(value.value.double_value, '.');
            cell.number = true;
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            if (value.value.text_value) cell.text = value.value.text_value;
            break;
        default:
            break;
    }
    return cell;
}

}  // namespace

std::optional<Workbook> readXls(std::string_view bytes, const std::string& path,
                                const std::string& sheet, std::string& message) {
    const MemoryFile file(bytes);
    if (!file.isOpen()) {
        message = "не удалось прочитать книгу " + path + ": нет памяти для ее чтения";
        return std::nullopt;
    }
    const Book book(file.path());
    unsigned int count = 0;
    if (!book.isOpen() ||
        freexl_get_info(book.handle(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        message = "не удалось прочитать книгу " + path +
                  " как книгу Excel 97-2003 (.xls): файл поврежден, зашифрован или другого "
                  "формата";
        return std::nullopt;
    }
    Workbook workbook;
    for (unsigned int i = 0; i < count && i < 65536; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(book.handle(), static_cast<unsigned short>(i), &name) !=
            FREEXL_OK)
            break;
        workbook.sheets.emplace_back(name ? name : "");
    }
    const std::optional<std::size_t> chosen = chosenSheet(workbook.sheets, sheet, path, message);
    if (!chosen) return std::nullopt;
    workbook.sheet = workbook.sheets[*chosen];
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_select_active_worksheet(book.handle(), static_cast<unsigned short>(*chosen)) !=
            FREEXL_OK ||
        freexl_worksheet_dimensions(book.handle(), &rowCount, &columnCount) != FREEXL_OK) {
        message = "не удалось прочитать лист " + quotedText(workbook.sheet) + " книги " + path +
                  " (файл поврежден)";
        return std::nullopt;
    }
    SheetBuilder rows;
    for (unsigned int r = 0; r < rowCount && rows.problem().empty(); ++r) {
        rows.startRow(r + 1);
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(book.handle(), r, c, &value) != FREEXL_OK) continue;
            rows.cell(cellOf(value), c);
        }
        rows.endRow();
    }
    if (!rows.problem().empty()) {
        message = "не удалось прочитать лист " + quotedText(workbook.sheet) + " книги " + path +
                  ": " + rows.problem();
        return std::nullopt;
    }
    workbook.rows = rows.take();
    return workbook;
}

}  // namespace tarvesko::workbook
