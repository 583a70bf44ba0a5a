// SPDX-License-Identifier: MIT
// tarvesko-xls-reader: reads one .xls (Excel 97-2003) through Debian's FreeXL for an import,
// which starts it (calc/xls_reader.cpp) and is the only one to: the request on standard input,
// the answer on standard output, as calc/xls_frames.h lays them out. FreeXL writes outside its
// buffers on some crafted files, so it runs here, in a process that holds nothing else, under
// limits set before it reads a byte of the book: no core file, a cap of memory and of processor
// time, no file it may write, no descriptor but its standard ones and the book's.
#include <freexl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "calc/numbers.h"
#include "calc/xls_frames.h"

#if defined(__SANITIZE_ADDRESS__)
#define TARVESKO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVESKO_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

using namespace tarvesko;

constexpr rlim_t kMemory = rlim_t(2) << 30;
constexpr rlim_t kSeconds = 20;
constexpr int kBookDescriptor = 3;

bool limit(int resource, rlim_t value) {
    const rlimit cap{value, value};
    return ::setrlimit(resource, &cap) == 0;
}

bool limitBeforeReading() {
    // AddressSanitizer reserves terabytes of address space for its shadow at start: under it
    // the memory cap would stop the program before main, and is left out.
#if !defined(TARVESKO_ADDRESS_SANITIZER)
    if (!limit(RLIMIT_AS, kMemory)) return false;
#endif
    return limit(RLIMIT_CORE, 0) && limit(RLIMIT_CPU, kSeconds) && limit(RLIMIT_NOFILE, 16);
}

bool readExactly(int fd, char* to, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, to, size);
        if (got <= 0) return false;
        to += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// The rest of the standard input into a file in memory of this process alone, which FreeXL
// opens by its name in /proc (it reads a path only).
bool bookIntoMemory() {
    const int fd = ::memfd_create("tarvesko-xls", 0);
    if (fd != kBookDescriptor) return false;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(0, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0 || !writeAll(fd, std::string(buffer, static_cast<std::size_t>(got))))
            return false;
    }
}

class Answer {
  public:
    void add(const std::string& record) {
        pending_ += record;
        if (pending_.size() >= 65536) flush();
    }
    bool flush() {
        ok_ = ok_ && writeAll(1, pending_);
        pending_.clear();
        return ok_;
    }

  private:
    std::string pending_;
    bool ok_ = true;
};

class Book {
  public:
    explicit Book(const char* path) { status_ = freexl_open(path, &handle_); }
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

// A cell's text and whether it is a number; nothing to send for a blank one.
bool cellOf(const FreeXL_CellValue& value, std::string& text, bool& number) {
    number = false;
    switch (value.type) {
        case FREEXL_CELL_INT:
            text = std::to_string(value.value.int_value);
            number = true;
            return true;
        case FREEXL_CELL_DOUBLE:
            text = formatNumber(value.value.double_value, '.');
            number = true;
            return true;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            text = value.value.text_value ? value.value.text_value : "";
            return !text.empty();
        default:
            return false;
    }
}

int answer(const xls::RequestHead& request, const std::string& wanted) {
    Answer out;
    const Book book(("/proc/self/fd/" + std::to_string(kBookDescriptor)).c_str());
    unsigned int count = 0;
    if (!book.isOpen() ||
        freexl_get_info(book.handle(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        out.add(xls::failureRecord(xls::Failure::NotABook));
        return out.flush() ? 0 : 1;
    }
    std::vector<std::string> sheets;
    for (unsigned int i = 0; i < count && i < xls::kMaxSheets; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(book.handle(), static_cast<unsigned short>(i), &name) !=
            FREEXL_OK)
            break;
        sheets.emplace_back(name ? name : "");
        if (sheets.back().size() > xls::kMaxSheetName) sheets.back().resize(xls::kMaxSheetName);
        out.add(xls::record(xls::kSheetName, sheets.back()));
    }
    std::size_t chosen = sheets.size();
    if (request.choice == xls::Choice::First && !sheets.empty()) chosen = 0;
    if (request.choice == xls::Choice::Named)
        for (std::size_t i = 0; i < sheets.size() && chosen == sheets.size(); ++i)
            if (sheets[i] == wanted) chosen = i;
    if (chosen == sheets.size()) {
        out.add(xls::failureRecord(xls::Failure::NoSuchSheet));
        return out.flush() ? 0 : 1;
    }
    out.add(xls::indexRecord(static_cast<std::uint32_t>(chosen)));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(book.handle(), static_cast<unsigned short>(chosen)) !=
            FREEXL_OK ||
        freexl_worksheet_dimensions(book.handle(), &rows, &columns) != FREEXL_OK) {
        out.add(xls::failureRecord(xls::Failure::SheetDamaged));
        return out.flush() ? 0 : 1;
    }
    std::string text;
    bool number = false;
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(book.handle(), r, c, &value) != FREEXL_OK) continue;
            if (cellOf(value, text, number)) out.add(xls::cellRecord(r, c, number, text));
        }
    out.add(xls::record(xls::kEnd, ""));
    return out.flush() ? 0 : 1;
}

}  // namespace

int main() {
    // Nothing of whoever started it: no descriptor but the three standard ones, no environment.
    ::close_range(3, ~0U, 0);
    ::clearenv();
    if (!limitBeforeReading()) return 1;
    char head[xls::kRequestHead];
    if (!readExactly(0, head, sizeof head)) return 1;
    const std::optional<xls::RequestHead> request =
        xls::readRequestHead(std::string_view(head, sizeof head));
    if (!request) return 1;
    std::string wanted(request->nameLength, '\0');
    if (!readExactly(0, wanted.data(), wanted.size())) return 1;
    if (!bookIntoMemory()) return 1;
    // The book is in place: from here on nothing may be written into any file.
    if (!limit(RLIMIT_FSIZE, 0)) return 1;
    return answer(*request, wanted);
}
