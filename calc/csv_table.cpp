// SPDX-License-Identifier: MIT
#include "calc/csv_table.h"

#include "calc/material_file.h"

namespace tarvesko {
namespace {

// Turns CSV text into records against a fixed list of columns, and holds the helpers that guard
// texts against being taken for formulas. readCsvTable cuts the text into lines and treats the
// first line that is not blank as the header, from which separatorOf settles the separator for the
// rest of the table. Each later line is split by splitLine and then becomes a record with either
// its fields or a fault, or is dropped when empty. A bad header ends the reading, while a bad line
// spoils only its own record.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// RFC 4180 fields of one line: `separator` separates, double quotes wrap, "" inside quotes is a
// quote. A quote opens a quoted field only where the field has nothing but blanks before it;
// elsewhere it is an ordinary character. False for a quote left open.
bool splitLine(std::string_view line, char separator, std::vector<std::string>& fields) {
    // Starts with one empty field, so an empty line still yields one field, and whatever an
    // earlier line left in the vector is gone.
    fields.assign(1, "");
    const char stops[] = {separator, '"', '\0'};
    bool quoted = false;
    std::size_t i = 0;
    while (i < line.size()) {
        if (quoted) {
            const std::size_t quote = line.find('"', i);
            if (quote == std::string_view::npos) {
                fields.back().append(line.substr(i));
                return false;
            }
            fields.back().append(line.substr(i, quote - i));
            // A doubled quote stays inside the quoted field as one quote: "a""b" gives a"b. Any
            // other quote closes it, and text after it up to the separator is appended to the same
            // field.
            if (quote + 1 < line.size() && line[quote + 1] == '"') {
                fields.back() += '"';
                i = quote + 2;
            } else {
                quoted = false;
                i = quote + 1;
            }
            continue;
        }
        const std::size_t stop = line.find_first_of(std::string_view(stops, 2), i);
        fields.back().append(line.substr(i, stop == std::string_view::npos ? stop : stop - i));
        if (stop == std::string_view::npos) break;
        if (line[stop] == separator) {
            fields.emplace_back();
        } else if (trimmedField(fields.back()).empty()) {
            // The blanks before the opening quote are dropped here, while blanks inside the quotes
            // are kept.
            quoted = true;
            fields.back().clear();
        } else {
            fields.back() += '"';
        }
        i = stop + 1;
    }
    // Still true when the opening quote is the last character of the line, since the loop then
    // ends before looking for its partner.
    return !quoted;
}

bool allEmpty(const std::vector<std::string>& fields) {
    for (const std::string& f : fields)
        if (!trimmedField(f).empty()) return false;
    return true;
}

char separatorOf(std::string_view header, std::size_t columns, FieldSeparators separators) {
    if (separators == FieldSeparators::CommaOnly) return ',';
    std::vector<std::string> fields;
    // The comma is tried first and wins if both fit. With two columns, "brand;kind" is one field
    // by commas and two by semicolons, so the semicolon is taken. When neither fits, the comma is
    // returned and the header check reports the fault.
    for (char separator : {',', ';'})
        if (splitLine(header, separator, fields) && fields.size() == columns) return separator;
    return ',';
}

// Why the header line is not the expected one; empty when it is.
std::string headerFault(std::string_view line, char separator,
                        const std::vector<std::string_view>& columns) {
    std::vector<std::string> fields;
    // A header with an open quote is treated as having no fields, so the message is the one that
    // spells out the whole expected header.
    if (!splitLine(line, separator, fields)) fields.clear();
    return headerFieldsFault(fields, columns);
}

}  // namespace

std::string headerFieldsFault(const std::vector<std::string>& fields,
                              const std::vector<std::string_view>& columns) {
    if (fields.size() != columns.size()) {
        std::string names;
        for (std::string_view column : columns)
            names += (names.empty() ? "" : ",") + std::string(column);
        return "первая строка должна быть заголовком: " + names;
    }
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (trimmedField(fields[i]) != columns[i])
            return "заголовок: поле " + std::to_string(i + 1) + " должно называться " +
                   quotedText(columns[i]) + ", а не " + quotedText(trimmedField(fields[i]));
    return {};
}

namespace {

// Signed digits with at most one decimal point or comma and an exponent: what a spreadsheet
// reads as a number rather than a formula.
bool isPlainNumber(std::string_view text) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        mantissa += digits();
    }
    // At least one digit is needed on either side of the decimal mark: "-0,5" and "+.5" are
    // numbers, "-" and "+." are not.
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    // Anything left over makes it no number: "-1+2" stops at the second sign and so gets guarded.
    return i == text.size();
}

