// SPDX-License-Identifier: MIT
#pragma once

// The tables the program reads from CSV files — the materials files and the uses of a project
// — in the forms a person or an office suite writes them: UTF-8 text, a byte-order mark or none,
// lines ending in LF or CR LF, blank lines anywhere, fields in double quotes (a separator or ""
// inside them), and, where allowed, semicolons instead of commas, which a Russian office suite
// writes because its decimal separator is the comma. The first line that is not blank is the
// header and must name the expected columns in their order.

#include <string>
#include <string_view>
#include <vector>

namespace tarvesko {

enum class FieldSeparators {
    CommaOnly,
    // The header tells which: the one by which it has the expected number of fields.
    CommaOrSemicolon,
};

// One line after the header, in the file's order: its fields (exactly as many as the header's,
// as typed, blanks kept, the apostrophe of formulaGuarded dropped), or, when it cannot be cut
// into those or a field holds a control character other than a tab (NUL, an escape), its
// fault. Lines that are blank
// or hold empty fields only are left out.
struct CsvRecord {
    int line = 0;  // of the file, 1 being its first
    std::vector<std::string> fields;
    std::string fault;  // Russian; empty for a line read
    // Of a workbook's row: the fields whose cells held numbers, written as text by the reader
    // (calc/sheet_table.h); none for a CSV, whose fields are all text.
    std::vector<std::size_t> numberCells = {};
};

struct CsvTable {
    // False when the text has no line but blank ones; no record then and no fault.
    bool headerSeen = false;
    // Set when the header is not the expected one (or not UTF-8): nothing after it is read.
    std::string headerFault = {};
    int headerLine = 0;
    char separator = ',';
    std::vector<CsvRecord> records = {};
};

CsvTable readCsvTable(std::string_view text, const std::vector<std::string_view>& columns,
                      FieldSeparators separators);

// A spreadsheet takes a field that begins with "=", "+", "-", "@", a tab or a carriage return
// for a formula, and runs it when the file is opened: a source number "=HYPERLINK(...)" would.
// The CSV files the program writes therefore put an apostrophe before such a field, which a
// spreadsheet reads as "this is text" and does not show; a number ("-0.5", "+1e3") stays as it
// is. A field that begins with an apostrophe before such a text gets one more, so that reading
// drops exactly what writing added. readCsvTable drops it, and every file the program writes
// reads back to the same texts.
std::string formulaGuarded(std::string_view field);
std::string_view formulaUnguarded(std::string_view field);

// Why a header's fields are not `columns` in their order ("первая строка должна быть
// заголовком: ..." or the first field misnamed); empty when they are.
std::string headerFieldsFault(const std::vector<std::string>& fields,
                              const std::vector<std::string_view>& columns);

// Why a field holds a control character other than a tab; empty when none does.
std::string controlFault(const std::vector<std::string>& fields,
                         const std::vector<std::string_view>& columns);

// `text` without the blanks and tabs around it.
std::string_view trimmedField(std::string_view text);

// "«text»": how the messages quote what was typed.
std::string quotedText(std::string_view text);

}  // namespace tarvesko
