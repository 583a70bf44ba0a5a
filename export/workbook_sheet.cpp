// SPDX-License-Identifier: MIT
#include "export/workbook_sheet.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "calc/numbers.h"
#include "export/xml_writer.h"

namespace tarvesko::exports {
namespace {

// The most characters a cell holds; counted as Excel counts them, in UTF-16 units.
constexpr std::size_t kCellTextLimit = 32767;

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
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    std::string pattern =
        ((error ? std::filesystem::path("/tmp") : folder) / "tarvesko-workbook-XXXXXX").string();
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) return;
    path_ = pattern;
    named_ = true;
}

ScratchFile::~ScratchFile() {
    if (named_) ::unlink(path_.c_str());
    if (fd_ >= 0) ::close(fd_);
}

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

void SheetWriter::text(lxw_row_t row, lxw_col_t column, std::string_view text, lxw_format* format) {
    const std::string safe = xmlSafeText(text);
    std::string_view rest = safe;
    do {
        std::size_t units = 0, cut = 0;
        while (cut < rest.size()) {
            const auto lead = static_cast<unsigned char>(rest[cut]);
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            const std::size_t size = length == 4 ? 2 : 1;
            if (units + size > kCellTextLimit) break;
            units += size;
            cut += length;
        }
        check(worksheet_write_string(sheet_, row, column++,
                                     std::string(rest.substr(0, cut)).c_str(), format));
        rest.remove_prefix(cut);
    } while (!rest.empty());
}

void SheetWriter::number(lxw_row_t row, lxw_col_t column, double value, lxw_format* format) {
    check(worksheet_write_number(sheet_, row, column, value, format));
}

void SheetWriter::dateTime(lxw_row_t row, lxw_col_t column, const LocalTime& t,
                           lxw_format* format) {
    lxw_datetime value = {t.year, t.month, t.day, t.hour, t.minute, double(t.second)};
    check(worksheet_write_datetime(sheet_, row, column, &value, format));
}

void SheetWriter::width(lxw_col_t first, lxw_col_t last, double characters) {
    check(worksheet_set_column(sheet_, first, last, characters, nullptr));
}

void SheetWriter::pageSetup(lxw_row_t titleRow) {
    worksheet_set_paper(sheet_, 9);
    worksheet_fit_to_pages(sheet_, 1, 0);
    check(worksheet_repeat_rows(sheet_, titleRow, titleRow));
}

}  // namespace tarvesko::exports
