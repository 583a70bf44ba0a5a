// SPDX-License-Identifier: MIT
// The plant's summary: the CSV read back field by field, the workbook read back sheet by sheet,
// and the files put in place or a message naming the path.
#include "project/outputs/plant_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <sstream>

#include "calc/csv_table.h"
#include "calc/numbers.h"
#include "calc/utf8.h"
#include "project/outputs/report_file_names.h"
#include "run_fixture.h"
#include "tests/exports/decimal_comma.h"
#include "tests/support/package_reader.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/sheet_expectations.h"
#include "tests/support/test_entries.h"
#include "tests/support/xml_numbers.h"

namespace tarvesko {
namespace {

using project::PlantOutcome;
using project::Project;
using testsupport::expectNumber;
using testsupport::expectText;
using testsupport::sourceOf;
using testsupport::testEntry;
using testsupport::useOf;
using Row = std::vector<std::string>;
using Kind = testsupport::SheetCell::Kind;

// A plant of three sources: two uses at the same time, with a number that needs quoting; one of
// a user's material and one with an input error; and one whose only use is erroneous.
Project samplePlant() {
    // This set is gone once the plant is returned, yet the tests still read the material's source
    // from it, so a use has to hold what it needs of its material.
    MaterialSet filled;
    filled.put(testEntry("Грунт-Т", {.kind = MaterialKind::Primer,
                                     .volatileShare = 33.3,
                                     .content = {{Substance::Toluene, 100}},
                                     .source = "паспорт №5, 2023"}));

    Project plant;
    plant.plant.name = "Завод \"Прибор\"";
    project::MaterialUse primer = useOf("НЦ-0135", "Пневматический");
    // Three decimals, which the sheet of uses must give back exactly as typed.
    primer.input.annualMass = "123.456";
    primer.input.paintingHours = "3";
    // The number holds a comma and quotes, so its CSV field has to be quoted and the inner quotes
    // doubled.
    plant.sources.push_back(
        sourceOf("Цех 1, \"окраска\"", {primer, useOf("МС-17", "Безвоздушный")}, true));
    plant.sources.back().name = "Камера";
    plant.sources.back().workshop = "Сборочный";
    project::MaterialUse broken = useOf("МС-17", "Пневматический");
    // The tests compute with the point as separator, so the comma makes this use erroneous. It is
    // used twice: beside a good use in the second source and alone in the third, which therefore
    // has no emissions.
    broken.input.annualMass = "470,5";
    project::MaterialUse own = useOf("Грунт-Т", "Окунание", filled);
    own.input.workingDays = "251";
    plant.sources.push_back(sourceOf("0002", {own, broken}));
    plant.sources.push_back(sourceOf("3", {broken}));
    return plant;
}

// RFC 4180 lines ended by LF; false for a quote left open.
bool parseCsv(const std::string& text, std::vector<Row>& rows) {
    // A row starts with one empty field and never has fewer, so back() is valid at every step.
    Row row(1);
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one: it is added once and ++i passes over
            // its pair. So "a ""b""" in a file gives the field a "b". This test must come before
            // that for the closing quote, which would otherwise end the field too early.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                row.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                // Commas and line ends within quotes come here and are kept as text, not taken as
                // separators.
                row.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            // A new empty field starts at once, so a line that ends with a comma has an empty last
            // field. The plant's lines end this way.
            row.emplace_back();
        } else if (c == '\n') {
            // A row is stored only at its line end, so text after the last one never reaches rows.
            rows.push_back(row);
            row.assign(1, "");
        } else {
            row.back() += c;
        }
    }
    // True needs both the quotes closed and nothing left after the last line end; a last line
    // without LF gives false even though the rows before it were stored.
    return !quoted && row == Row(1);
}

double exactly(const std::string& field) {
    // strtod stops at the first character it cannot use, so the check of *end below shows that the
    // whole field is a number, with no unit or comma behind it.
    char* end = nullptr;
    const double value = std::strtod(field.c_str(), &end);
    EXPECT_EQ(*end, '\0') << field;
    return value;
}

