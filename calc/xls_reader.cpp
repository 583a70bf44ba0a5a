// SPDX-License-Identifier: MIT
// An .xls (Excel 97-2003) through FreeXL, in a process of its own, tarvesko-xls-reader
// (app/xls_reader_program.cpp): FreeXL itself writes outside its buffers on some crafted files,
// which no check of ours before it could prevent, so it never runs in this process. Whatever
// that process does (crashes, hangs, writes too much or nonsense) the book is refused, as a
// damaged one always was.
#include <filesystem>
#include <system_error>

#include "calc/helper_process.h"
#include "calc/numbers.h"
#include "calc/workbook_parts.h"
#include "calc/xls_frames.h"

namespace tarvesko {
namespace xls {
namespace {

// Turns the framed output of the helper process into a workbook and takes nothing in it for
// granted. readXlsThrough sends the request head and the book's bytes, hands the output to
// readAnswer, then chooses the sheet again itself and compares. Records walks the output as
// frames: a kind byte, a four-byte little-endian length, the payload. Its payloads are views into
// the caller's bytes, so those must outlive it. readAnswer expects sheet names, then perhaps a
// chosen sheet, then either a failure or the cells in order and an end record.
class Records {
  public:
    explicit Records(std::string_view bytes) : bytes_(bytes) {}

    // The next record; false when the bytes end, or `broken` when one is cut short or too long.
    bool next(char& kind, std::string_view& payload) {
        if (bytes_.empty()) return false;
        if (bytes_.size() < 5) return fail();
        std::uint32_t length = 0;
        // The highest byte goes in first: 02 01 00 00 gives 0x0102, that is 258.
        for (int i = 3; i >= 0; --i)
            length = (length << 8) | static_cast<std::uint8_t>(bytes_[1 + std::size_t(i)]);
        // The header's five bytes are known to be there, so the subtraction cannot wrap below
        // zero.
        if (length > kMaxRecord || length > bytes_.size() - 5) return fail();
        kind = bytes_[0];
        payload = bytes_.substr(5, length);
        bytes_.remove_prefix(5 + length);
        return true;
    }
    bool broken() const { return broken_; }

  private:
    bool fail() {
        broken_ = true;
        return false;
    }
    std::string_view bytes_;
    bool broken_ = false;
};

// Little-endian like the frame length. The caller must have checked that at least four bytes are
// there; bytes after the fourth are ignored.
std::uint32_t get32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[std::size_t(i)]);
    return value;
}

}  // namespace

std::optional<Answer> readAnswer(std::string_view bytes) {
    Records records(bytes);
    Answer answer;
    char kind = 0;
    std::string_view payload;
    bool more = records.next(kind, payload);
    for (; more && kind == kSheetName; more = records.next(kind, payload)) {
        if (payload.size() > kMaxSheetName || answer.sheets.size() >= kMaxSheets)
            return std::nullopt;
        answer.sheets.emplace_back(payload);
    }
    // The names alone are no answer: a failure, or a chosen sheet with its end record, must
    // follow.
    if (!more) return std::nullopt;
    if (kind == kSheet) {
        if (payload.size() != 4) return std::nullopt;
        const std::uint32_t index = get32(payload);
        if (index >= answer.sheets.size()) return std::nullopt;
        answer.sheet = index;
        more = records.next(kind, payload);
        if (!more) return std::nullopt;
    }
    if (kind == kFailure) {
        if (payload.size() != 1) return std::nullopt;
        // With a sheet chosen only SheetDamaged passes; without one, NotABook or NoSuchSheet. A
        // byte that is none of the three matches no comparison below and is refused.
        const auto failure = static_cast<Failure>(payload[0]);
        // A damaged sheet is one chosen; the other two come before any choice.
        if (failure != (answer.sheet ? Failure::SheetDamaged : Failure::NotABook) &&
            !(failure == Failure::NoSuchSheet && !answer.sheet))
            return std::nullopt;
        // Names already received contradict a file that is not a book.
        if (failure == Failure::NotABook && !answer.sheets.empty()) return std::nullopt;
        answer.failure = failure;
    } else {
        if (!answer.sheet) return std::nullopt;
        workbook::SheetBuilder rows;
        // Minus one stands before the first real place, so a cell at row 0, column 0 passes the
        // order check. A lastRow of 0 or more also means that a row is open in the builder.
        long long lastRow = -1, lastColumn = -1;
        for (; more && kind == kCell && rows.problem().empty();
             more = records.next(kind, payload)) {
            // Four bytes of row, two of column, one number flag, then the text; a payload of
            // exactly seven bytes is a cell with empty text.
            if (payload.size() < 7 || (payload[6] != '\0' && payload[6] != '\1'))
                return std::nullopt;
            const long long row = get32(payload);
            const long long column = static_cast<std::uint8_t>(payload[4]) |
                                     (static_cast<std::uint8_t>(payload[5]) << 8);
            // Places must strictly grow: after row 3, column 5 another 3:5, a 3:2 or a 2:9 is
            // refused, while 3:6 and 4:0 pass. The row handling below relies on it, as a row once
            // closed is not opened again.
            if (row < lastRow || (row == lastRow && column <= lastColumn)) return std::nullopt;
            SheetCell cell{std::string(payload.substr(7)), payload[6] == '\1'};
            // A number must already be in the form numberText gives. Text that is no number yields
            // nothing there, which also compares as different.
            if (cell.number && workbook::numberText(cell.text) != cell.text) return std::nullopt;
            if (row != lastRow) {
                if (lastRow >= 0) rows.endRow();
                // Rows are counted from 0 in the records and from 1 in the builder.
                rows.startRow(row + 1);
            }
            rows.cell(std::move(cell), column);
            lastRow = row;
            lastColumn = column;
        }
        if (rows.problem().empty()) {
            if (!more || kind != kEnd || !payload.empty()) return std::nullopt;
            // No later cell closes the last row, so it is closed here; the problem is asked for
            // again afterwards to catch one that closing it brings up.
            if (lastRow >= 0) rows.endRow();
        }
        // Past a cap the rest is not read: the sheet is refused for what it holds already.
        if (!rows.problem().empty()) {
            answer.problem = rows.problem();
            return answer;
        }
        answer.rows = rows.take();
    }
    // Nothing may follow a failure or an end record. A cut-off frame also makes next() return
    // false, hence the second question.
    if (records.next(kind, payload) || records.broken()) return std::nullopt;
    return answer;
}

}  // namespace xls

