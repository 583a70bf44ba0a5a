// SPDX-License-Identifier: MIT
#include "export/workbook.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <array>
#include <filesystem>
#include <system_error>

#include "calc/numbers.h"
#include "calc/substance.h"
#include "export/export_facts.h"
#include "export/xml_writer.h"
#include "report/file_replace.h"
#include "report/summary_table.h"

namespace tarvesko::exports {
namespace {

// libxlsxwriter writes a workbook only to a file it opens by name. It gets an anonymous file in
// memory, named through /proc, so that nothing is left on disk by a run that is killed; where
// there is no such file, one in the temporary folder, removed again.
class ScratchFile {
  public:
    ScratchFile() {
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
            ((error ? std::filesystem::path("/tmp") : folder) / "tarvesko-workbook-XXXXXX")
                .string();
        fd_ = ::mkstemp(pattern.data());
        if (fd_ < 0) return;
        path_ = pattern;
        named_ = true;
    }
    ~ScratchFile() {
        if (named_) ::unlink(path_.c_str());
        if (fd_ >= 0) ::close(fd_);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    bool valid() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    std::optional<std::string> contents() const {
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

  private:
    int fd_ = -1;
    std::string path_;
    bool named_ = false;
};

// The most characters a cell holds; counted as Excel counts them, in UTF-16 units.
constexpr std::size_t kCellTextLimit = 32767;

// The number as the report prints it (15 significant digits), so that a cell holds what the
// report says: 0.05217, not the 0.05217000000000001 the arithmetic left.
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

class SheetWriter {
  public:
    explicit SheetWriter(lxw_worksheet* sheet) : sheet_(sheet) {}

    // A text in a cell; one too long for a cell goes on in the cells to its right.
    void text(lxw_row_t row, lxw_col_t column, std::string_view text,
              lxw_format* format = nullptr) {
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
    void number(lxw_row_t row, lxw_col_t column, double value, lxw_format* format = nullptr) {
        check(worksheet_write_number(sheet_, row, column, value, format));
    }
    void dateTime(lxw_row_t row, lxw_col_t column, const LocalTime& t, lxw_format* format) {
        lxw_datetime value = {t.year, t.month, t.day, t.hour, t.minute, double(t.second)};
        check(worksheet_write_datetime(sheet_, row, column, &value, format));
    }
    void width(lxw_col_t first, lxw_col_t last, double characters) {
        check(worksheet_set_column(sheet_, first, last, characters, nullptr));
    }
    // A4, one page wide and as many long as it takes, the row of titles on every page.
    void pageSetup(lxw_row_t titleRow) {
        worksheet_set_paper(sheet_, 9);
        worksheet_fit_to_pages(sheet_, 1, 0);
        check(worksheet_repeat_rows(sheet_, titleRow, titleRow));
    }
    bool ok() const { return ok_; }

  private:
    void check(lxw_error error) {
        if (error != LXW_NO_ERROR) ok_ = false;
    }

    lxw_worksheet* sheet_;
    bool ok_ = true;
};

bool writeInputSheet(lxw_workbook* book, const ReportData& data, lxw_format* bold) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, std::string(kInputSheetName).c_str());
    if (!sheet) return false;
    SheetWriter out(sheet);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy hh:mm:ss");
    format_set_align(date, LXW_ALIGN_LEFT);
    // Numbers to the left, as the texts beside them: "470" and "470.00" read as two cells.
    lxw_format* number = workbook_add_format(book);
    format_set_align(number, LXW_ALIGN_LEFT);
    out.width(0, 0, 46);
    out.width(1, 2, 20);

    out.text(0, 0, "Номер источника");
    out.text(0, 1, data.input.sourceNumber);
    out.text(1, 0, "Марка краски");
    out.text(1, 1, data.input.brand);
    out.text(2, 0, "Вид материала");
    out.text(2, 1, kindName(data.material.kind));
    out.text(3, 0, "Способ окраски");
    out.text(3, 1, data.input.method);
    out.text(4, 0, "Дата расчета");
    out.dateTime(4, 1, localTimeOf(data.calculatedAt), date);

    constexpr lxw_row_t kTitles = 6;
    out.text(kTitles, 0, "Исходные данные", bold);
    out.text(kTitles, 1, "Принято в расчете", bold);
    out.text(kTitles, 2, "Введено", bold);
    struct Input {
        std::string_view label;
        std::string CalculationInput::*field;
    };
    static constexpr std::array<Input, 6> kInputs = {{
        {"Масса израсходованной за год краски, кг", &CalculationInput::annualMass},
        {"Время непрерывной окраски в день, час.", &CalculationInput::paintingHours},
        {"Время непрерывной окраски в день, мин.", &CalculationInput::paintingMinutes},
        {"Время сушки по ТУ, час.", &CalculationInput::dryingHours},
        {"Время сушки по ТУ, мин.", &CalculationInput::dryingMinutes},
        {"Количество рабочих дней в году", &CalculationInput::workingDays},
    }};
    lxw_row_t row = kTitles + 1;
    for (const Input& input : kInputs) {
        out.text(row, 0, input.label);
        out.number(row, 1, numberOf(data.input.*input.field, data.decimalSeparator), number);
        // Last in its line: a typed text too long for a cell goes on to the right.
        out.text(row, 2, data.typed.*input.field);
        ++row;
    }
    const auto yesNo = [](bool set) { return set ? "да" : "нет"; };
    out.text(row, 0, "Разделить выброс от операций покраски и сушки");
    out.text(row, 1, yesNo(data.input.splitPaintingAndDrying));
    out.text(row, 2, yesNo(data.typed.splitPaintingAndDrying));
    out.pageSetup(kTitles);
    return out.ok();
}

bool writeSummarySheet(lxw_workbook* book, const ReportData& data, lxw_format* bold) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, std::string(kSummaryHeading).c_str());
    if (!sheet) return false;
    SheetWriter out(sheet);
    out.width(0, 0, 10);
    out.width(1, 1, 40);
    out.width(2, 3, 22);
    for (std::size_t column = 0; column < kSummaryColumns.size(); ++column)
        out.text(0, lxw_col_t(column), kSummaryColumns[column], bold);
    lxw_row_t line = 1;
    for (const SummaryRow& row : summaryRows(data.result)) {
        out.text(line, 0, code(row.substance));
        out.text(line, 1, tableName(row.substance));
        out.number(line, 2, asPrinted(row.maxOneTime));
        out.number(line, 3, asPrinted(row.gross));
        ++line;
    }
    out.pageSetup(0);
    return out.ok();
}

}  // namespace

std::optional<std::string> workbook(const ReportData& data) {
    ScratchFile file;
    if (!file.valid()) return std::nullopt;
    lxw_workbook* book = workbook_new(file.path().c_str());
    if (!book) return std::nullopt;
    std::string title = documentTitle(data);
    lxw_doc_properties properties = {};
    properties.title = title.data();
    properties.created = std::chrono::system_clock::to_time_t(data.calculatedAt);
    bool ok = workbook_set_properties(book, &properties) == LXW_NO_ERROR;
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    format_set_text_wrap(bold);
    ok = writeInputSheet(book, data, bold) && ok;
    ok = writeSummarySheet(book, data, bold) && ok;
    // Closing writes the file, and frees the workbook whatever happens.
    ok = workbook_close(book) == LXW_NO_ERROR && ok;
    if (!ok) return std::nullopt;
    return file.contents();
}

bool writeWorkbook(const std::string& path, const ReportData& data) {
    const std::optional<std::string> bytes = workbook(data);
    return bytes && replaceFileContents(path, *bytes);
}

}  // namespace tarvesko::exports
