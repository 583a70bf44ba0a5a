// SPDX-License-Identifier: MIT
// An .xlsx: xl/workbook.xml names the sheets, its relations give each sheet's part, the shared
// strings are read once, then the one sheet's cells row by row.
#include <charconv>
#include <map>

#include "calc/numbers.h"
#include "calc/workbook_parts.h"
#include "calc/workbook_zip.h"

namespace tarvesko::workbook {
namespace {

// Reads one sheet of an Office Open XML workbook. readXlsx collects sheet names with their
// relation ids, resolves the ids to archive parts, chooses the sheet, and loads shared strings and
// percent styles before the cells, because cells refer to both by index. The cells go into a
// SheetBuilder, whose own problem is checked beside the one reported here. The functions step
// through a part with next(), so a helper that consumes an element must stop at its end tag for
// the caller's loop to go on correctly. zipWorkbookKind tells the archive formats apart.
constexpr const char* kRelationNamespaces[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "http://purl.oclc.org/ooxml/officeDocument/relationships"};

struct SheetEntry {
    std::string name, relation;
};

// The part a relation's target names, from the folder xl/.
std::string partOf(const std::string& target) {
    // A target with a leading slash counts from the archive's root: "/xl/worksheets/sheet1.xml"
    // only loses the slash, while "worksheets/sheet1.xml" gets "xl/" in front.
    if (!target.empty() && target.front() == '/') return target.substr(1);
    return "xl/" + target;
}

std::string damaged(const std::string& path, const std::string& what) {
    return "не удалось прочитать книгу " + path + ": " + what + " (файл поврежден)";
}

bool readSheets(const ZipBook& book, std::vector<SheetEntry>& sheets) {
    XmlPart part(book, "xl/workbook.xml");
    while (part.next())
        if (part.isStart("sheet")) {
            SheetEntry entry{part.attribute("name"), {}};
            // The relation id is an attribute in the relationships namespace, which differs
            // between the transitional and the strict form of the format; the first one that gives
            // a value is kept.
            for (const char* ns : kRelationNamespaces)
                if (entry.relation.empty()) entry.relation = part.attribute("id", ns);
            sheets.push_back(std::move(entry));
        }
    // next() returning false does not tell the end of the part from an error, so both a missing
    // part and broken markup are asked about here.
    return part.reader() && !part.failed();
}

// The relations of the workbook: by id, their targets as parts; the shared strings' part.
bool readRelations(const ZipBook& book, std::map<std::string, std::string>& targets,
                   std::string& sharedStrings, std::string& styles) {
    XmlPart part(book, "xl/_rels/workbook.xml.rels");
    while (part.next())
        if (part.isStart("Relationship")) {
            const std::string target = partOf(part.attribute("Target"));
            targets[part.attribute("Id")] = target;
            const std::string type = part.attribute("Type");
            // Only the end of the type is compared, so the transitional and strict addresses both
            // match. "/sharedStrings" is 14 characters and "/styles" is 7; the size test keeps the
            // subtraction from wrapping.
            if (type.size() >= 14 && type.substr(type.size() - 14) == "/sharedStrings")
                sharedStrings = target;
            if (type.size() >= 7 && type.substr(type.size() - 7) == "/styles") styles = target;
        }
    return part.reader() && !part.failed();
}

// The text of a string item (<si>, <is>) the part is at: its <t> runs, phonetic guides left
// out. The part is left at the item's end.
std::string stringItem(XmlPart& part, const char* item) {
    std::string text;
    // An empty element brings no end tag to stop at; reading on would swallow the items after it.
    if (part.isEmpty()) return text;
    // Text counts only inside a <t> and outside a guide, which also drops white space between
    // tags. A run "ab" followed by a guide <rPh><t>x</t></rPh> gives "ab".
    int inText = 0, inGuide = 0;
    while (part.next()) {
        if (part.isEnd(item)) break;
        if (part.isStart("rPh") && !part.isEmpty())
            ++inGuide;
        else if (part.isEnd("rPh"))
            --inGuide;
        else if (part.isStart("t") && !part.isEmpty())
            ++inText;
        else if (part.isEnd("t"))
            --inText;
        else if (inText > 0 && inGuide == 0 && part.isText())
            text += part.text();
    }
    return text;
}

// Which cell styles (by their index in cellXfs) show a number as a percent: the built-in
// formats 9 and 10 ("0%", "0.00%") and any of the book's own with a "%" outside quotes.
bool readPercentStyles(const ZipBook& book, const std::string& name,
                       std::vector<bool>& percentStyles) {
    // A book without styles is valid: the list stays empty and no cell is taken for a percent.
    if (name.empty() || !book.has(name)) return true;
    XmlPart part(book, name);
    // Keyed by the id as written. The book's own formats are added to these, and one that reuses
    // an id replaces the entry.
    std::map<std::string, bool> percentFormats = {{"9", true}, {"10", true}};
    bool inCellStyles = false;
    while (part.next()) {
        if (part.isStart("numFmt")) {
            const std::string code = part.attribute("formatCode");
            bool quoted = false, percent = false;
            // A percent sign counts only where it works as a format: 0.0% sets the flag, while
            // 0"%" and 0\% show the sign as plain text and do not.
            for (std::size_t i = 0; i < code.size(); ++i) {
                if (code[i] == '"')
                    quoted = !quoted;
                else if (code[i] == '\\')
                    ++i;
                else if (code[i] == '%' && !quoted)
                    percent = true;
            }
            percentFormats[part.attribute("numFmtId")] = percent;
        } else if (part.isStart("cellXfs") && !part.isEmpty()) {
            // <xf> elements also stand in cellStyleXfs. Counting those would shift the positions
            // that the cells' style attribute refers to.
            inCellStyles = true;
        } else if (part.isEnd("cellXfs")) {
            inCellStyles = false;
        } else if (inCellStyles && part.isStart("xf")) {
            // The standard puts the number formats before cellXfs, so the map is filled by now. An
            // unknown id is simply no percent, but still takes its place in the list.
            const auto format = percentFormats.find(part.attribute("numFmtId"));
            percentStyles.push_back(format != percentFormats.end() && format->second);
            if (percentStyles.size() > 65536) return false;
        }
    }
    return part.reader() && !part.failed();
}

bool readSharedStrings(const ZipBook& book, const std::string& name,
                       std::vector<std::string>& strings) {
    if (name.empty() || !book.has(name)) return true;
    XmlPart part(book, name);
    while (part.next()) {
        // A string's position is the index cells use, so empty items are stored too.
        if (part.isStart("si")) strings.push_back(stringItem(part, "si"));
        if (strings.size() > static_cast<std::size_t>(kMaxCells)) return false;
    }
    return part.reader() && !part.failed();
}

// "BC12" -> column 54 (from 0), row 12; nothing for another text.
bool cellPlace(std::string_view reference, long long& column, long long& row) {
    std::size_t i = 0;
    column = 0;
    // Letters are digits in base 26 with A as 1: BC is 2 * 26 + 3 = 55, and the decrement below
    // makes it 54. At most four letters are taken, so the sum stays small; a fifth is left to the
    // number parser, which fails on it.
    while (i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && i < 4)
        column = column * 26 + (reference[i++] - 'A' + 1);
    if (i == 0 || column > kMaxColumns + 1) return false;
    --column;
    const auto [end, error] =
        std::from_chars(reference.data() + i, reference.data() + reference.size(), row);
    // The digits must reach the end of the text. A minus sign is accepted by from_chars, so the
    // row's sign is tested as well.
    return error == std::errc() && end == reference.data() + reference.size() && row > 0;
}

// Gives 0 for a missing or malformed number, which cannot be mistaken for a row since those start
// at 1.
long long rowNumber(const std::string& text) {
    long long row = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), row);
    return error == std::errc() && end == text.data() + text.size() && row > 0 ? row : 0;
}

