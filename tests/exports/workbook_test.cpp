// SPDX-License-Identifier: MIT
// The Excel workbook of a run, read back: the inputs sheet, the summary sheet, page set-up,
// title, and texts that a cell cannot hold as they are.
#include "export/workbook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <ctime>

#include "calc/numbers.h"
#include "calc/utf8.h"
#include "export/export_facts.h"
#include "export/workbook_sheet.h"
#include "export_fixture.h"
#include "report/source_report.h"
#include "report/summary_table.h"
#include "tests/support/package_reader.h"
#include "tests/support/sheet_expectations.h"

namespace tarvesko {
namespace {

using namespace testsupport;
using Kind = SheetCell::Kind;

Workbook workbookOf(const RunOutcome& data) {
    const std::optional<std::string> bytes = exports::workbook(data);
    EXPECT_TRUE(bytes);
    return readWorkbook(bytes.value_or(""));
}

CalculationInput example(const char* brand = "МС-17", const char* method = "Пневматический") {
    CalculationInput input;
    input.brand = brand;
    input.method = method;
    return input;
}

// Nothing is cut: each column, from row `firstRow` on, is at least as wide as each of its cells.
void expectColumnsHoldTheirCells(const Sheet& sheet, std::size_t firstRow) {
    const std::vector<std::string> cut = cutCells(sheet, firstRow);
    EXPECT_TRUE(cut.empty()) << cut.front();
}

TEST(Workbook, SheetsInOrder) {
    const Workbook book = workbookOf(runOutcomeOf(example()));
    ASSERT_EQ(book.sheets.size(), 2u);
    EXPECT_EQ(book.sheets[0].name, exports::kInputSheetName);
    EXPECT_EQ(book.sheets[1].name, kSummaryHeading);
}

TEST(Workbook, InputSheetHoldsTheInputsAsTypedAndAsCalculated) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    CalculationInput typed = example("НЦ-0135");
    typed.sourceNumber = "0007 <цех>";
    typed.annualMass = " 4 7 0.5кг";
    typed.paintingHours = "4.00";
    typed.paintingMinutes = "";
    typed.dryingHours = "24";
    typed.dryingMinutes = "30";
    typed.workingDays = "0";  // an input error: the calculation takes 365
    typed.splitPaintingAndDrying = true;
    const Workbook book = workbookOf(runOutcomeOf(typed, ','));
    const Sheet& sheet = book.sheet(exports::kInputSheetName);
    const std::pair<const char*, const char*> heading[] = {
        {"Номер источника", "0007 <цех>"},
        {"Марка краски", "НЦ-0135"},
        {"Вид материала", "Грунтовка"},
        {"Способ окраски", "Пневматический"},
    };
    for (std::size_t row = 0; row < std::size(heading); ++row) {
        expectText(sheet, row, 0, heading[row].first);
        expectText(sheet, row, 1, heading[row].second);
    }
    expectText(sheet, 4, 0, "Дата расчета");
    const SheetCell& date = sheet.cell(4, 1);
    EXPECT_EQ(date.kind, Kind::Number);
    EXPECT_NEAR(date.number, 45356.58829861111, 1e-9);  // 2024-03-05 14:07:09
    EXPECT_EQ(date.numberFormat, "dd.mm.yyyy hh:mm:ss");

    const std::vector<std::string> titles = {"Исходные данные", "Принято в расчете", "Введено"};
    for (std::size_t column = 0; column < titles.size(); ++column)
        expectText(sheet, 6, column, titles[column]);
    struct Line {
        const char* label;
        double calculated;
        const char* typed;
    };
    const Line lines[] = {
        {"Масса израсходованной за год краски, кг", 470.5, " 4 7 0.5кг"},
        {"Время непрерывной окраски в день, час.", 4, "4.00"},
        {"Время непрерывной окраски в день, мин.", 0, nullptr},
        {"Время сушки по ТУ, час.", 24, "24"},
        {"Время сушки по ТУ, мин.", 30, "30"},
        {"Количество рабочих дней в году", 365, "0"},
    };
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        expectText(sheet, 7 + i, 0, lines[i].label);
        expectNumber(sheet, 7 + i, 1, lines[i].calculated);
        if (lines[i].typed)
            expectText(sheet, 7 + i, 2, lines[i].typed);
        else
            EXPECT_EQ(sheet.cell(7 + i, 2).kind, Kind::Missing) << "nothing typed";
    }
    expectText(sheet, 13, 0, "Разделить выброс от операций покраски и сушки");
    expectText(sheet, 13, 1, "да");
    expectText(sheet, 13, 2, "да");
    EXPECT_EQ(sheet.rows.size(), 14u);
    expectColumnsHoldTheirCells(sheet, 0);
}