TEST(SummaryCsv, RowsOfEachSourceAndSubstanceThenThePlant) {
    const Project plant = samplePlant();
    const PlantOutcome outcome = project::computePlant(plant, '.');
    const std::string csv = project::summaryCsv(plant, outcome);
    // rfind with position 0 looks only at the start of the text, so this asks whether the file
    // begins with the header.
    EXPECT_EQ(csv.rfind("source_number,code,substance,gross_t_per_year,max_g_per_s,"
                        "gross_after_cleaning_t_per_year,max_after_cleaning_g_per_s\n",
                        0),
              0u);
    std::vector<Row> rows;
    ASSERT_TRUE(parseCsv(csv, rows));
    // The header, 14 lines for each source and 14 for the plant, substances with zeros included: 1
    // + 3 * 14 + 14 = 57. The row arithmetic below relies on this count.
    ASSERT_EQ(rows.size(), 1 + plant.sources.size() * 14 + 14);
    EXPECT_EQ(rows[1][0], "Цех 1, \"окраска\"");
    EXPECT_NE(csv.find("\n\"Цех 1, \"\"окраска\"\"\",2902,Окрасочный аэрозоль,"),
              std::string::npos);

    // One step more than there are sources: the last stands for the plant, whose lines follow
    // those of the last source.
    for (std::size_t s = 0; s <= plant.sources.size(); ++s) {
        const bool total = s == plant.sources.size();
        const project::Totals& totals = total ? outcome.gross : outcome.sources[s].totals;
        for (std::size_t i = 0; i < 14; ++i) {
            // For the third source, s = 2, the first line is at 1 + 2 * 14 = 29.
            const Row& row = rows[1 + s * 14 + i];
            // The substance's value serves as an index, so kSubstances must be in the same order
            // as the enumeration.
            const SubstanceFacts& facts =
                kSubstances[static_cast<std::size_t>(totals[i].substance)];
            SCOPED_TRACE(testing::Message() << "source " << s << ", " << facts.tableName);
            ASSERT_EQ(row.size(), 7u);
            EXPECT_EQ(row[0], total ? "ИТОГО" : plant.sources[s].number);
            EXPECT_EQ(row[1], facts.code);
            EXPECT_EQ(row[2], facts.tableName);
            // Read back within the 12 significant digits kept, zeros exactly; no source has gas
            // cleaning, so what it emits is its totals.
            EXPECT_NEAR(exactly(row[3]), totals[i].gross, 5e-12 * totals[i].gross);
            // Compared as text: the same number must also be written the same way in both columns.
            EXPECT_EQ(row[5], row[3]);
            if (total) {
                // The plant has gross emissions only; its two maximum columns are left empty
                // rather than filled with 0, which would read as a result.
                EXPECT_EQ(row[4], "");
                EXPECT_EQ(row[6], "");
            } else {
                // Rounding to 12 significant digits moves a number by at most half a unit of the
                // twelfth, which for 1 is 5e-12 and for other numbers no more in proportion. A
                // zero total makes the tolerance 0, so the field must read as exactly 0.
                EXPECT_NEAR(exactly(row[4]), totals[i].maxOneTime, 5e-12 * totals[i].maxOneTime);
                EXPECT_EQ(row[6], row[4]);
            }
        }
    }
    EXPECT_EQ(rows[1][1], "2902");
    EXPECT_EQ(rows[1 + 5][1], "0616");  // the code as text, its zero kept
    // The erroneous source has only zeros; the plant's toluene includes the user's material.
    EXPECT_EQ(rows[1 + 2 * 14][3], "0");
    // Strictly greater, as the second source adds toluene through the user's primer.
    EXPECT_GT(outcome.gross[12].gross, outcome.sources[0].totals[12].gross);
    // No binary noise of the arithmetic (0.062932500000000002): the text is the shortest of
    // the number it reads back to, and has at most 12 significant digits.
    std::size_t fractions = 0;
    // Starts after the header and takes the four columns of figures in every line, the plant's
    // included.
    for (std::size_t r = 1; r < rows.size(); ++r)
        for (std::size_t field : {std::size_t(3), std::size_t(4), std::size_t(5), std::size_t(6)}) {
            const std::string& text = rows[r][field];
            // The plant's empty maximum fields would read as 0, whose shortest text "0" is not the
            // empty field, so they are passed over.
            if (text.empty()) continue;
            char shortest[32];
            // Without a precision, to_chars gives the shortest text that reads back to the same
            // number, and 32 characters are enough for any double.
            const auto end = std::to_chars(shortest, shortest + 32, exactly(text)).ptr;
            EXPECT_EQ(text, std::string(shortest, end));
            // Significant digits start at the first one that is not zero: for 0.0629325 the count
            // begins at the 6 and gives 6 digits. A plain 0 has none and is not counted.
            const std::size_t first = text.find_first_of("123456789");
            if (first != std::string::npos) {
                const std::string_view digits = std::string_view(text).substr(first);
                // The point is taken off the length: 12.345 has 6 characters from its first digit
                // and 5 digits.
                EXPECT_LE(digits.size() - std::count(digits.begin(), digits.end(), '.'), 12u)
                    << text;
            }
            if (text.find('.') != std::string::npos) ++fractions;
        }
    // Makes sure that the checks above met real fractions and not mostly zeros.
    EXPECT_GT(fractions, 20u);
}

