// SPDX-License-Identifier: MIT
// Hand-made workbooks read into the rows an import takes: shared and inline strings, numbers
// without binary noise, truth values, formulas by their kept values, repeated cells and rows of
// an .ods, the caps against a file that claims millions of them, the sheet chosen, and damaged
// files told by name.
#include "calc/workbook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/workbook_parts.h"
#include "tests/workbook/zip_bytes.h"

namespace tarvesko {
namespace {

using testsupport::odsBytes;
using testsupport::xlsxBytes;

// A row as "line: text|text#" (# after a number cell's text).
std::vector<std::string> shown(const std::vector<SheetRow>& rows) {
    std::vector<std::string> lines;
    for (const SheetRow& row : rows) {
        std::string line = std::to_string(row.line) + ":";
        for (std::size_t i = 0; i < row.cells.size(); ++i)
            line += (i ? "|" : " ") + row.cells[i].text + (row.cells[i].number ? "#" : "");
        lines.push_back(line);
    }
    return lines;
}

// The same name serves for .xlsx and .ods bytes, so the kind of a book has to be told from its
// contents. An empty `sheet` asks for the first one.
std::optional<Workbook> read(const std::string& bytes, const std::string& sheet,
                             std::string& message) {
    return readWorkbook(bytes, "книга.x", sheet, message);
}

TEST(Workbook, XlsxCellsAreTheirTextsAndNumbersWithoutNoise) {
    // Cells refer to these by position from 0. The first is text that looks like a number, so its
    // zeros stay; the second has its two runs joined and the phonetic text in rPh left out.
    const std::string strings =
        "<si><t>0013</t></si>"
        "<si><r><t>Окрасочная </t></r><r><rPr><b/></rPr><t>камера</t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>カ</t></rPh></si>"
        "<si><t xml:space=\"preserve\">  с пробелами  </t></si>";
    // C1 is absent, so an empty cell has to take its place or D1 would move to the third column.
    // Blanks at a row's end are dropped instead: B4 has a style and no value, so row 4 ends at A4.
    // Rows 5 and 7 have nothing filled and leave no entry.
    const std::string data =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"D1\" t=\"inlineStr\"><is><t>строка</t></is></c></row>"
        // A computed 0.1 + 0.2, a formula with its kept value, a formula's text, truth values.
        "<row r=\"3\"><c r=\"A3\"><v>0.30000000000000004</v></c>"
        "<c r=\"B3\"><f>1+1</f><v>2</v></c><c r=\"C3\" t=\"str\"><f>A1&amp;\"x\"</f>"
        "<v>0013x</v></c><c r=\"D3\" t=\"b\"><v>1</v></c><c r=\"E3\" t=\"b\"><v>0</v></c>"
        "<c r=\"F3\"><v>1.5E-7</v></c><c r=\"G3\"><v>-120.5</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>2</v></c><c r=\"B4\" s=\"1\"/></row>"
        "<row r=\"5\"/><row r=\"7\"><c r=\"C7\" s=\"2\"/></row>";
    std::string message;
    const std::optional<Workbook> book = read(xlsxBytes(data, strings), "", message);
    ASSERT_TRUE(book) << message;
    EXPECT_EQ(book->sheet, "Лист1");
    EXPECT_EQ(shown(book->rows), (std::vector<std::string>{"1: 0013|Окрасочная камера||строка",
                                                           "3: 0.3#|2#|0013x|1|0|1.5E-07#|-120.5#",
                                                           "4:   с пробелами  "}));
}

// A number shown as a percent is its percent, as an .ods keeps it; a "%" in quotes is text.
TEST(Workbook, XlsxPercentStylesGiveThePercentShown) {
    // A cell's s counts from 0 within cellXfs. The xf in cellStyleXfs is a percent: were it
    // counted too, the positions would shift by one and A1 would come out as 90%.
    const std::string styles =
        "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"0.0%\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"0&quot;%&quot;\"/></numFmts>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"9\"/></cellStyleXfs>"
        "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"9\"/><xf numFmtId=\"164\"/>"
        "<xf numFmtId=\"165\"/></cellXfs>";
    // C1 goes from s=2 to format 164, "0.0%", so 0.905 is 90.5%. D1 ends at format 165, whose
    // quoted sign scales nothing, and stays 80. E1 names style 9 where there are four and is read
    // as a plain number.
    const std::string data =
        "<row r=\"1\"><c r=\"A1\" s=\"0\"><v>0.9</v></c><c r=\"B1\" s=\"1\"><v>0.9</v></c>"
        "<c r=\"C1\" s=\"2\"><v>0.905</v></c><c r=\"D1\" s=\"3\"><v>80</v></c>"
        "<c r=\"E1\" s=\"9\"><v>1</v></c></row>";
    std::string message;
    const std::optional<Workbook> book = read(xlsxBytes(data, "", {"Лист1"}, styles), "", message);
    ASSERT_TRUE(book) << message;
    EXPECT_EQ(shown(book->rows), (std::vector<std::string>{"1: 0.9#|90%#|90.5%#|80#|1#"}));
}

TEST(Workbook, XlsxDamagedOrMisreferencedIsToldByName) {
    std::string message;
    // The table holds one string, so index 7 is past its end; the book is refused rather than the
    // cell left empty.
    EXPECT_FALSE(read(xlsxBytes("<row r=\"1\"><c t=\"s\"><v>7</v></c></row>", "<si><t>a</t></si>"),
                      "", message));
    EXPECT_EQ(message,
              "не удалось прочитать лист «Лист1» книги книга.x: ссылка на общую строку 7, которой "
              "нет");
    // The row is not closed. Its one cell is whole, yet nothing of the sheet is returned.
    EXPECT_FALSE(read(xlsxBytes("<row r=\"1\"><c r=\"A1\"><v>1</v></c>", ""), "", message));
    EXPECT_EQ(message, "не удалось прочитать лист «Лист1» книги книга.x: разметка листа испорчена");
    // Four bytes of a ZIP signature are enough for the file to be taken for an archive, so it is
    // told as a damaged one.
    EXPECT_FALSE(read(std::string("PK\x03\x04", 4) + "не архив", "", message));
    EXPECT_EQ(message, "не удалось прочитать книгу книга.x: архив ZIP поврежден");
    EXPECT_FALSE(read(testsupport::zipBytes({{"a.txt", "a"}}), "", message));
    EXPECT_EQ(message,
              "файл книга.x — архив ZIP, но не книга .xlsx или .ods: прочитать из него таблицу "
              "нельзя");
    // An .xls goes to the reader of the build (the test is no program beside which it lies).
    EXPECT_FALSE(workbook::readXlsThrough(
        {TARVESKO_XLS_READER}, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "обрывок",
        "книга.x", "", message));
    EXPECT_EQ(message,
              "не удалось прочитать книгу книга.x как книгу Excel 97-2003 (.xls): файл "
              "поврежден, зашифрован или другого формата");
}

TEST(Workbook, SheetIsTheFirstOrTheNamedOne) {
    // This row is the first sheet's, so the "другой" expected below has to come from the second.
    const std::string bytes =
        xlsxBytes("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>первый</t></is></c></row>", "",
                  {"Расход", "Источники"});
    std::string message;
    std::optional<Workbook> book = read(bytes, "Источники", message);
    ASSERT_TRUE(book) << message;
    EXPECT_EQ(book->sheets, (std::vector<std::string>{"Расход", "Источники"}));
    EXPECT_EQ(shown(book->rows), (std::vector<std::string>{"1: другой"}));
    // A name the book lacks is refused, with no falling back to the first sheet.
    EXPECT_FALSE(read(bytes, "Лист3", message));
    EXPECT_EQ(message, "в книге книга.x нет листа «Лист3» (листы: «Расход», «Источники»)");

    const std::string ods = odsBytes(
        "<table:table table:name=\"А\"><table:table-row><table:table-cell office:value-type="
        "\"string\"><text:p>а</text:p></table:table-cell></table:table-row></table:table>"
        "<table:table table:name=\"Б\"><table:table-row><table:table-cell office:value-type="
        "\"string\"><text:p>б</text:p></table:table-cell></table:table-row></table:table>");
    book = read(ods, "Б", message);
    ASSERT_TRUE(book) << message;
    EXPECT_EQ(book->sheets, (std::vector<std::string>{"А", "Б"}));
    EXPECT_EQ(shown(book->rows), (std::vector<std::string>{"1: б"}));
    EXPECT_FALSE(read(ods, "В", message));
    EXPECT_EQ(message, "в книге книга.x нет листа «В» (листы: «А», «Б»)");
}

constexpr const char* kText = " office:value-type=\"string\"";

// `text` goes in as markup, unescaped, which lets a caller put text:s and text:tab inside it.
// `more` holds attributes and has to begin with a blank.
std::string textCell(const std::string& text, const std::string& more = "") {
    return "<table:table-cell" + std::string(kText) + more + "><text:p>" + text +
           "</text:p></table:table-cell>";
}

// A filled repeat is written out, a blank one moves the position on: row 1, then 2 and 3, five
// blank rows 4 to 8, then "после пустых" on 9. The blank rest reaches 9 + 1048570 = 1048579, past
// the cap of 1048576 rows, and is no fault since nothing there is filled.
TEST(Workbook, OdsRepeatsAreTakenAsOftenAsTheySayAndBlankOnesOnlyCounted) {
    // The first row claims 3 + 2 + 1 + 16378 = 16384 columns. The two blanks are kept because a
    // filled cell follows them; the last 16378 are dropped and do not count against the cap of
    // 1024.
    const std::string rows =
        "<table:table table:name=\"Лист1\">"
        "<table:table-column table:number-columns-repeated=\"1024\"/>"
        "<table:table-row>" +
        textCell("а", " table:number-columns-repeated=\"3\"") +
        "<table:table-cell table:number-columns-repeated=\"2\"/>" +
        "<table:table-cell office:value-type=\"float\" office:value=\"0013\" "
        "table:formula=\"of:=13\"><text:p>0013</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"16378\"/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"2\">" +
        textCell("два<text:s text:c=\"2\"/>пробела<text:tab/>и таб") +
        "<table:table-cell office:value-type=\"percentage\" office:value=\"0.905\">"
        "<text:p>90,5 %</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\">"
        "<text:p>ИСТИНА</text:p></table:table-cell>"
        "<table:table-cell" +
        kText +
        "><office:annotation><text:p>заметка</text:p>"
        "</office:annotation><text:p>с заметкой</text:p></table:table-cell>"
        "</table:table-row>"
        "<table:table-row table:number-rows-repeated=\"5\"><table:table-cell "
        "table:number-columns-repeated=\"1024\"/></table:table-row>"
        "<table:table-row>" +
        textCell("после пустых") +
        "</table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
        "table:number-columns-repeated=\"1024\"/></table:table-row></table:table>";
    std::string message;
    const std::optional<Workbook> book = read(odsBytes(rows), "", message);
    ASSERT_TRUE(book) << message;
    // Values come from the attributes, not from the text displayed: 0.905 is 90.5% where the cell
    // shows "90,5 %", and true is 1. The text of a note is no part of its cell.
    EXPECT_EQ(shown(book->rows),
              (std::vector<std::string>{
                  "1: а|а|а|||13#", "2: два  пробела\tи таб|90.5%#|1|с заметкой",
                  "3: два  пробела\tи таб|90.5%#|1|с заметкой", "9: после пустых"}));
}

TEST(Workbook, RepeatsBeyondTheCapsRefuseTheBookWithoutTakingItsMemory) {
    // The second case has 1000 columns, inside the 1024, and breaks the cap on rows. The third is
    // inside both and breaks the count of cells: 4000 rows of 1000 make just 4000000, and the next
    // row is too many.
    const struct {
        std::string row, problem;
    } cases[] = {
        {"<table:table-row>" + textCell("x", " table:number-columns-repeated=\"1000000000\"") +
             "</table:table-row>",
         "в строке 1 заполнена ячейка дальше столбца 1024"},
        {"<table:table-row table:number-rows-repeated=\"100000000\">" +
             textCell("x", " table:number-columns-repeated=\"1000\"") + "</table:table-row>",
         "заполнена строка дальше строки 1048576"},
        {"<table:table-row table:number-rows-repeated=\"1000000\">" +
             textCell("x", " table:number-columns-repeated=\"1000\"") + "</table:table-row>",
         "заполненных ячеек больше 4000000"},
    };
    for (const auto& c : cases) {
        std::string message;
        // Written out, the second case would be 100000000 * 1000 = 10^11 cells, so the caps have
        // to be held against the counts claimed, before any cell is copied.
        EXPECT_FALSE(read(odsBytes("<table:table table:name=\"Л\">" + c.row + "</table:table>"), "",
                          message));
        EXPECT_EQ(message, "не удалось прочитать лист «Л» книги книга.x: " + c.problem);
    }
}

TEST(SheetTable, RowsAreTheRecordsOfACsvsLines) {
    const std::vector<std::string_view> columns = {"a", "b", "c"};
    const auto cell = [](std::string text, bool number = false) {
        return SheetCell{std::move(text), number};
    };
    const std::vector<SheetRow> rows = {
        {2, {cell(" a "), cell("b"), cell("c"), cell(""), cell(" ")}},
        {3, {cell("1", true), cell("'=x")}},
        {4, {cell(""), cell(" ")}},
        {5, {cell("1"), cell("2"), cell("3"), cell(""), cell("лишнее")}},
        {6, {cell("перевод\nстроки")}},
    };
    const CsvTable table = readSheetTable(rows, columns);
    ASSERT_TRUE(table.headerSeen);
    EXPECT_EQ(table.headerFault, "");
    EXPECT_EQ(table.headerLine, 2);
    ASSERT_EQ(table.records.size(), 3u);
    EXPECT_EQ(table.records[0].line, 3);
    EXPECT_EQ(table.records[0].fields, (std::vector<std::string>{"1", "=x", ""}));
    EXPECT_EQ(table.records[0].numberCells, (std::vector<std::size_t>{0}));
    EXPECT_EQ(table.records[1].fault, "ожидалось столбцов: 3, заполнена ячейка столбца 5");
    EXPECT_EQ(table.records[2].fault,
              "поле a: управляющий символ с кодом 0x0A, в таблице таких быть не может");
    const CsvTable wrong = readSheetTable({{1, {cell("a"), cell("c")}}}, columns);
    EXPECT_EQ(wrong.headerFault, "первая строка должна быть заголовком: a,b,c");
    // A blank row is not taken for a header, so "no header seen" stays apart from "a wrong
    // header".
    EXPECT_FALSE(readSheetTable({{1, {cell(" ")}}}, columns).headerSeen);
}

}  // namespace
}  // namespace tarvesko
