// SPDX-License-Identifier: MIT
// The figures of a plant's inventory as people and programs read them: a use's working time
// within a day and a year, and the emissions, volumes and concentrations of the workbook, the
// document, its page and emissions.csv with their decimals and none of the arithmetic's noise,
// read back from the files written with a decimal comma.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/numbers.h"
#include "project/outputs/inventory_files.h"
#include "project/outputs/inventory_tables.h"
#include "project/outputs/plant_outputs.h"
#include "report/windows1251.h"
#include "run_fixture.h"
#include "tests/report/report_fixture.h"
#include "tests/support/package_reader.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

using project::InventoryRow;
using project::Project;
using project::Source;
using project::SourceOutcome;
using testsupport::kFooter;
using testsupport::readFile;
using testsupport::sourceOf;
using testsupport::useOf;

project::MaterialUse paintedAndDried(std::string brand, std::string method,
                                     std::array<std::string, 5> times) {
    project::MaterialUse use = useOf(std::move(brand), std::move(method));
    use.input.paintingHours = times[0];
    use.input.paintingMinutes = times[1];
    use.input.dryingHours = times[2];
    use.input.dryingMinutes = times[3];
    use.input.workingDays = times[4];
    return use;
}

// Columns of «Источники выделения».
constexpr std::size_t kHoursPerDay = 3, kHoursPerYear = 4, kGramsPerSecond = 7, kTonnesPerYear = 8;

TEST(InventoryHours, PaintingAndDryingAtMostADayOnTheWorkingDays) {
    const struct {
        std::array<std::string, 5> times;  // painting h, min, drying h, min, days
        double perDay, perYear;
    } cases[] = {
        // A drying of 48 h goes on into the next days: the use works all of this one.
        {{"6", "30", "48", "0", "247"}, 24, 24 * 247},
        {{"2", "0", "1", "0", "200"}, 3, 600},
        {{"4", "0", "1", "20", "247"}, 16.0 / 3, 16.0 / 3 * 247},
        {{"16", "0", "8", "0", "365"}, 24, 8760},  // exactly a day, every day
        {{"23", "59", "0", "2", "365"}, 24, 8760},
        {{"4", "00", "24", "00", "180"}, 24, 4320},  // the window's first texts
        {{"0", "30", "0", "15", "1"}, 0.75, 0.75},
        {{"2", "0", "1", "0", "247.5"}, 3, 742.5},  // printed "247,5": the number is the run's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.times[0] + " h " + c.times[1] + " min + " + c.times[2] + " h " + c.times[3] +
                     " min, " + c.times[4] + " days");
        const Source source = sourceOf("1", {paintedAndDried("МС-17", "Пневматический", c.times)});
        const SourceOutcome outcome = project::computeSource(source, ',');
        ASSERT_TRUE(outcome.uses[0].good());
        ASSERT_EQ(outcome.workingTime.size(), 1u);
        EXPECT_DOUBLE_EQ(outcome.workingTime[0].hoursPerDay, c.perDay);
        EXPECT_DOUBLE_EQ(outcome.workingTime[0].hoursPerYear, c.perYear);
        std::vector<InventoryRow> rows;
        project::appendEmissionOriginRows(rows, source, outcome);
        ASSERT_GE(rows.size(), 2u);
        for (const InventoryRow& row : rows) {
            ASSERT_TRUE(row[kHoursPerDay].number && row[kHoursPerYear].number);
            EXPECT_DOUBLE_EQ(*row[kHoursPerDay].number, c.perDay);
            EXPECT_DOUBLE_EQ(*row[kHoursPerYear].number, c.perYear);
            EXPECT_LE(*row[kHoursPerDay].number, 24);
            EXPECT_LE(*row[kHoursPerYear].number, 8760);
        }
    }
    // A use with an input error works no hours: its line says why, with no figure.
    const Source broken =
        sourceOf("2", {paintedAndDried("МС-17", "Пневматический", {"6", "30", "48", "0", "0"})});
    const SourceOutcome outcome = project::computeSource(broken, ',');
    ASSERT_FALSE(outcome.uses[0].good());
    EXPECT_EQ(outcome.workingTime[0].hoursPerDay, 0);
    EXPECT_EQ(outcome.workingTime[0].hoursPerYear, 0);
    std::vector<InventoryRow> rows;
    project::appendEmissionOriginRows(rows, broken, outcome);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0][kHoursPerDay].number);
    EXPECT_FALSE(rows[0][kHoursPerYear].number);
}