// A source number a spreadsheet would run as a formula starts its field with an apostrophe,
// quoted or not; one that is a number stays as it is, and the table's reader takes it back.
TEST(SummaryCsv, SourceNumbersCannotBeFormulas) {
    // Each pair holds the number typed and the start of its line in the file, with the comma that
    // ends the field. "+7" and "-0.5" begin like formulas but are numbers; "-5-" begins the same
    // way, is not a number, and gets the apostrophe.
    const std::pair<const char*, const char*> numbers[] = {
        {"=HYPERLINK(\"http://example.org\",\"x\")",
         "\"'=HYPERLINK(\"\"http://example.org\"\",\"\"x\"\")\","},
        {"@SUM(1+1)*cmd|' /C calc'!A0", "'@SUM(1+1)*cmd|' /C calc'!A0,"},
        {"x;echo PWNED >FILE;", "x;echo PWNED >FILE;,"},
        {"+7", "+7,"},
        {"-0.5", "-0.5,"},
        {"-5-", "'-5-,"},
    };
    Project plant;
    // The sources have no uses, as only their numbers matter here; each still takes its 14 lines.
    for (const auto& [number, written] : numbers) plant.sources.push_back(sourceOf(number, {}));
    const std::string csv = project::summaryCsv(plant, project::computePlant(plant, '.'));
    std::vector<std::string_view> columns = {"source_number",
                                             "code",
                                             "substance",
                                             "gross_t_per_year",
                                             "max_g_per_s",
                                             "gross_after_cleaning_t_per_year",
                                             "max_after_cleaning_g_per_s"};
    const CsvTable table = readCsvTable(csv, columns, FieldSeparators::CommaOnly);
    ASSERT_TRUE(table.headerFault.empty()) << table.headerFault;
    // Six sources and the plant: 6 * 14 + 14 = 98. The header is not among the records.
    ASSERT_EQ(table.records.size(), std::size(numbers) * 14 + 14);
    for (std::size_t s = 0; s < std::size(numbers); ++s) {
        const auto& [number, written] = numbers[s];
        // The line end in front ties the match to the start of a line, and 2902 is the code of the
        // first substance in each source's lines.
        EXPECT_NE(csv.find(std::string("\n") + written + "2902,"), std::string::npos) << number;
        // Record s * 14 is the first line of source s, so the fifth number is read from record 56.
        // The reader must drop the apostrophe and give back the number as typed.
        EXPECT_EQ(table.records[s * 14].fields[0], number);
    }
}