namespace workbook {
namespace {

namespace fs = std::filesystem;

constexpr const char* kReaderFile = "tarvesko-xls-reader";

std::string notRead(const std::string& path) {
    return "не удалось прочитать книгу " + path +
           " как книгу Excel 97-2003 (.xls): файл поврежден, зашифрован или другого формата";
}

}  // namespace

// /proc/self/exe links to the running executable itself, so the reader is looked for beside the
// real file even when the program was started through a link. The last path returned is not
// checked for existence: a missing program shows when it is run.
std::string xlsReaderProgram() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return kReaderFile;
    const fs::path folder = program.parent_path();
    const fs::path beside = folder / kReaderFile;
    if (fs::exists(beside, error)) return beside.string();
    return (folder / TARVESKO_XLS_READER_FROM_BIN / kReaderFile).lexically_normal().string();
}

std::optional<Workbook> readXlsThrough(const XlsReader& reader, std::string_view bytes,
                                       const std::string& path, const std::string& sheet,
                                       std::string& message) {
    std::string input = xls::requestHead(sheet);
    input += bytes;
    // Only an outcome of Answered has its output parsed; the others, apart from Missing, end in
    // the general message below.
    const HelperOutcome run =
        runHelper(reader.program, reader.arguments, input, xls::kMaxAnswer, reader.timeout);
    if (run.end == HelperEnd::Missing) {
        message = "не удалось прочитать книгу " + path + " (.xls): не найден файл программы " +
                  reader.program + ", который ее читает. Установите программу заново.";
        return std::nullopt;
    }
    const std::optional<xls::Answer> answer =
        run.end == HelperEnd::Answered ? xls::readAnswer(run.output) : std::nullopt;
    if (!answer || answer->failure == xls::Failure::NotABook) {
        message = notRead(path);
        return std::nullopt;
    }
    Workbook workbook;
    workbook.sheets = answer->sheets;
    // chosenSheet writes the message when it finds no sheet, so the return for that case further
    // down adds none. If the reader disagrees, that message is replaced.
    const std::optional<std::size_t> chosen = chosenSheet(workbook.sheets, sheet, path, message);
    // The reader chose as this side would: another choice is a broken answer.
    if (chosen ? answer->sheet != chosen : answer->failure != xls::Failure::NoSuchSheet) {
        message = notRead(path);
        return std::nullopt;
    }
    if (!chosen) return std::nullopt;
    workbook.sheet = workbook.sheets[*chosen];
    if (answer->failure == xls::Failure::SheetDamaged) {
        message = "не удалось прочитать лист " + quotedText(workbook.sheet) + " книги " + path +
                  " (файл поврежден)";
        return std::nullopt;
    }
    // This is a cap that readAnswer ran into; the rows were left empty then, so no part of the
    // sheet is handed on.
    if (!answer->problem.empty()) {
        message = "не удалось прочитать лист " + quotedText(workbook.sheet) + " книги " + path +
                  ": " + answer->problem;
        return std::nullopt;
    }
    workbook.rows = answer->rows;
    return workbook;
}

std::optional<Workbook> readXls(std::string_view bytes, const std::string& path,
                                const std::string& sheet, std::string& message) {
    return readXlsThrough(XlsReader{xlsReaderProgram()}, bytes, path, sheet, message);
}

}  // namespace workbook
}  // namespace tarvesko
