// SPDX-License-Identifier: MIT
// An .ods: content.xml holds every sheet (table:table) in order; the one chosen is read, the
// others only named. Repeated cells and rows (number-columns-repeated, number-rows-repeated)
// are taken as often as they say, blank ones only counted, under the caps of SheetBuilder.
#include <charconv>
#include <cmath>

#include "calc/numbers.h"
#include "calc/workbook_parts.h"
#include "calc/workbook_zip.h"

namespace tarvesko::workbook {
namespace {

// Turns the bytes of an .ods book into the names of its sheets and the rows of one of them, in a
// single forward pass over content.xml. readOds walks the tables and hands the chosen one to
// readRows, which feeds a SheetBuilder with the cells that readCell and cellText interpret. All of
// them move the same XmlPart, so each must leave it where its caller expects: cellText at the
// cell's end, readRows at the table's end. A failure comes back as false with a text in problem or
// in the builder, and readOds makes the message from it.
constexpr const char* kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr const char* kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr const char* kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";

// A repeat count that is missing, malformed, zero, negative or too big for long long counts as 1:
// "3" gives 3, "3x" gives 1.
long long repeatOf(const std::string& text) {
    if (text.empty()) return 1;
    long long count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size() && count > 0 ? count : 1;
}

// The paragraphs of the cell the part is at, as a person reads them; its notes left out. The
// part is left at the cell's end.
std::string cellText(XmlPart& part, const char* cell) {
    std::string text;
    // paragraphs counts those begun, so that a line feed goes before each but the first;
    // inParagraph is above 0 only inside one, which keeps the whitespace between elements out of
    // the text.
    int paragraphs = 0, inParagraph = 0;
    bool more = part.next();
    while (more && !part.isEnd(cell)) {
        if (part.isStart("annotation")) {
            // skip() takes the place of next() here, hence the continue: another step would lose
            // the item after the note.
            more = part.skip();
            continue;
        }
        if (part.isStart("p") || part.isStart("h")) {
            if (paragraphs++ > 0) text += '\n';
            // An empty paragraph still adds its line feed but is not entered, as no end tag would
            // follow to lower the counter.
            if (!part.isEmpty()) ++inParagraph;
        } else if (part.isEnd("p") || part.isEnd("h")) {
            --inParagraph;
        } else if (inParagraph > 0) {
            if (part.isStart("s")) {
                // The file sets this count, so it is capped: 5000 asked for gives 1000 spaces.
                const long long count =
                    std::min<long long>(repeatOf(part.attribute("c", kText)), 1000);
                text.append(static_cast<std::size_t>(count), ' ');
            } else if (part.isStart("tab")) {
                text += '\t';
            } else if (part.isStart("line-break")) {
                text += '\n';
            } else if (part.isText()) {
                text += part.text();
            }
        }
        more = part.next();
    }
    return text;
}

// The cell the part is at, its value by its type; false for a value that is not one.
bool readCell(XmlPart& part, const char* name, SheetCell& cell, std::string& problem) {
    const std::string type = part.attribute("value-type", kOffice);
    const std::string value = part.attribute("value", kOffice);
    std::string shown;
    // An empty element has no end tag, and cellText would run on into the following cells looking
    // for one.
    if (!part.isEmpty()) shown = cellText(part, name);
    if (type == "float" || type == "currency" || type == "percentage") {
        std::optional<std::string> number = numberText(value);
        // The stored value is a fraction: 0.25 becomes "25%". formatNumber's 15 digits also remove
        // the noise of the multiplication, so 0.07 gives "7%" and not 7.000000000000001.
        if (number && type == "percentage") {
            double x = 0;
            std::from_chars(value.data(), value.data() + value.size(), x);
            number = formatNumber(x * 100, '.') + "%";
        }
        // One such cell ends the reading of the whole book, since readRows and readOds pass the
        // failure on.
        if (!number) {
            problem = "в ячейке-числе не число: " + value;
            return false;
        }
        cell.text = *number;
        cell.number = true;
    } else if (type == "boolean") {
        cell.text = part.attribute("boolean-value", kOffice) == "true" ? "1" : "0";
    } else if (type == "date") {
        cell.text = part.attribute("date-value", kOffice);
    } else if (type == "time") {
        // A string-value attribute goes before the displayed paragraphs; a string without one, and
        // a cell of no type or an unknown one, takes the displayed text.
        cell.text = part.attribute("time-value", kOffice);
    } else if (const std::string string = part.attribute("string-value", kOffice);
               type == "string" && !string.empty()) {
        cell.text = string;
    } else {
        cell.text = std::move(shown);
    }
    return true;
}

// The rows of the sheet the part is at, to its end.
bool readRows(XmlPart& part, SheetBuilder& rows, std::string& problem) {
    // The end tag must be at this depth to close the sheet, so the end of another table cannot be
    // taken for it.
    const int depth = part.depth();
    long long rowRepeat = 1;
    bool more = part.next();
    while (more && !(part.isEnd("table") && part.depth() == depth)) {
        // Stops soon after the builder reports a problem, without walking the rest of a huge
        // sheet; problem stays empty then and readOds takes the builder's text.
        if (!rows.problem().empty()) return false;
        if (part.isStart("table-row")) {
            rowRepeat = repeatOf(part.attribute("number-rows-repeated", kTable));
            rows.startRow();
            // An empty row has no end tag to close it, so it is closed here; other rows keep
            // rowRepeat until theirs.
            if (part.isEmpty()) rows.endRow(rowRepeat);
        } else if (part.isEnd("table-row")) {
            rows.endRow(rowRepeat);
        } else if (part.isStart("table-cell") || part.isStart("covered-table-cell")) {
            // The name is passed on because cellText stops only at an end tag of the same name.
            const char* name = part.isStart("table-cell") ? "table-cell" : "covered-table-cell";
            const long long repeat = repeatOf(part.attribute("number-columns-repeated", kTable));
            SheetCell cell;
            if (!readCell(part, name, cell, problem)) return false;
            rows.cell(std::move(cell), -1, repeat);
        } else if (part.isStart("table") || part.isStart("annotation") || part.isStart("shapes")) {
            // A sheet within a cell, a note, drawings: nothing of the table's own cells.
            more = part.skip();
            continue;
        }
        more = part.next();
    }
    // The loop also ends when next() gives nothing more, so a broken or oversized part has to be
    // told from a finished sheet here.
    if (part.failed() || part.tooLarge()) {
        problem = part.tooLarge() ? "лист больше " + std::to_string(kMaxPartBytes >> 20) + " МБ"
                                  : "разметка листа испорчена";
        return false;
    }
    // The check in the loop comes before each step, so a problem raised by the last one is caught
    // only here.
    return rows.problem().empty();
}

}  // namespace

std::optional<Workbook> readOds(std::string_view bytes, const std::string& path,
                                const std::string& sheet, std::string& message) {
    const ZipBook book(bytes);
    XmlPart part(book, "content.xml");
    if (!part.reader()) {
        message = "не удалось прочитать книгу " + path + ": нет content.xml (файл поврежден)";
        return std::nullopt;
    }
    Workbook workbook;
    SheetBuilder rows;
    std::string problem;
    bool chosen = false;
    bool more = part.next();
    while (more) {
        if (part.isStart("table") && !part.attribute("name", kTable).empty()) {
            const std::string name = part.attribute("name", kTable);
            workbook.sheets.push_back(name);
            // An empty sheet name takes the first named table. Once one is chosen, a later table
            // of the same name is only listed. An empty table must not reach readRows, which would
            // look for its end tag in the sheets after it.
            if (!chosen && (sheet.empty() || sheet == name) && !part.isEmpty()) {
                chosen = true;
                workbook.sheet = name;
                if (!readRows(part, rows, problem)) {
                    message = "не удалось прочитать лист " + quotedText(name) + " книги " + path +
                              ": " + (problem.empty() ? rows.problem() : problem);
                    return std::nullopt;
                }
            } else {
                // A matching table without content still counts as chosen and gives a workbook
                // with no rows from it.
                if (!chosen && (sheet.empty() || sheet == name)) {
                    chosen = true;
                    workbook.sheet = name;
                }
                more = part.skip();
                continue;
            }
        }
        more = part.next();
    }
    // The walk goes on past the chosen sheet to collect the other names, so damage further on
    // fails the book even when its rows were already read.
    if (part.failed() || part.tooLarge()) {
        message = "не удалось прочитать книгу " + path + ": разметка content.xml испорчена";
        return std::nullopt;
    }
    if (!chosen && !chosenSheet(workbook.sheets, sheet, path, message)) return std::nullopt;
    workbook.rows = rows.take();
    return workbook;
}

}  // namespace tarvesko::workbook