TEST(SummaryCsv, EmptyPlantHasItsTotalsOnly) {
    const Project plant;
    std::vector<Row> rows;
    ASSERT_TRUE(parseCsv(project::summaryCsv(plant, project::computePlant(plant, '.')), rows));
    // The header and the plant's 14 lines.
    ASSERT_EQ(rows.size(), 15u);
    // The figures are joined into one text, so a single comparison shows the zeros of the gross
    // columns and the empty maximum columns between them.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(
            rows[i][0] + "|" + rows[i][3] + "|" + rows[i][4] + "|" + rows[i][5] + "|" + rows[i][6],
            "ИТОГО|0||0|");
}

// As the inventory's tables print a g/s or t/year figure: to 8 decimals.
double printed(double value) { return numberOf(roundedNumberText(value, 8, '.'), '.'); }

TEST(SummaryWorkbook, SourcesSheet) {
    const Project plant = samplePlant();
    const PlantOutcome outcome = project::computePlant(plant, '.');
    const std::optional<std::string> bytes = project::summaryWorkbook(plant, outcome);
    // The workbook may be absent, so this has to hold before the bytes are read.
    ASSERT_TRUE(bytes);
    const testsupport::Workbook book = testsupport::readWorkbook(*bytes);
    ASSERT_EQ(book.sheets.size(), 2u);
    EXPECT_EQ(book.sheets[0].name, project::kSourcesSheetName);
    // No header or value is cut: the titles (row 3) and the sources' rows, both sheets; the
    // notes and messages of the last column run on to its right. The four figures' titles wrap
    // in their cells, each word within the column's width.
    for (const testsupport::Sheet& sheet : book.sheets) {
        const bool sources = sheet.name == project::kSourcesSheetName;
        // Rows are counted from zero: index 2 is the third row of the sheet of sources, below the
        // plant's name, and the sheet of uses starts with its titles.
        const std::size_t titles = sources ? 2 : 0;
        // The sources' rows end at the empty one before the plant's total line, which runs on.
        std::size_t last = titles;
        while (last + 1 < sheet.rows.size() && !sheet.rows[last + 1].empty()) ++last;
        // At least four lines must follow the titles, so that the search for cut cells below has
        // something to look at.
        EXPECT_GE(last, titles + 4);
        // The limit is the index of the last column, 9 for the notes and 15 for the messages,
        // whose text may run on to the right.
        std::vector<std::string> cut =
            testsupport::cutCells(sheet, titles + 1, last, sources ? 9 : 15);
        // The titles are searched apart from the values: in the sheet of sources only up to column
        // 5, as the four figures' titles from there on wrap and are checked word by word below.
        for (const std::string& title :
             testsupport::cutCells(sheet, titles, titles, sources ? 5 : 15))
            cut.push_back(title);
        if (sources) {
            for (std::size_t column = 5; column <= 8; ++column) {
                std::istringstream words(sheet.cell(titles, column).text);
                // A cell wraps between words, so it is the longest word that must fit. Characters
                // are counted, not bytes, as a Cyrillic letter takes two bytes in UTF-8.
                for (std::string word; words >> word;)
                    EXPECT_LE(double(utf8::characterCount(word)),
                              sheet.columnWidths.at(int(column)))
                        << word;
            }
        }
        // The message is built only when the check fails, and then the list has a first element to
        // show.
        EXPECT_TRUE(cut.empty()) << cut.size() << " cut, first: " << cut.front();
    }
    EXPECT_EQ(book.title, "Сводка выбросов — Завод \"Прибор\"");
    const testsupport::Sheet& sheet = book.sheets[0];
    expectText(sheet, 0, 1, "Завод \"Прибор\"");
    const char* titles[] = {"Номер источника",
                            "Наименование источника",
                            "Цех (участок)",
                            "Код вещества",
                            "Наименование вещества",
                            "Максимально разовый выброс до очистки, г/сек",
                            "Валовый выброс до очистки, т/год",
                            "Максимально разовый выброс после очистки, г/сек",
                            "Валовый выброс после очистки, т/год",
                            "Примечание"};
    for (std::size_t column = 0; column < std::size(titles); ++column)
        expectText(sheet, 2, column, titles[column]);

    // Each source's lines: the substances it emits, in the report's order.
    std::size_t row = 3;
    for (std::size_t s = 0; s < plant.sources.size(); ++s) {
        SCOPED_TRACE(plant.sources[s].number);
        bool first = true;
        for (const project::SubstanceTotal& total : outcome.sources[s].totals) {
            // Unlike the CSV, the sheet leaves out the substances a source does not emit, so no
            // row is passed for them.
            if (total.gross == 0) continue;
            const SubstanceFacts& facts = kSubstances[static_cast<std::size_t>(total.substance)];
            expectText(sheet, row, 0, plant.sources[s].number);
            expectText(sheet, row, 3, std::string(facts.code));
            expectText(sheet, row, 4, std::string(facts.tableName));
            // The cell holds the figure rounded as the tables print it, not the full result of the
            // calculation.
            expectNumber(sheet, row, 5, printed(total.maxOneTime));
            expectNumber(sheet, row, 6, printed(total.gross));
            // Without gas cleaning what the source emits is its totals.
            expectNumber(sheet, row, 7, printed(total.maxOneTime));
            expectNumber(sheet, row, 8, printed(total.gross));
            // The note belongs to the source as a whole and stands in the first of its lines only;
            // the cells below it must be absent, not merely empty.
            if (!first) {
                EXPECT_EQ(sheet.cell(row, 9).kind, Kind::Missing) << "the note once";
            }
            first = false;
            // The row runs on through all the sources, so a line too many or too few in one of
            // them shifts every check that follows.
            ++row;
        }
        // Row 3 is the first below the titles and belongs to the first source. Its name, workshop
        // and note are checked by fixed position.
        if (s == 0) {
            expectText(sheet, 3, 1, "Камера");
            expectText(sheet, 3, 2, "Сборочный");
            expectText(sheet, 3, 9, "материалы используются одновременно");
        }
        // The loop above passed over every substance of this source, so row still points at the
        // single line it gets.
        if (s == 2) {
            // Nothing counted: one line that says why.
            expectText(sheet, row, 0, "3");
            expectText(sheet, row, 9,
                       "материалы используются не одновременно; не учтено материалов с ошибкой "
                       "в исходных данных: 1; выбросов нет");
            // Without emissions the figures are absent rather than 0.
            EXPECT_EQ(sheet.cell(row, 5).kind, Kind::Missing);
            ++row;
        }
    }
    // Passes over the empty row between the sources and the plant's total, the same one at which
    // the search for cut cells stops.
    ++row;
    expectText(sheet, row++, 0, "Итого по предприятию (валовый выброс)");
    for (const project::SubstanceTotal& total : outcome.gross) {
        if (total.gross == 0) continue;
        expectText(sheet, row, 3,
                   std::string(kSubstances[static_cast<std::size_t>(total.substance)].code));
        // Maximum one-time emissions are not added up over the plant, so their columns stay
        // without a cell before and after cleaning.
        EXPECT_EQ(sheet.cell(row, 5).kind, Kind::Missing);
        expectNumber(sheet, row, 6, printed(total.gross));
        EXPECT_EQ(sheet.cell(row, 7).kind, Kind::Missing);
        expectNumber(sheet, row, 8, printed(total.gross));
        ++row;
    }
    // The sheet must end with the last substance of the total; a stray row after it would fail
    // here.
    EXPECT_EQ(sheet.rows.size(), row);
}