// What one <c> element holds, gathered before it is interpreted: its type decides whether the
// value or the inline text counts, and whether the value is an index, a flag or a number.
struct CellRead {
    std::string type, value, inlineText;
    bool hasInline = false, percent = false;
};

// The cell's text as the sheet keeps it, or a problem.
bool cellOf(const CellRead& read, const std::vector<std::string>& strings, SheetCell& cell,
            std::string& problem) {
    if (read.type == "s") {
        std::size_t index = 0;
        const auto [end, error] =
            std::from_chars(read.value.data(), read.value.data() + read.value.size(), index);
        // The whole value must be an index of a string that exists: with 7 strings, "6" is the
        // last one accepted.
        if (error != std::errc() || end != read.value.data() + read.value.size() ||
            index >= strings.size()) {
            problem = "ссылка на общую строку " + read.value + ", которой нет";
            return false;
        }
        cell.text = strings[index];
    } else if (read.type == "inlineStr") {
        cell.text = read.hasInline ? read.inlineText : read.value;
    } else if (read.type == "b") {
        cell.text = read.value == "1" || read.value == "true" ? "1" : "0";
        // A logical cell without a value is empty, not false.
        if (read.value.empty()) cell.text.clear();
    } else if (read.type == "str" || read.type == "e" || read.type == "d") {
        cell.text = read.value;
    } else if (!read.value.empty()) {
        // A cell with no type, or one not named above, is a number. One without a value never gets
        // here and stays an empty text cell, as styled blanks do.
        const std::optional<std::string> number = numberText(read.value);
        if (!number) {
            problem = "в ячейке-числе не число: " + read.value;
            return false;
        }
        cell.text = *number;
        cell.number = true;
        if (read.percent) {
            // As an .ods keeps it: the percent the cell shows.
            double x = 0;
            // Worked out from the value as the file has it: 0.125 in a percent style becomes 12.5
            // with a percent sign. The cell still counts as a number.
            std::from_chars(read.value.data(), read.value.data() + read.value.size(), x);
            cell.text = formatNumber(x * 100, '.') + "%";
        }
    }
    return true;
}