// «Принято в расчете» holds the numbers the run computed with, which are what the report's texts
// read as: the same figures the sheet had when they were read from those texts.
TEST(Workbook, InputNumbersAreThoseTheReportPrints) {
    constexpr std::array kTexts = {
        &CalculationInput::annualMass,      &CalculationInput::paintingHours,
        &CalculationInput::paintingMinutes, &CalculationInput::dryingHours,
        &CalculationInput::dryingMinutes,   &CalculationInput::workingDays};
    const struct {
        const char* what;
        char separator;
        std::array<const char*, 6> typed;  // mass, painting h and min, drying h and min, days
    } cases[] = {
        {"fractions with a comma", ',', {"0.1", "1.25", "7.5", "0.3", "59.9", "247.5"}},
        {"the same with a point", '.', {"0.1", "1.25", "7.5", "0.3", "59.9", "247.5"}},
        {"a typed comma and no days", ',', {"470,5", "4", "00", "24", "00", "0"}},
        {"digits beyond the fifteenth", '.', {"123456789012345678", "4", "0", "24", "0", "180"}},
        {"out of the range at fifteen digits",
         ',',
         {"470", "4", "0", "1.7976931348623157e308", "30", "180"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CalculationInput typed = example();
        for (std::size_t i = 0; i < kTexts.size(); ++i) typed.*kTexts[i] = c.typed[i];
        const RunOutcome run = runOutcomeOf(typed, c.separator);
        const Workbook book = workbookOf(run);
        const Sheet& sheet = book.sheet(exports::kInputSheetName);
        for (std::size_t i = 0; i < kTexts.size(); ++i) {
            expectNumber(sheet, 7 + i, 1, numberOf(run.input.*kTexts[i], c.separator));
            expectText(sheet, 7 + i, 2, c.typed[i]);
        }
    }
}

TEST(Workbook, SummarySheetIsTheReportsTable) {
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        const Workbook book = workbookOf(runOutcomeOf(example(), separator));
        const Sheet& sheet = book.sheet(kSummaryHeading);
        ASSERT_EQ(sheet.rows.size(), 3u);  // the column titles, the aerosol, xylene
        for (std::size_t column = 0; column < kSummaryColumns.size(); ++column)
            expectText(sheet, 0, column, std::string(kSummaryColumns[column]));
        // Codes as text, keeping a leading zero; numbers as numbers, whatever the separator.
        expectText(sheet, 1, 0, "2902");
        expectText(sheet, 1, 1, "Окрасочный аэрозоль");
        expectNumber(sheet, 1, 2, 0.0233912);
        expectNumber(sheet, 1, 3, 0.06063);
        expectText(sheet, 2, 0, "0616");
        expectText(sheet, 2, 1, "Ксилол");
        expectNumber(sheet, 2, 2, 0.03875868);
        expectNumber(sheet, 2, 3, 0.2679);
        EXPECT_EQ(sheet.rows[1].size(), 4u);
        EXPECT_EQ(sheet.rows[2].size(), 4u);
        ASSERT_EQ(sheet.columnWidths.size(), 4u);
        expectColumnsHoldTheirCells(sheet, 0);
    }
    // The sum of maxima that a split run leaves apart: the larger one.
    CalculationInput split = example();
    split.splitPaintingAndDrying = true;
    expectNumber(workbookOf(runOutcomeOf(split)).sheet(kSummaryHeading), 2, 2, 0.02583912);
    // The numbers as printed: 0.05217, not the 0.05217000000000001 of the arithmetic.
    expectNumber(workbookOf(runOutcomeOf(example("НЦ-0135"))).sheet(kSummaryHeading), 1, 3,
                 0.05217);
}

TEST(Workbook, RunWithoutEmissionsGivesOnlyTheColumnTitles) {
    // Nothing chosen: the run goes on with zeros, and the table has no row.
    const Workbook book = workbookOf(runOutcomeOf(CalculationInput{}));
    const Sheet& summary = book.sheet(kSummaryHeading);
    ASSERT_EQ(summary.rows.size(), 1u);
    EXPECT_EQ(summary.rows[0].size(), 4u);
    const Sheet& inputs = book.sheet(exports::kInputSheetName);
    EXPECT_EQ(inputs.cell(1, 1).kind, Kind::Missing) << "no brand";
    EXPECT_EQ(inputs.cell(2, 1).kind, Kind::Missing) << "no kind";
}

TEST(Workbook, EachSheetPrintsOnePageWide) {
    const Workbook book = workbookOf(runOutcomeOf(example()));
    const std::pair<std::string_view, const char*> sheets[] = {
        {exports::kInputSheetName, "$7:$7"},
        {kSummaryHeading, "$1:$1"},
    };
    for (const auto& [name, titles] : sheets) {
        const Sheet& sheet = book.sheet(name);
        SCOPED_TRACE(sheet.name);
        EXPECT_TRUE(sheet.fitToPage);
        EXPECT_EQ(sheet.pageSetup.count("fitToWidth") ? sheet.pageSetup.at("fitToWidth") : "1",
                  "1");
        EXPECT_EQ(sheet.pageSetup.count("fitToHeight") ? sheet.pageSetup.at("fitToHeight") : "1",
                  "0");
        EXPECT_EQ(sheet.pageSetup.count("paperSize") ? sheet.pageSetup.at("paperSize") : "", "9");
        EXPECT_EQ(sheet.printTitles, titles) << "the column titles on every page";
    }
}

TEST(Workbook, TitleIsTheDocumentsTitle) {
    const RunOutcome data = runOutcomeOf(example());
    EXPECT_EQ(workbookOf(data).title, exports::documentTitle(data));
    EXPECT_EQ(workbookOf(data).title,
              "Расчет выбросов — источник __________, МС-17, Пневматический");
}

TEST(Workbook, TypedTextsAreKeptWholeAndValid) {
    RunOutcome data = runOutcomeOf(example());
    // More than a cell holds: it goes on in the cells to the right, nothing lost.
    std::string longSource;
    for (int i = 0; i < 40000; ++i) longSource += "Ж";
    longSource += "конец";
    data.input.sourceNumber = data.typed.sourceNumber = longSource;
    data.typed.annualMass = "<x>&\x01\xff\n2";
    const Workbook book = workbookOf(data);
    const Sheet& sheet = book.sheet(exports::kInputSheetName);
    ASSERT_EQ(sheet.cell(0, 1).kind, Kind::Text);
    ASSERT_EQ(sheet.cell(0, 2).kind, Kind::Text);
    EXPECT_EQ(sheet.cell(0, 1).text.size(), 32767u * 2) << "a full cell of two-byte letters";
    EXPECT_EQ(sheet.cell(0, 1).text + sheet.cell(0, 2).text, longSource);
    expectText(sheet, 7, 2, "<x>&\xEF\xBF\xBD\xEF\xBF\xBD\n2");
}

// A source of two materials, the second left out for an input error: a sheet of each material's
// inputs, one of their own tables, and the source's totals with their rule.
struct TwoMaterialSource {
    std::vector<RunOutcome> runs;
    SourceSummary summary;
};

TwoMaterialSource twoMaterialSource() {
    TwoMaterialSource source;
    source.runs.push_back(runOutcomeOf(example("МС-17")));
    CalculationInput faulty = example("НЦ-0135");
    faulty.workingDays = "0";
    source.runs.push_back(runOutcomeOf(faulty));
    source.summary.number = "0001";
    source.summary.totals = totalsOf(source.runs[0].result);
    source.summary.erroneousUses = 1;
    return source;
}

TEST(Workbook, SourceOfSeveralMaterialsHasTheSourcesSheets) {
    const TwoMaterialSource source = twoMaterialSource();
    const std::optional<std::string> bytes =
        exports::workbook(ReportSubject(source.runs, source.summary));
    ASSERT_TRUE(bytes);
    const Workbook book = readWorkbook(*bytes);
    ASSERT_EQ(book.sheets.size(), 3u);
    EXPECT_EQ(book.title, "Расчет выбросов — источник 0001, материалов: 2");

    const Sheet& inputs = book.sheets[0];
    EXPECT_EQ(inputs.name, exports::kInputSheetName);
    expectText(inputs, 0, 0, "Материал 1 из 2");
    expectText(inputs, 1, 0, "Номер источника");
    expectText(inputs, 2, 1, "МС-17");
    // The second block, after the first's 14 rows and a blank one: left out, with its message.
    expectText(inputs, 16, 0, "Материал 2 из 2");
    expectText(inputs, 17, 0, "Не учтен в итогах по источнику: ошибка в исходных данных.");
    expectText(inputs, 18, 0, "Рабочих дней в году не может быть 0 !!!");
    expectText(inputs, 20, 1, "НЦ-0135");

    const Sheet& materials = book.sheets[1];
    EXPECT_EQ(materials.name, exports::kMaterialSummarySheetName);
    expectText(materials, 0, 0, "Материал 1 из 2, марка МС-17");
    expectText(materials, 1, 0, std::string(kSummaryColumns[0]));
    expectText(materials, 2, 0, "2902");
    expectNumber(materials, 2, 3, 0.06063);

    const Sheet& totals = book.sheets[2];
    EXPECT_EQ(totals.name, kSummaryHeading);
    // The tables' cells fit; the notes below them run on across the columns.
    Sheet tables = totals;
    tables.rows.resize(3);
    expectColumnsHoldTheirCells(tables, 0);
    const std::vector<SummaryRow> rows = totalsRows(source.summary.totals);
    ASSERT_EQ(rows.size(), 2u);  // the aerosol and xylene
    for (std::size_t i = 0; i < rows.size(); ++i) {
        expectText(totals, i + 1, 0, std::string(code(rows[i].substance)));
        expectNumber(totals, i + 1, 2, exports::asPrinted(rows[i].maxOneTime));
        expectNumber(totals, i + 1, 3, exports::asPrinted(rows[i].gross));
    }
    expectText(totals, 4, 0, "Материалов на источнике - 2, учтено в итогах - 1.");
    expectText(totals, 6, 0, std::string(kSeparateRuleText));
    expectText(totals, 8, 0, "Материал 2 из 2, марка НЦ-0135");
}

// The cleaning after the totals' notes, as the source's report has it: the unit, its figures as
// numbers, the rule, then what leaves the source in the totals' columns.
TEST(Workbook, SourceWithGasCleaningShowsItAfterTheTotals) {
    TwoMaterialSource source = twoMaterialSource();
    CleaningSummary cleaning{"Гидрофильтр ГФ-2", 90, 12.5, 80, source.summary.totals};
    for (SubstanceTotal& t : cleaning.emitted) t.gross *= 0.28;
    source.summary.cleaning = cleaning;
    const std::optional<std::string> bytes =
        exports::workbook(ReportSubject(source.runs, source.summary));
    ASSERT_TRUE(bytes);
    const Workbook book = readWorkbook(*bytes);
    const Sheet& totals = book.sheet(kSummaryHeading);
    // After the totals' table, its blank row, its four notes and a blank row.
    expectText(totals, 10, 0, "Газоочистка");
    expectText(totals, 11, 0, "Газоочистная установка - Гидрофильтр ГФ-2");
    expectText(totals, 12, 0, "Фактическая степень очистки по окрасочному аэрозолю (2902), %");
    expectNumber(totals, 12, 3, 90);
    expectNumber(totals, 13, 3, 12.5);
    expectText(totals, 14, 0, "Коэффициент обеспеченности очисткой K, %");
    expectNumber(totals, 14, 3, 80);
    expectText(totals, 18, 0, std::string(kAfterCleaningHeading));
    expectText(totals, 19, 0, std::string(kSummaryColumns[0]));
    const std::vector<SummaryRow> rows = afterCleaningRows(source.summary);
    ASSERT_EQ(rows.size(), 2u);  // the aerosol and xylene, as the totals
    for (std::size_t i = 0; i < rows.size(); ++i) {
        expectText(totals, 20 + i, 0, std::string(code(rows[i].substance)));
        expectNumber(totals, 20 + i, 2, exports::asPrinted(rows[i].maxOneTime));
        expectNumber(totals, 20 + i, 3, exports::asPrinted(rows[i].gross));
    }
    EXPECT_EQ(totals.rows.size(), 22u);

    // One good use with cleaning is the source's workbook, not the run's.
    const std::vector<RunOutcome> one = {source.runs[0]};
    SourceSummary summary = source.summary;
    summary.erroneousUses = 0;
    const Workbook single = readWorkbook(exports::workbook(ReportSubject(one, summary)).value());
    ASSERT_EQ(single.sheets.size(), 3u);
    expectText(single.sheet(kSummaryHeading), 8, 0, "Газоочистка");
}

// The width of a column that has none of its own, in characters.
constexpr double kDefaultColumnWidth = 8.43;

// The headings above the tables span them in one merged cell, in one line, and that cell is wide
// enough for the heading: none wraps in the narrow first column and loses its first line.
TEST(Workbook, HeadingsSpanTheirTablesInOneMergedCell) {
    TwoMaterialSource source = twoMaterialSource();
    source.summary.cleaning = CleaningSummary{"Гидрофильтр", 90, 12.5, 100, source.summary.totals};
    const Workbook book =
        readWorkbook(exports::workbook(ReportSubject(source.runs, source.summary)).value_or(""));
    struct Heading {
        std::string_view sheet;
        std::size_t row;
        std::string text;
        std::string merged;
    };
    const Heading headings[] = {
        {exports::kInputSheetName, 0, "Материал 1 из 2", "A1:C1"},
        {exports::kInputSheetName, 16, "Материал 2 из 2", "A17:C17"},
        {exports::kMaterialSummarySheetName, 0, "Материал 1 из 2, марка МС-17", "A1:D1"},
        {exports::kMaterialSummarySheetName, 5, "Материал 2 из 2, марка НЦ-0135", "A6:D6"},
        {kSummaryHeading, 10, "Газоочистка", "A11:D11"},
        {kSummaryHeading, 18, std::string(kAfterCleaningHeading), "A19:D19"},
    };
    for (const Heading& h : headings) {
        SCOPED_TRACE(h.merged + " " + h.text);
        const Sheet& sheet = book.sheet(h.sheet);
        expectText(sheet, h.row, 0, h.text);
        EXPECT_FALSE(sheet.cell(h.row, 0).wrapped);
        std::string merged;
        for (const std::string& range : sheet.mergedCells) merged += range + " ";
        EXPECT_NE(std::find(sheet.mergedCells.begin(), sheet.mergedCells.end(), h.merged),
                  sheet.mergedCells.end())
            << merged;
        const auto last = std::size_t(h.merged[h.merged.find(':') + 1] - 'A');
        double width = 0;
        for (std::size_t column = 0; column <= last; ++column) {
            const auto set = sheet.columnWidths.find(int(column));
            width += set == sheet.columnWidths.end() ? kDefaultColumnWidth : set->second;
        }
        EXPECT_GE(width, double(utf8::characterCount(h.text)));
    }
    // Only headings are merged: the tables' own cells and the notes stay cells of their own.
    EXPECT_EQ(book.sheet(kSummaryHeading).mergedCells.size(), 2u);
}

// A source whose only use is good reports as that run, and exports as it.
TEST(Workbook, SourceOfOneGoodMaterialIsThatRunsWorkbook) {
    const TwoMaterialSource source = twoMaterialSource();
    const std::vector<RunOutcome> one = {source.runs[0]};
    SourceSummary summary = source.summary;
    summary.erroneousUses = 0;
    EXPECT_EQ(exports::workbook(ReportSubject(one, summary)), exports::workbook(one[0]));
}

}  // namespace
}  // namespace tarvesko