TEST(SummaryWorkbook, UsesSheetHoldsTheInputsAsTyped) {
    const Project plant = samplePlant();
    const PlantOutcome outcome = project::computePlant(plant, '.');
    const testsupport::Workbook book =
        testsupport::readWorkbook(project::summaryWorkbook(plant, outcome).value_or(""));
    const testsupport::Sheet& sheet = book.sheet(project::kUsesSheetName);
    // The titles, two uses of the first source, two of the second and one of the third. Erroneous
    // uses get their rows too.
    ASSERT_EQ(sheet.rows.size(), 1u + 2 + 2 + 1);
    expectText(sheet, 0, 3, "Марка краски");
    expectText(sheet, 0, 15, "Сообщения расчета");
    // Inputs are compared as text, so the zeros of "00" and the digits as typed must survive. The
    // empty third value only holds the place of the use's number.
    const Row first = {"Цех 1, \"окраска\"",
                       "Камера",
                       "",
                       "НЦ-0135",
                       "Грунтовка",
                       "Пневматический",
                       "123.456",
                       "3",
                       "00",
                       "24",
                       "00",
                       "180",
                       "нет",
                       "по методике",
                       "да"};
    for (std::size_t column = 0; column < first.size(); ++column) {
        // The number of the use within its source is a numeric cell, checked after the loop.
        if (column == 2) continue;
        expectText(sheet, 1, column, first[column]);
    }
    expectNumber(sheet, 1, 2, 1);
    expectNumber(sheet, 2, 2, 2);
    EXPECT_EQ(sheet.cell(1, 15).kind, Kind::Missing);  // no messages

    expectText(sheet, 3, 0, "0002");
    // Row 3 is the use of the user's own material, and its changed working days appear as typed.
    expectText(sheet, 3, 11, "251");
    expectText(sheet, 3, 13, "данные пользователя: паспорт №5, 2023");
    // Row 4 is the erroneous use: the comma stays as typed, the column that says "да" for the good
    // first use says "нет", and the last column carries the calculation's message.
    expectText(sheet, 4, 6, "470,5");
    expectText(sheet, 4, 14, "нет");
    expectText(sheet, 4, 15,
               "Дробная часть числа после запятой не учтена, вводите число через точку !!!");
    expectText(sheet, 5, 0, "3");
}