// The engineer's plant: the enamel painted 6 h 30 min and dried 48 h on 247 days beside a primer
// at the same time, a filter, the volume from velocity and mouth; and a source with its volume
// given. Their sums and cleaning leave noise such as 0.0010958099999999998 g/s.
Project engineersPlant() {
    Project plant;
    plant.sources.push_back(
        sourceOf("0001",
                 {paintedAndDried("МС-17", "Пневматический", {"6", "30", "48", "0", "247"}),
                  paintedAndDried("НЦ-0135", "Безвоздушный", {"4", "0", "1", "20", "247"})},
                 true));
    plant.sources[0].uses[1].input.annualMass = "180";
    plant.sources[0].parameters.diameter = 0.63;
    plant.sources[0].parameters.velocity = 5.354;
    plant.sources[0].cleaning = project::GasCleaning{"Фильтр ФВ-1", 90, 0, 100};
    plant.sources.push_back(sourceOf(
        "0002", {paintedAndDried("НЦ-0135", "Пневматический", {"2", "0", "1", "0", "200"})}));
    plant.sources[1].uses[0].input.annualMass = "52.17";
    plant.sources[1].parameters.volume = 0.3;
    return plant;
}

bool isNumberText(std::string_view text) {
    return !text.empty() && text.find_first_not_of("-0123456789,") == std::string_view::npos &&
           text.find_first_of("0123456789") != std::string_view::npos;
}

// The cells' texts of every row of every table of the document, in their order.
std::vector<std::vector<std::string>> documentRows(const std::string& odt) {
    const testsupport::XmlTree content(
        testsupport::entryBytes(testsupport::unzip(odt), "content.xml"));
    std::vector<std::vector<std::string>> rows;
    for (const xmlNode* row : testsupport::elementsNamed(content.root(), "table:table-row")) {
        std::vector<std::string> cells;
        for (const xmlNode* cell : testsupport::childrenNamed(row, "table:table-cell"))
            cells.push_back(testsupport::textOf(cell));
        rows.push_back(std::move(cells));
    }
    return rows;
}