// Leading apostrophes are looked through, so a text that already looks guarded is guarded again:
// "'=A1" is written as "''=A1" and reads back as "'=A1".
bool needsFormulaGuard(std::string_view field) {
    while (!field.empty() && field.front() == '\'') field.remove_prefix(1);
    if (field.empty()) return false;
    const char first = field.front();
    const bool formula = first == '=' || first == '+' || first == '-' || first == '@' ||
                         first == '\t' || first == '\r';
    return formula && !isPlainNumber(field);
}

}  // namespace

// Tabs are ordinary in a field, and a line's end never reaches one; any other control
// character is a damaged file or a text made to hide something.
std::string controlFault(const std::vector<std::string>& fields,
                         const std::vector<std::string_view>& columns) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < fields.size() && i < columns.size(); ++i)
        for (char c : fields[i]) {
            // Without the unsigned cast, the bytes of Cyrillic letters could be negative where
            // char is signed, and would pass for control characters.
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 || c == '\t' || c == '\r') continue;
            return "поле " + std::string(columns[i]) + ": управляющий символ с кодом 0x" +
                   kHex[byte >> 4] + kHex[byte & 0xF] + (byte == 0 ? " (NUL)" : "") +
                   ", в таблице таких быть не может";
        }
    return {};
}

std::string formulaGuarded(std::string_view field) {
    if (!needsFormulaGuard(field)) return std::string(field);
    return "'" + std::string(field);
}

std::string_view formulaUnguarded(std::string_view field) {
    // The apostrophe goes only if formulaGuarded would have put it there: "'=A1" loses it, "'abc"
    // and "'-5" keep theirs.
    if (field.empty() || field.front() != '\'' || !needsFormulaGuard(field.substr(1))) return field;
    return field.substr(1);
}

// The result points into the caller's text and must not outlive it.
std::string_view trimmedField(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string quotedText(std::string_view text) { return "«" + std::string(text) + "»"; }

CsvTable readCsvTable(std::string_view text, const std::vector<std::string_view>& columns,
                      FieldSeparators separators) {
    CsvTable table;
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    std::vector<std::string> fields;
    int lineNumber = 0;
    while (!text.empty()) {
        // Lines are cut before quotes are looked at, so a quoted field cannot run over a line
        // break.
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before any line is skipped, so the numbers in records match the file even after
        // blank lines.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const bool utf8 = isUtf8(line);
        if (!table.headerSeen) {
            // A first line that is not UTF-8 is not skipped as blank; it is taken as the header
            // and gets the fault.
            if (utf8 && trimmedField(line).empty()) continue;
            table.headerSeen = true;
            table.headerLine = lineNumber;
            table.separator = separatorOf(line, columns.size(), separators);
            table.headerFault =
                utf8 ? headerFault(line, table.separator, columns) : "строка не в кодировке UTF-8";
            if (!table.headerFault.empty()) return table;
            continue;
        }
        CsvRecord record;
        record.line = lineNumber;
        if (!utf8) {
            record.fault = "строка не в кодировке UTF-8";
        } else if (!splitLine(line, table.separator, fields)) {
            record.fault = "кавычка не закрыта";
        } else if (allEmpty(fields)) {
            continue;
        } else if (fields.size() != columns.size()) {
            // The separator is named because a line typed with the other one usually shows up as a
            // wrong field count.
            record.fault = "ожидалось полей: " + std::to_string(columns.size()) +
                           ", найдено: " + std::to_string(fields.size()) + " (разделитель полей " +
                           quotedText(std::string(1, table.separator)) + ")";
        } else if (std::string control = controlFault(fields, columns); !control.empty()) {
            record.fault = std::move(control);
        } else {
            // Unguarding comes after splitting, as the apostrophe is part of the field's text
            // inside any quotes. The view points into the field itself, so only its length is
            // compared before the first character is erased.
            for (std::string& field : fields)
                if (const std::string_view plain = formulaUnguarded(field);
                    plain.size() != field.size())
                    field.erase(0, 1);
            record.fields = std::move(fields);
            fields.clear();
        }
        table.records.push_back(std::move(record));
    }
    return table;
}

}  // namespace tarvesko