TEST(SummaryWorkbook, EachSheetPrintsOnePageWide) {
    const Project plant = samplePlant();
    const testsupport::Workbook book = testsupport::readWorkbook(
        project::summaryWorkbook(plant, project::computePlant(plant, '.')).value_or(""));
    // The rows repeated on each printed page are those of the titles: the third for the sources,
    // below the plant's name, and the first for the uses.
    const std::pair<std::string_view, const char*> sheets[] = {
        {project::kSourcesSheetName, "$3:$3"}, {project::kUsesSheetName, "$1:$1"}};
    for (const auto& [name, titles] : sheets) {
        const testsupport::Sheet& sheet = book.sheet(name);
        SCOPED_TRACE(name);
        EXPECT_TRUE(sheet.fitToPage);
        // An attribute may be left out of the file when it has its default value, so the caller
        // gives the text that stands for its absence.
        const auto attribute = [&sheet](const char* key, const char* otherwise) {
            return sheet.pageSetup.count(key) ? sheet.pageSetup.at(key) : otherwise;
        };
        EXPECT_EQ(attribute("fitToWidth", "1"), "1");
        // The default is one page, so 0 has to be written out: it lets the sheet run to as many
        // pages in height as it needs while staying one page wide.
        EXPECT_EQ(attribute("fitToHeight", "1"), "0");
        EXPECT_EQ(attribute("paperSize", ""), "9");
        EXPECT_EQ(attribute("orientation", ""), "landscape");
        EXPECT_EQ(sheet.printTitles, titles);
    }
}

using SummaryWorkbookUnderDecimalComma = testsupport::DecimalCommaTest;