// The same of the page: each <tr>'s <td> texts, markup dropped.
std::vector<std::vector<std::string>> pageRows(const std::string& page) {
    const std::string html = windows1251ToUtf8(page);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t at = html.find("<tr"); at != std::string::npos;
         at = html.find("<tr", at + 1)) {
        const std::size_t end = html.find("</tr>", at);
        std::vector<std::string> cells;
        for (std::size_t td = html.find("<td", at); td < end; td = html.find("<td", td + 1)) {
            const std::size_t close = html.find("</td>", td);
            std::string text;
            bool inTag = false;
            for (char c : html.substr(td, close - td)) {
                if (c == '<') inTag = true;
                if (!inTag) text += c;
                if (c == '>') inTag = false;
            }
            cells.push_back(text);
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

// Whether `rows` holds a row whose texts say what the workbook's row says: its texts, and its
// numbers as texts that read back to them with a comma.
bool holdsRow(const std::vector<std::vector<std::string>>& rows,
              const std::vector<testsupport::SheetCell>& cells) {
    for (const std::vector<std::string>& row : rows) {
        if (row.size() < cells.size()) continue;
        bool same = true;
        for (std::size_t c = 0; c < cells.size() && same; ++c) {
            const testsupport::SheetCell& cell = cells[c];
            if (cell.kind == testsupport::SheetCell::Kind::Number)
                same = isNumberText(row[c]) && numberOf(row[c], ',') == cell.number;
            else
                same = row[c] == cell.text;
        }
        if (same) return true;
    }
    return false;
}

// The cells of `columns` of a row of the workbook, for a document that splits its table.
std::vector<testsupport::SheetCell> picked(const std::vector<testsupport::SheetCell>& cells,
                                           std::initializer_list<std::size_t> columns) {
    std::vector<testsupport::SheetCell> some;
    for (std::size_t c : columns)
        some.push_back(c < cells.size() ? cells[c] : testsupport::SheetCell{});
    return some;
}

// A row of «Источники выбросов» whole, or split as a document too narrow for it prints it: its
// parameters (on a source's first row) and its emissions, each under the source's number.
bool holdsSourceRow(const std::vector<std::vector<std::string>>& rows,
                    const std::vector<testsupport::SheetCell>& cells) {
    if (holdsRow(rows, cells)) return true;
    const std::vector<testsupport::SheetCell> parameters =
        picked(cells, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    bool hasParameters = false;
    for (std::size_t c = 1; c < parameters.size(); ++c)
        hasParameters |= parameters[c].kind != testsupport::SheetCell::Kind::Missing;
    return holdsRow(rows, picked(cells, {0, 14, 15, 16, 17, 18, 19})) &&
           (!hasParameters || holdsRow(rows, parameters));
}

// A sheet's first row of figures, after its title and its columns' titles.
constexpr std::size_t kFirstRow = 2;

// A workbook's figure is the number its printed digits read back to, as numberOf reads them:
// large and small, negative, with the arithmetic's noise, to each column's decimals or to 15
// significant digits.
TEST(InventoryFigures, AWorkbooksFigureIsItsPrintedDigitsReadBack) {
    const double values[] = {0,
                             -0.0,
                             0.05217000000000001,
                             0.1 + 0.2,
                             24,
                             -3.5e-9,
                             1e-300,
                             123456789.123456789,
                             1e20,
                             -7.25e15,
                             0.000049,
                             0.99999999,
                             2.5e-5};
    for (const double value : values) {
        for (const std::optional<int> decimals :
             {std::optional<int>(), std::optional<int>(2), std::optional<int>(3),
              std::optional<int>(4), std::optional<int>(8)}) {
            const project::InventoryCell cell = project::numberCell(value, decimals);
            const double printed = numberOf(project::cellText(cell, '.'), '.');
            EXPECT_EQ(project::cellNumber(cell), printed)
                << value << " to " << decimals.value_or(-1) << " decimals";
            EXPECT_EQ(std::signbit(project::cellNumber(cell)), std::signbit(printed)) << value;
        }
    }
}

TEST(InventoryFigures, TheFilesSayWhatTheDocumentsPrintWithoutNoise) {
    const Project plant = engineersPlant();
    testsupport::ScratchFolder scratch;
    std::vector<SourceOutcome> outcomes;
    for (auto& [index, outcome] :
         project::writePlantOutputs(OutputFolder(scratch.path().string()), plant, ',', kFooter, {}))
        outcomes.push_back(std::move(outcome));
    ASSERT_EQ(outcomes.size(), 2u);
    // Noise the arithmetic left, which the files must not show.
    ASSERT_EQ(exactNumberText(outcomes[0].emitted[0].maxOneTime), "0.0010958099999999998");

    // emissions.csv: a line per source and substance, its figures with at most 12 significant
    // digits, each the shortest text of its value, within those digits of the outcome's.
    std::stringstream csv(readFile(scratch.path() / project::kEmissionsCsvName));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "source_number,code,official_name,g_per_s,t_per_year");
    std::size_t lines = 0;
    for (std::size_t s = 0; s < outcomes.size(); ++s)
        for (std::size_t i = 0; i < kTotalsCount; ++i) {
            if (outcomes[s].totals[i].gross == 0) continue;
            ASSERT_TRUE(std::getline(csv, line));
            ++lines;
            const std::size_t gramsAt = line.rfind(',', line.rfind(',') - 1) + 1;
            const std::string grams = line.substr(gramsAt, line.rfind(',') - gramsAt);
            const std::string tonnes = line.substr(line.rfind(',') + 1);
            SCOPED_TRACE(line);
            EXPECT_EQ(line.rfind(plant.sources[s].number + ",", 0), 0u);
            for (const auto& [text, value] : {std::pair{grams, outcomes[s].emitted[i].maxOneTime},
                                              std::pair{tonnes, outcomes[s].emitted[i].gross}}) {
                ASSERT_EQ(text.find_first_not_of("0123456789."), std::string::npos) << text;
                const double read = numberOf(text, '.');
                EXPECT_EQ(exactNumberText(read), text);
                EXPECT_LE(text.substr(text.find_first_of("123456789")).size(), 13u) << text;
                EXPECT_NEAR(read, value, 5e-12 * value);
            }
        }
    EXPECT_FALSE(std::getline(csv, line)) << line;
    EXPECT_GE(lines, 15u);
    const std::string emissions = readFile(scratch.path() / project::kEmissionsCsvName);
    EXPECT_NE(emissions.find(",0.00109581,0.0062295\n"), std::string::npos) << emissions;

    // inventory.xlsx: the hours within a day and a year, the figures with their decimals.
    const testsupport::Workbook book =
        testsupport::readWorkbook(readFile(scratch.path() / project::kInventoryWorkbookName));
    const testsupport::Sheet& origins = book.sheet(project::kEmissionOriginsSheet);
    const testsupport::Sheet& sources = book.sheet(project::kEmissionSourcesSheet);
    ASSERT_GT(origins.rows.size(), 10u);
    std::size_t enamel = 0;
    for (std::size_t r = kFirstRow; r < origins.rows.size(); ++r) {
        SCOPED_TRACE(r);
        const double perDay = origins.cell(r, kHoursPerDay).number;
        const double perYear = origins.cell(r, kHoursPerYear).number;
        EXPECT_LE(perDay, 24);
        EXPECT_LE(perYear, 8760);
        if (origins.cell(r, 2).text == "МС-17, Пневматический") {
            ++enamel;
            EXPECT_EQ(perDay, 24);
            EXPECT_EQ(perYear, 5928);
        }
        for (std::size_t column : {kGramsPerSecond, kTonnesPerYear})
            EXPECT_EQ(roundedNumber(origins.cell(r, column).number, 8),
                      origins.cell(r, column).number);
    }
    EXPECT_EQ(enamel, 2u);  // the aerosol and xylene
    // Hours to 2 decimals: 4 h + 1 h 20 min is 5.33 h a day, 1317.33 h a year.
    std::size_t primer = 0;
    for (std::size_t r = kFirstRow; r < origins.rows.size(); ++r)
        if (origins.cell(r, 2).text == "НЦ-0135, Безвоздушный") {
            ++primer;
            EXPECT_EQ(origins.cell(r, kHoursPerDay).number, 5.33);
            EXPECT_EQ(origins.cell(r, kHoursPerYear).number, 1317.33);
        }
    EXPECT_GT(primer, 2u);
    // Volume, concentration, g/s and t/year of «Источники выбросов».
    const std::pair<std::size_t, int> decimals[] = {{12, 4}, {16, 3}, {17, 8}, {18, 8}};
    for (std::size_t r = kFirstRow; r < sources.rows.size(); ++r)
        for (const auto& [column, places] : decimals) {
            const testsupport::SheetCell& cell = sources.cell(r, column);
            if (cell.kind != testsupport::SheetCell::Kind::Number) continue;
            EXPECT_EQ(roundedNumber(cell.number, places), cell.number)
                << "row " << r << " column " << column;
        }
    EXPECT_EQ(sources.cell(kFirstRow, 12).number, 1.669);  // 1.6689731392548 m³/s computed
    bool butylAcetate = false;
    for (std::size_t r = kFirstRow; r < sources.rows.size(); ++r)
        if (sources.cell(r, 0).text == "0001" && sources.cell(r, 14).text == "1210") {
            butylAcetate = true;
            EXPECT_EQ(sources.cell(r, 16).number, 22.32);  // of 22.3200836034023 mg/m³
        }
    EXPECT_TRUE(butylAcetate);

    // The document and its page print, with the comma, the very figures the workbook holds.
    const auto document = documentRows(readFile(scratch.path() / project::kPlantReportName));
    const auto page = pageRows(readFile(scratch.path() / project::kPlantReportPageName));
    for (const testsupport::Sheet* sheet : {&origins, &sources})
        for (std::size_t r = kFirstRow; r < sheet->rows.size(); ++r) {
            const auto holds = sheet == &sources ? holdsSourceRow : holdsRow;
            EXPECT_TRUE(holds(document, sheet->rows[r])) << sheet->name << " row " << r;
            EXPECT_TRUE(holds(page, sheet->rows[r])) << sheet->name << " row " << r;
        }
    for (const auto* rows : {&document, &page})
        for (const std::vector<std::string>& row : *rows)
            for (const std::string& text : row) {
                EXPECT_NE(text, "54,5");
                EXPECT_NE(text, "13461,5");
                EXPECT_NE(text, "1,6689731392548");
            }
}

}  // namespace
}  // namespace tarvesko