bool readCells(const ZipBook& book, const std::string& name,
               const std::vector<std::string>& strings, const std::vector<bool>& percentStyles,
               SheetBuilder& rows, std::string& problem) {
    XmlPart part(book, name);
    if (!part.reader()) {
        problem = "нет листа " + name;
        return false;
    }
    bool inRow = false;
    // Stops at the first problem of either kind. One in the builder is not copied to `problem`;
    // readXlsx asks the builder for it.
    while (part.next() && rows.problem().empty() && problem.empty()) {
        if (part.isStart("row")) {
            rows.startRow(rowNumber(part.attribute("r")));
            inRow = true;
            // A self-closed row has no end tag, so it must be closed at once.
            if (part.isEmpty()) {
                rows.endRow();
                inRow = false;
            }
        } else if (part.isEnd("row")) {
            rows.endRow();
            inRow = false;
        } else if (inRow && part.isStart("c")) {
            // Minus one is passed on to the builder for a cell without an address.
            long long column = -1, row = 0;
            const std::string reference = part.attribute("r");
            if (!reference.empty() && !cellPlace(reference, column, row)) {
                problem = "ячейка с адресом " + reference + ", какого не бывает";
                return false;
            }
            CellRead read;
            read.type = part.attribute("t");
            // A style that is absent, malformed or out of range only means no percent; it does not
            // refuse the sheet.
            if (const std::string style = part.attribute("s"); !style.empty()) {
                std::size_t index = 0;
                const auto [end, error] =
                    std::from_chars(style.data(), style.data() + style.size(), index);
                read.percent = error == std::errc() && end == style.data() + style.size() &&
                               index < percentStyles.size() && percentStyles[index];
            }
            if (!part.isEmpty()) {
                // Set only between <v> and its end tag, so a formula's text in the same cell is
                // passed over. Text is appended because it may come in several pieces.
                std::string* into = nullptr;
                while (part.next() && !part.isEnd("c")) {
                    if (part.isStart("v") && !part.isEmpty())
                        into = &read.value;
                    else if (part.isEnd("v"))
                        into = nullptr;
                    else if (part.isStart("is")) {
                        read.hasInline = true;
                        // Reads up to and including the end tag of <is>, so the loop goes on
                        // inside the same cell.
                        read.inlineText = stringItem(part, "is");
                    } else if (into && part.isText())
                        *into += part.text();
                }
            }
            SheetCell cell;
            if (!cellOf(read, strings, cell, problem)) return false;
            rows.cell(std::move(cell), column);
        }
    }
    // Broken markup also ends the loop above, so without this check a sheet cut short would pass
    // as a whole one.
    if (part.failed() || part.tooLarge()) {
        problem = part.tooLarge() ? "лист больше " + std::to_string(kMaxPartBytes >> 20) + " МБ"
                                  : "разметка листа испорчена";
        return false;
    }
    return problem.empty();
}

}  // namespace