// libxlsxwriter prints with the C library, whose numbers follow a Qt program's locale.
TEST_F(SummaryWorkbookUnderDecimalComma, NumbersAndWidthsKeepThePoint) {
    const Project plant = samplePlant();
    const std::optional<std::string> bytes =
        project::summaryWorkbook(plant, project::computePlant(plant, '.'));
    ASSERT_TRUE(bytes);
    const std::vector<testsupport::ZipEntry> package = testsupport::unzip(*bytes);
    // An empty package would have no numbers with a comma and would pass the next check for
    // nothing.
    ASSERT_FALSE(package.empty());
    EXPECT_EQ(testsupport::commaNumbers(package), std::vector<std::string>{});
    const std::string sources = testsupport::sheetXml(package, project::kSourcesSheetName);
    // At least one number must have a fraction, otherwise a comma would have had no place to
    // appear and the check above would prove little.
    bool fraction = false;
    for (const auto& [cell, value] : testsupport::numberCellValues(sources))
        fraction = fraction || value.find('.') != std::string::npos;
    EXPECT_TRUE(fraction) << "a g/s with a fraction among the sources' numbers";
}

TEST(SummaryFiles, PutInPlaceOrAMessageNamingThePath) {
    const Project plant = samplePlant();
    const PlantOutcome outcome = project::computePlant(plant, '.');
    testsupport::ScratchFolder folder;
    std::string message;
    const std::string csv = (folder.path() / "summary.csv").string();
    const std::string book = (folder.path() / "summary.xlsx").string();
    ASSERT_TRUE(project::writeSummaryCsv(csv, plant, outcome, message));
    ASSERT_TRUE(project::writeSummaryWorkbook(book, plant, outcome, message));
    // Both writes succeeded, and neither may leave a text in the message.
    EXPECT_EQ(message, "");
    EXPECT_EQ(testsupport::readFile(csv), project::summaryCsv(plant, outcome));
    EXPECT_EQ(testsupport::readWorkbook(testsupport::readFile(book)).sheets.size(), 2u);

    // Taken after both good writes, so it holds the two files, and the failed writes must leave
    // them and the folder as they are.
    const auto before = testsupport::snapshotOf(folder.path());
    const std::string missing = (folder.path() / "нет" / "summary").string();
    EXPECT_FALSE(project::writeSummaryCsv(missing + ".csv", plant, outcome, message));
    // The message names the path with its extension. The second failure below replaces this text
    // and is not added to it, so one string can serve several calls.
    EXPECT_EQ(message, "Не удалось записать сводку в файл " + missing + ".csv !!!");
    EXPECT_FALSE(project::writeSummaryWorkbook(missing + ".xlsx", plant, outcome, message));
    EXPECT_EQ(message, "Не удалось записать сводку в файл " + missing + ".xlsx !!!");
    EXPECT_EQ(testsupport::snapshotOf(folder.path()), before);
}

// What a reader of the workbook finds in it: the cells, widths, page setup and print titles of
// every sheet, and its title.
void expectSameContents(const testsupport::Workbook& got, const testsupport::Workbook& expected) {
    EXPECT_EQ(got.title, expected.title);
    // The sizes are asserted because the loops index both books by the bounds of the first. A
    // failed assertion leaves this function only; the calling test goes on.
    ASSERT_EQ(got.sheets.size(), expected.sheets.size());
    for (std::size_t s = 0; s < got.sheets.size(); ++s) {
        const testsupport::Sheet& a = got.sheets[s];
        const testsupport::Sheet& b = expected.sheets[s];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.columnWidths, b.columnWidths) << a.name;
        EXPECT_EQ(a.fitToPage, b.fitToPage) << a.name;
        EXPECT_EQ(a.pageSetup, b.pageSetup) << a.name;
        EXPECT_EQ(a.printTitles, b.printTitles) << a.name;
        ASSERT_EQ(a.rows.size(), b.rows.size()) << a.name;
        for (std::size_t r = 0; r < a.rows.size(); ++r) {
            ASSERT_EQ(a.rows[r].size(), b.rows[r].size()) << a.name << " row " << r;
            for (std::size_t c = 0; c < a.rows[r].size(); ++c) {
                const testsupport::SheetCell& x = a.rows[r][c];
                const testsupport::SheetCell& y = b.rows[r][c];
                // The kind is compared with the value, so a number stored as text does not pass
                // for the number, and the values must be equal exactly, without a tolerance.
                EXPECT_TRUE(x.kind == y.kind && x.text == y.text && x.number == y.number &&
                            x.numberFormat == y.numberFormat)
                    << a.name << " row " << r << " column " << c << ": " << x.text << x.number
                    << " against " << y.text << y.number;
            }
        }
    }
}