std::optional<Workbook> readXlsx(std::string_view bytes, const std::string& path,
                                 const std::string& sheet, std::string& message) {
    const ZipBook book(bytes);
    std::vector<SheetEntry> sheets;
    std::map<std::string, std::string> targets;
    std::string sharedStrings, styles;
    if (!readSheets(book, sheets) || !readRelations(book, targets, sharedStrings, styles)) {
        message = damaged(path, "не читается список листов");
        return std::nullopt;
    }
    Workbook workbook;
    // Both lists keep the same order, so the one chosen index serves for the name and for the
    // relation.
    for (const SheetEntry& entry : sheets) workbook.sheets.push_back(entry.name);
    const std::optional<std::size_t> chosen = chosenSheet(workbook.sheets, sheet, path, message);
    if (!chosen) return std::nullopt;
    workbook.sheet = workbook.sheets[*chosen];
    const auto target = targets.find(sheets[*chosen].relation);
    std::vector<std::string> strings;
    if (target == targets.end()) {
        message = damaged(path, "не найден лист " + quotedText(workbook.sheet));
        return std::nullopt;
    }
    std::vector<bool> percentStyles;
    if (!readSharedStrings(book, sharedStrings, strings) ||
        !readPercentStyles(book, styles, percentStyles)) {
        message = damaged(path, "не читаются общие строки или стили");
        return std::nullopt;
    }
    SheetBuilder rows;
    std::string problem;
    // Success from readCells alone is not enough, as it also returns true when the builder has
    // stopped it.
    if (!readCells(book, target->second, strings, percentStyles, rows, problem) ||
        !rows.problem().empty()) {
        message = "не удалось прочитать лист " + quotedText(workbook.sheet) + " книги " + path +
                  ": " + (problem.empty() ? rows.problem() : problem);
        return std::nullopt;
    }
    workbook.rows = rows.take();
    return workbook;
}

std::string zipWorkbookKind(std::string_view bytes, std::string& problem) {
    const ZipBook book(bytes);
    if (!book.isOpen()) {
        problem = "архив ZIP поврежден";
        return {};
    }
    // An OpenDocument archive names its type in this entry. The match is exact, so other
    // OpenDocument types are not taken for spreadsheets. An archive of neither kind gives an empty
    // result with `problem` left alone.
    if (const std::optional<std::string> mimetype = book.small("mimetype", 200);
        mimetype && *mimetype == "application/vnd.oasis.opendocument.spreadsheet")
        return "ods";
    if (book.has("xl/workbook.xml")) return "xlsx";
    return {};
}

}  // namespace tarvesko::workbook