// The files fed a source at a time, as the plant's folder gets them, against the files the
// whole plant gave before they were streamed (golden/summary.csv and golden/summary.xlsx, of
// this very plant): the table byte for byte; the workbook, whose texts are now each in its cell
// rather than in a shared table, cell for cell and with the same widths and page setup.
TEST(SummaryWorkbookStreamed, TheFilesFedSourceBySourceAreThoseOfTheWholePlant) {
    const Project plant = samplePlant();
    const PlantOutcome outcome = project::computePlant(plant, '.');
    testsupport::ScratchFolder scratch;
    const OutputFolder folder(scratch.path().string());
    std::vector<std::unique_ptr<project::PlantSink>> sinks;
    // Both files are fed through the same interface, so the loops below treat the table and the
    // workbook alike.
    sinks.push_back(project::summaryCsvSink(folder));
    sinks.push_back(project::summaryWorkbookSink(folder, plant.plant));
    // Sources go in one at a time in the plant's order, each with its own outcome and index, and
    // both files get a source before the next one comes.
    for (std::size_t s = 0; s < plant.sources.size(); ++s)
        for (const auto& sink : sinks) sink->add(s, plant.sources[s], outcome.sources[s]);
    for (const auto& sink : sinks) {
        std::string message;
        // Called once for each file after the last source: the plant's totals come only now, and
        // the files are read back only after this.
        EXPECT_TRUE(sink->finish(folder, plant.plant, outcome.gross, message)) << message;
    }
    const std::string golden = TARVESKO_GOLDEN_DIR;
    const std::string csv = testsupport::readFile(scratch.path() / project::kSummaryCsvName);
    EXPECT_EQ(csv, testsupport::readFile(golden + "/summary.csv"));
    // The table built in one go must agree as well, so the two ways of writing cannot drift apart
    // while only one is held to the golden file.
    EXPECT_EQ(csv, project::summaryCsv(plant, outcome));
    const std::string book = testsupport::readFile(scratch.path() / project::kSummaryWorkbookName);
    expectSameContents(testsupport::readWorkbook(book),
                       testsupport::readWorkbook(testsupport::readFile(golden + "/summary.xlsx")));
    // The same holds for the workbook made in memory, compared by contents and not by bytes.
    expectSameContents(testsupport::readWorkbook(book),
                       testsupport::readWorkbook(*project::summaryWorkbook(plant, outcome)));
    // Nothing but the two files: no temporary file of theirs is left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()),
                            std::filesystem::directory_iterator()),
              2);
}

// A writing stopped before the end leaves neither file, nor anything of theirs, in the folder.
TEST(SummaryWorkbookStreamed, FilesLeftUnfinishedLeaveNothing) {
    const Project plant = samplePlant();
    const PlantOutcome outcome = project::computePlant(plant, '.');
    testsupport::ScratchFolder scratch;
    {
        // The block ends the lives of the sinks before the folder is looked at. They are declared
        // after the OutputFolder and so are destroyed before it.
        const OutputFolder folder(scratch.path().string());
        auto csv = project::summaryCsvSink(folder);
        auto book = project::summaryWorkbookSink(folder, plant.plant);
        // One source is written to each file and finish is not called, so the sinks are destroyed
        // with work already begun.
        csv->add(0, plant.sources[0], outcome.sources[0]);
        book->add(0, plant.sources[0], outcome.sources[0]);
    }
    // Looks at the whole folder, so a temporary file left behind would fail the test as surely as
    // an unfinished summary.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

}  // namespace
}  // namespace tarvesko
