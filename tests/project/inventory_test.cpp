// SPDX-License-Identifier: MIT
// A plant's inventory: the gas-cleaning rule against runs without cleaning, the concentration,
// the workbook's four sheets read back, the plant's report as LibreOffice reads it, the files
// for other programs byte for byte, and a source report with its cleaning.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>

#include "calc/csv_table.h"
#include "calc/numbers.h"
#include "calc/pollutant_names.h"
#include "export/workbook_sheet.h"
#include "project/outputs/inventory_files.h"
#include "project/outputs/inventory_tables.h"
#include "project/outputs/plant_outputs.h"
#include "project/outputs/plant_payment.h"
#include "project/outputs/plant_source_report.h"
#include "project/outputs/plant_summary.h"
#include "project/outputs/report_file_names.h"
#include "report/windows1251.h"
#include "run_fixture.h"
#include "tests/exports/export_fixture.h"
#include "tests/exports/libre_office.h"
#include "tests/report/report_fixture.h"
#include "tests/support/golden_bytes.h"
#include "tests/support/package_reader.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using project::GasCleaning;
using project::Project;
using project::Source;
using project::SourceOutcome;
using testsupport::kFooter;
using testsupport::sourceOf;
using testsupport::useOf;

// Runs small fixed plants through the calculation and the writers of their outputs, then holds
// what was written against the computed outcomes, a rule restated here or fixed bytes.
// WrittenPlant writes a plant's outputs into its scratch folder while it is constructed and keeps
// the outcomes, so a test can compare a cell or a line with the number behind it. An outcome's
// totals, emitted, caught and concentration run in parallel: index i is the same substance in
// them, with the aerosol at 0. Tests address the sources of inventoryPlant by position, so their
// order and values are part of the expectations.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Three sources: a filter of 90 % for the aerosol working all the time, with the volume given;
// a unit that works 80 % of the time, the volume from velocity and a round mouth; and one
// without cleaning or volume.
Project inventoryPlant() {
    Project plant;
    plant.plant = {"Завод \"Прибор\"", "", "г. Тула, ул. Литейная, 1", "Иванова А. П.", 2027, 1};
    project::MaterialUse enamel = useOf("МС-17", "Пневматический");
    enamel.workshop = "Цех 2";
    enamel.section = "Окрасочный участок";
    plant.sources.push_back(sourceOf("0001", {enamel, useOf("НЦ-0135", "Безвоздушный")}, true));
    plant.sources[0].name = "Окрасочная камера";
    plant.sources[0].parameters.kind = project::SourceKind::Organised;
    plant.sources[0].parameters.height = 12;
    plant.sources[0].parameters.volume = 2.5;
    plant.sources[0].cleaning = GasCleaning{"Фильтр ФВ-1", 90, 0, 100};

    plant.sources.push_back(sourceOf("0002", {useOf("НЦ-0135", "Пневматический")}));
    plant.sources[1].parameters.diameter = 0.5;
    plant.sources[1].parameters.velocity = 4;
    plant.sources[1].cleaning = GasCleaning{"Гидрофильтр", 90, 20, 80};

    plant.sources.push_back(sourceOf("0003", {useOf("МС-17", "Окунание")}));
    plant.sources[2].parameters.kind = project::SourceKind::Unorganised;
    return plant;
}

// The rule as written for the user, applied to a run of the same source without cleaning.
Totals referenceAfterCleaning(const Source& source) {
    // The copy keeps the caller's source as it was. The run without a unit gives the amounts the
    // rule starts from, independently of the cleaning under test.
    Source bare = source;
    bare.cleaning.reset();
    const Totals before = project::computeSource(bare, '.').totals;
    const GasCleaning& c = *source.cleaning;
    Totals after = before;
    for (SubstanceTotal& t : after) {
        const double eta =
            t.substance == Substance::PaintAerosol ? c.aerosolEfficiency : c.solventsEfficiency;
        // For η = 90 and a coverage of 80 the factor is 1 - 0.9 · 0.8 = 0.28. The caller compares
        // doubles exactly, so regrouping these operations could make the last bit differ.
        t.gross = t.gross * (1 - eta / 100 * (c.coverage / 100));
        // Partial coverage leaves the one-time maximum whole; at full coverage it falls by the
        // efficiency alone, for η = 90 to a tenth.
        if (c.coverage == 100) t.maxOneTime = t.maxOneTime * (1 - eta / 100);
    }
    return after;
}

TEST(InventoryCleaning, TotalsAfterCleaningAreTheRuleAppliedToRunsWithoutIt) {
    const Project plant = inventoryPlant();
    // The loop stops before the third source, which has no cleaning: referenceAfterCleaning
    // dereferences the optional and needs it set.
    for (std::size_t s = 0; s < 2; ++s) {
        SCOPED_TRACE(plant.sources[s].number);
        const SourceOutcome outcome = project::computeSource(plant.sources[s], '.');
        const Totals expected = referenceAfterCleaning(plant.sources[s]);
        for (std::size_t i = 0; i < kTotalsCount; ++i) {
            EXPECT_EQ(outcome.emitted[i].substance, expected[i].substance);
            EXPECT_EQ(outcome.emitted[i].gross, expected[i].gross) << i;
            EXPECT_EQ(outcome.emitted[i].maxOneTime, expected[i].maxOneTime) << i;
        }
        // Index 0 is the aerosol. It has to be above zero for a reduction to be visible at all in
        // the next check.
        ASSERT_GT(outcome.totals[0].gross, 0);
        EXPECT_LT(outcome.emitted[0].gross, outcome.totals[0].gross);
    }
    // K = 100: the worst 20 minutes cleaned too; K = 80: they fall when the unit is off.
    const SourceOutcome full = project::computeSource(plant.sources[0], '.');
    // Exact equality works here because 90 / 100 rounds to the same double as the literal 0.9.
    EXPECT_EQ(full.emitted[0].maxOneTime, full.totals[0].maxOneTime * (1 - 0.9));
    EXPECT_EQ(full.emitted[1].gross, full.totals[1].gross);  // the solvents' η is 0
    const SourceOutcome part = project::computeSource(plant.sources[1], '.');
    for (std::size_t i = 0; i < kTotalsCount; ++i)
        EXPECT_EQ(part.emitted[i].maxOneTime, part.totals[i].maxOneTime);
    // Without cleaning the source emits what its uses give off.
    const SourceOutcome none = project::computeSource(plant.sources[2], '.');
    // With no unit nothing is caught, and the emitted amounts equal the totals exactly, not just
    // nearly.
    for (std::size_t i = 0; i < kTotalsCount; ++i) {
        EXPECT_EQ(none.emitted[i].gross, none.totals[i].gross);
        EXPECT_EQ(none.caught[i], 0);
    }
}

TEST(InventoryCleaning, ConcentrationIsGramsPerSecondOverTheVolume) {
    const Project plant = inventoryPlant();
    const SourceOutcome given = project::computeSource(plant.sources[0], '.');
    ASSERT_TRUE(given.volume);
    // A volume given by the user is taken as it stands and not flagged as computed.
    EXPECT_EQ(*given.volume, 2.5);
    EXPECT_FALSE(given.volumeComputed);
    const SourceOutcome computed = project::computeSource(plant.sources[1], '.');
    ASSERT_TRUE(computed.volume);
    EXPECT_TRUE(computed.volumeComputed);
    // Velocity times the area of the round mouth, πd²/4: 4 · π · 0.25 / 4 is about 0.785. The
    // comparison allows a few last bits, as the order of the factors may differ.
    EXPECT_DOUBLE_EQ(*computed.volume, 4 * std::numbers::pi * 0.5 * 0.5 / 4);
    for (const SourceOutcome* outcome : {&given, &computed})
        for (std::size_t i = 0; i < kTotalsCount; ++i) {
            // The assertion comes before the dereference of the optional. In the expected value,
            // the factor 1000 turns grams into milligrams.
            ASSERT_TRUE(outcome->concentration[i]);
            EXPECT_EQ(*outcome->concentration[i],
                      outcome->emitted[i].maxOneTime / *outcome->volume * 1000);
        }
    const SourceOutcome unknown = project::computeSource(plant.sources[2], '.');
    // Without a volume the concentration is absent rather than zero, so a reader cannot take an
    // unknown for a clean result.
    EXPECT_FALSE(unknown.volume);
    EXPECT_FALSE(unknown.concentration[0]);
    // A mouth of length × width.
    Source square = plant.sources[2];
    square.parameters.length = 0.4;
    square.parameters.width = 0.5;
    square.parameters.velocity = 3;
    bool flagged = false;
    // The expected volume is 3 · 0.2 = 0.6, grouped as velocity times area because the comparison
    // is exact. `flagged` starts false, so a true afterwards was set by gasVolume.
    EXPECT_EQ(project::gasVolume(square.parameters, flagged), 3 * (0.4 * 0.5));
    EXPECT_TRUE(flagged);
}

// The folder a plant's outputs were written to, with the plant's outcomes.
struct WrittenPlant {
    // Members are initialised in the order of declaration, so the folder and the plant exist
    // before the constructor's body writes the one into the other.
    testsupport::ScratchFolder scratch;
    Project plant = inventoryPlant();
    std::vector<SourceOutcome> outcomes;
    std::vector<std::string> lines;

    explicit WrittenPlant(char separator = '.') {
        const OutputFolder folder(scratch.path().string());
        project::OutputEvents events;
        events.summary = [this](const std::string& path, bool written, const std::string& m) {
            lines.push_back(path + (written ? "" : " " + m));
        };
        // The outcomes are moved out of the returned container and their index is dropped. The
        // tests read outcomes[s] as that of plant.sources[s], so they need them to come back in
        // the order of the sources.
        for (auto& [index, outcome] :
             project::writePlantOutputs(folder, plant, separator, kFooter, events))
            outcomes.push_back(std::move(outcome));
    }
    std::string file(std::string_view name) const { return readFile(scratch.path() / name); }
};

// The line of `sheet` whose cells `key` and `keyColumn2` hold the texts asked for, below its title
// and the columns' titles.
std::size_t rowOf(const testsupport::Sheet& sheet, std::size_t column, const std::string& text,
                  std::size_t column2, const std::string& text2) {
    for (std::size_t r = 2; r < sheet.rows.size(); ++r)
        if (sheet.cell(r, column).text == text && sheet.cell(r, column2).text == text2) return r;
    ADD_FAILURE() << "no line " << text << " " << text2 << " in " << sheet.name;
    return 0;
}

// The cell holds `value` as the plant's documents print it: to `decimals` places (g/s and
// t/year 8, m³/s 4, mg/m³ 3), or with 15 significant digits when the column has no such unit.
void expectNumber(const testsupport::Sheet& sheet, std::size_t row, std::size_t column,
                  double value, std::optional<int> decimals = std::nullopt) {
    const testsupport::SheetCell& cell = sheet.cell(row, column);
    ASSERT_EQ(cell.kind, testsupport::SheetCell::Kind::Number)
        << sheet.name << " row " << row << " column " << column << ": " << cell.text;
    EXPECT_EQ(cell.number, decimals ? roundedNumber(value, *decimals) : exports::asPrinted(value))
        << sheet.name << " row " << row << " column " << column;
}

constexpr int kPerSecondOrYear = 8, kCubicMetresPerSecond = 4, kMilligramsPerCubicMetre = 3;

TEST(InventoryWorkbook, ItsSheetsReadBackWithTheOutcomesNumbers) {
    const WrittenPlant written;
    const testsupport::Workbook book =
        testsupport::readWorkbook(written.file(project::kInventoryWorkbookName));
    ASSERT_EQ(book.sheets.size(), 5u);
    EXPECT_EQ(book.sheets[0].name, project::kEmissionOriginsSheet);
    EXPECT_EQ(book.sheets[1].name, project::kEmissionSourcesSheet);
    EXPECT_EQ(book.sheets[2].name, project::kCleaningSheet);
    EXPECT_EQ(book.sheets[3].name, project::kPlantEmissionsSheet);
    EXPECT_EQ(book.sheets[4].name, project::kPaymentSheet);
    for (const testsupport::Sheet& sheet : book.sheets) {
        SCOPED_TRACE(sheet.name);
        // Texts wrap in their columns; no number is cut.
        for (std::size_t r = 2; r < sheet.rows.size(); ++r)
            for (std::size_t c = 0; c < sheet.rows[r].size(); ++c)
                if (sheet.cell(r, c).kind == testsupport::SheetCell::Kind::Text) {
                    EXPECT_TRUE(sheet.cell(r, c).wrapped) << "row " << r << " column " << c;
                }
        for (const std::string& cut : testsupport::cutCells(sheet, 2))
            EXPECT_NE(cut.find_first_not_of("0123456789.-e", cut.rfind(": ") + 2),
                      std::string::npos)
                << cut;
    }
    const std::vector<SourceOutcome>& outcomes = written.outcomes;
    ASSERT_EQ(outcomes.size(), 3u);

    // The sources of emission: the first use of 0001 with its workshop and section.
    const testsupport::Sheet& origins = book.sheets[0];
    const std::size_t enamel = rowOf(origins, 9, "0001", 5, "2902");
    EXPECT_EQ(origins.cell(enamel, 0).text, "Цех 2");
    EXPECT_EQ(origins.cell(enamel, 1).text, "Окрасочный участок");
    EXPECT_EQ(origins.cell(enamel, 6).text, officialName(Substance::PaintAerosol));
    expectNumber(origins, enamel, 8, outcomes[0].uses[0].result.aerosolGross, kPerSecondOrYear);

    // The emission sources after cleaning, with the concentration where the volume is known.
    const testsupport::Sheet& sources = book.sheets[1];
    for (std::size_t s = 0; s < 3; ++s) {
        const std::string number = written.plant.sources[s].number;
        // The first substance the source emits (dipping leaves no aerosol).
        std::size_t i = 0;
        while (i + 1 < kTotalsCount && outcomes[s].totals[i].gross == 0) ++i;
        ASSERT_NE(outcomes[s].totals[i].gross, 0);
        const std::size_t row =
            rowOf(sources, 0, number, 14, std::string(code(outcomes[s].totals[i].substance)));
        expectNumber(sources, row, 17, outcomes[s].emitted[i].maxOneTime, kPerSecondOrYear);
        expectNumber(sources, row, 18, outcomes[s].emitted[i].gross, kPerSecondOrYear);
        if (s < 2)
            expectNumber(sources, row, 16, *outcomes[s].concentration[i], kMilligramsPerCubicMetre);
        else
            EXPECT_EQ(sources.cell(row, 16).kind, testsupport::SheetCell::Kind::Missing);
    }
    const std::size_t first = rowOf(sources, 0, "0001", 14, "2902");
    EXPECT_EQ(sources.cell(first, 2).text, "организованный");
    expectNumber(sources, first, 3, 12);
    expectNumber(sources, first, 12, 2.5, kCubicMetresPerSecond);
    const std::size_t computedVolume = rowOf(sources, 0, "0002", 14, "2902");
    EXPECT_NE(sources.cell(computedVolume, 19).text.find("рассчитан"), std::string::npos);

    // The cleaning: a line per substance of each source with a unit.
    const testsupport::Sheet& cleaning = book.sheets[2];
    const std::size_t filter = rowOf(cleaning, 1, "0001", 4, "2902");
    EXPECT_EQ(cleaning.cell(filter, 0).text, "Фильтр ФВ-1");
    expectNumber(cleaning, filter, 3, 100);
    expectNumber(cleaning, filter, 6, 90);
    expectNumber(cleaning, filter, 8, outcomes[0].caught[0], kPerSecondOrYear);
    const std::size_t water = rowOf(cleaning, 1, "0002", 4, "0621");
    expectNumber(cleaning, water, 6, 20);
    // The totals hold the aerosol first, then the volatile substances in enumerator order.
    const std::size_t toluene = static_cast<std::size_t>(Substance::Toluene) + 1;
    ASSERT_EQ(outcomes[1].totals[toluene].substance, Substance::Toluene);
    expectNumber(cleaning, water, 7, outcomes[1].takenToCleaning[toluene], kPerSecondOrYear);
    for (std::size_t r = 1; r < cleaning.rows.size(); ++r)
        EXPECT_NE(cleaning.cell(r, 1).text, "0003");

    // The plant's balance: what was emitted in all is what the sources emit after cleaning.
    const testsupport::Sheet& plant = book.sheets[3];
    const std::size_t aerosol = rowOf(plant, 0, "2902", 0, "2902");
    double leaving = 0, emitted = 0, caught = 0;
    for (const SourceOutcome& o : outcomes) {
        leaving += o.totals[0].gross;
        emitted += o.emitted[0].gross;
        caught += o.caught[0];
    }
    expectNumber(plant, aerosol, 2, leaving, kPerSecondOrYear);
    expectNumber(plant, aerosol, 5, caught, kPerSecondOrYear);
    expectNumber(plant, aerosol, 6, emitted, kPerSecondOrYear);
}

// A number as the plant's CSV files write it, read back to the very double whatever the locale.
double csvNumber(const std::string& field) {
    double value = std::nan("");
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    EXPECT_TRUE(error == std::errc() && end == field.data() + field.size()) << field;
    return value;
}

// The summary's figures after cleaning are emissions.csv's own: each source's line holds the
// numbers of its line there, and the plant's are that file's t/year summed per substance, to
// the last bit; the figures before cleaning stay in the columns they always had, and differ
// where a unit catches something. The workbook says which is which, and its plant's line after
// cleaning is the same sum.
TEST(InventoryAndSummaryTotals, TheTotalsAfterCleaningAreThoseOfEmissionsCsv) {
    const WrittenPlant written;
    const CsvTable emissions =
        readCsvTable(written.file(project::kEmissionsCsvName),
                     {"source_number", "code", "official_name", "g_per_s", "t_per_year"},
                     FieldSeparators::CommaOnly);
    ASSERT_TRUE(emissions.headerFault.empty()) << emissions.headerFault;
    std::map<std::string, double> summed;  // by code, in the file's order
    std::map<std::pair<std::string, std::string>, std::pair<double, double>> lines;
    for (const CsvRecord& record : emissions.records) {
        const std::vector<std::string>& f = record.fields;
        summed[f[1]] += csvNumber(f[4]);
        lines[{f[0], f[1]}] = {csvNumber(f[3]), csvNumber(f[4])};
    }
    const CsvTable summary =
        readCsvTable(written.file(project::kSummaryCsvName),
                     {"source_number", "code", "substance", "gross_t_per_year", "max_g_per_s",
                      "gross_after_cleaning_t_per_year", "max_after_cleaning_g_per_s"},
                     FieldSeparators::CommaOnly);
    ASSERT_TRUE(summary.headerFault.empty()) << summary.headerFault;
    ASSERT_EQ(summary.records.size(), (written.plant.sources.size() + 1) * kTotalsCount);
    const project::Totals before = project::plantGross(written.outcomes);
    std::size_t plantLines = 0, cleaned = 0;
    for (std::size_t r = 0; r < summary.records.size(); ++r) {
        const std::vector<std::string>& f = summary.records[r].fields;
        const std::size_t s = r / kTotalsCount, i = r % kTotalsCount;
        SCOPED_TRACE(f[0] + " " + f[1]);
        if (f[0] == "ИТОГО") {
            ++plantLines;
            EXPECT_EQ(f[3], programNumberText(before[i].gross));
            // The sum of emissions.csv's figures, each of them kept to 12 digits.
            const double sum = summed.count(f[1]) ? summed[f[1]] : 0.0;
            EXPECT_NEAR(csvNumber(f[5]), sum, 1e-11 * sum);
            EXPECT_EQ(f[4] + f[6], "");
            continue;
        }
        // Before cleaning, as the columns always held: the source's totals; after it, the very
        // figures of emissions.csv.
        const SourceOutcome& outcome = written.outcomes[s];
        EXPECT_EQ(f[0], written.plant.sources[s].number);
        EXPECT_EQ(f[3], programNumberText(outcome.totals[i].gross));
        EXPECT_EQ(f[4], programNumberText(outcome.totals[i].maxOneTime));
        const auto line = lines.find({f[0], f[1]});
        const std::pair<double, double> after =
            line == lines.end() ? std::pair(0.0, 0.0) : line->second;
        EXPECT_EQ(csvNumber(f[6]), after.first);
        EXPECT_EQ(csvNumber(f[5]), after.second);
        if (after.second < outcome.totals[i].gross) ++cleaned;
    }
    EXPECT_EQ(plantLines, kTotalsCount);
    EXPECT_GE(cleaned, 2u);  // the filter's aerosol, and the other unit's solvents
    ASSERT_LT(summed.at("2902"), before[0].gross);

    const testsupport::Workbook book =
        testsupport::readWorkbook(written.file(project::kSummaryWorkbookName));
    const testsupport::Sheet& sheet = book.sheet(project::kSourcesSheetName);
    EXPECT_EQ(sheet.cell(2, 6).text, "Валовый выброс до очистки, т/год");
    EXPECT_EQ(sheet.cell(2, 8).text, "Валовый выброс после очистки, т/год");
    EXPECT_EQ(sheet.cell(2, 5).text, "Максимально разовый выброс до очистки, г/сек");
    EXPECT_EQ(sheet.cell(2, 7).text, "Максимально разовый выброс после очистки, г/сек");
    const std::size_t filter = rowOf(sheet, 0, "0001", 3, "2902");
    expectNumber(sheet, filter, 6, written.outcomes[0].totals[0].gross, kPerSecondOrYear);
    expectNumber(sheet, filter, 8, written.outcomes[0].emitted[0].gross, kPerSecondOrYear);
    // The plant's lines, under their title, have no source number.
    const std::size_t aerosol = rowOf(sheet, 0, "", 3, "2902");
    EXPECT_EQ(sheet.cell(aerosol - 1, 0).text, "Итого по предприятию (валовый выброс)");
    expectNumber(sheet, aerosol, 6, before[0].gross, kPerSecondOrYear);
    expectNumber(sheet, aerosol, 8, summed.at("2902"), kPerSecondOrYear);
}

// Each sheet as it prints: the table's and the plant's names over it, the columns' titles under
// them on every page, every cell of the table bordered, a row as tall as the lines of its longest
// name, page numbers in the foot; one page wide only while the text stays at 8 pt.
TEST(InventoryWorkbook, PrintsWithTitlesBordersRowHeightsAndPageNumbers) {
    const WrittenPlant written;
    const testsupport::Workbook book =
        testsupport::readWorkbook(written.file(project::kInventoryWorkbookName));
    ASSERT_EQ(book.sheets.size(), 5u);
    const std::string plant = " — " + written.plant.plant.name;
    const std::string_view tables[] = {project::kEmissionOriginsSheet,
                                       project::kEmissionSourcesSheet, project::kCleaningSheet,
                                       project::kPlantEmissionsSheet, project::kPaymentSheet};
    for (std::size_t s = 0; s < std::size(tables); ++s) {
        const testsupport::Sheet& sheet = book.sheets[s];
        SCOPED_TRACE(sheet.name);
        EXPECT_EQ(sheet.cell(0, 0).text, std::string(tables[s]) + plant);
        EXPECT_FALSE(sheet.cell(0, 0).bordered);
        EXPECT_EQ(sheet.cell(0, 1).kind, testsupport::SheetCell::Kind::Missing);
        EXPECT_EQ(sheet.cell(1, 0).text, s == 2   ? "Газоочистная установка"
                                         : s >= 3 ? "Код вещества"
                                         : s == 1 ? "Номер источника"
                                                  : "Цех");
        EXPECT_EQ(sheet.printTitles, "$1:$2");
        EXPECT_EQ(sheet.printTitleColumns, "");
        EXPECT_EQ(sheet.footer, "&CСтраница &P из &N");
        EXPECT_EQ(sheet.pageSetup.at("orientation"), "landscape");
        EXPECT_EQ(sheet.pageSetup.at("paperSize"), "9");
        // Every cell of the columns' titles and of the rows, the empty ones too.
        const std::size_t columns = sheet.rows[1].size();
        ASSERT_GT(sheet.rows.size(), 2u);
        for (std::size_t r = 1; r < sheet.rows.size(); ++r) {
            ASSERT_EQ(sheet.rows[r].size(), columns) << "row " << r;
            for (std::size_t c = 0; c < columns; ++c)
                EXPECT_TRUE(sheet.cell(r, c).bordered) << "row " << r << " column " << c;
        }
        // A row of one line keeps the height of one; one of a longer name is as tall as its
        // lines, as LibreOffice wraps them in the names' column.
        std::size_t names = 0;
        while (sheet.cell(1, names).text != "Наименование вещества") ++names;
        const std::pair<Substance, double> expected[] = {{Substance::PaintAerosol, 4 * 15.0},
                                                         {Substance::Xylene, 2 * 15.0}};
        for (const auto& [substance, points] : expected)
            for (std::size_t r = 2; r < sheet.rows.size(); ++r) {
                if (sheet.cell(r, names).text != inventoryName(substance)) continue;
                const auto height = sheet.rowHeights.find(r);
                ASSERT_NE(height, sheet.rowHeights.end()) << "row " << r;
                EXPECT_EQ(height->second, points) << "row " << r;
            }
        for (std::size_t r = 2; r < sheet.rows.size(); ++r)
            if (sheet.cell(r, names).text == inventoryName(Substance::Toluene)) {
                EXPECT_EQ(sheet.rowHeights.count(r), 0u) << "row " << r;
            }
    }
    // Ten columns fit the page's width at more than 8 pt; the sources' twenty would go below it,
    // so that sheet prints at its size, a row of pages across before the next down.
    for (const std::size_t fitted : {0, 2, 3, 4}) {
        EXPECT_TRUE(book.sheets[fitted].fitToPage) << book.sheets[fitted].name;
        EXPECT_EQ(book.sheets[fitted].pageSetup.count("pageOrder"), 0u);
    }
    const testsupport::Sheet& sources = book.sheets[1];
    EXPECT_FALSE(sources.fitToPage);
    EXPECT_EQ(sources.pageSetup.count("fitToHeight"), 0u);
    EXPECT_EQ(sources.pageSetup.at("pageOrder"), "overThenDown");
}

TEST(InventoryFiles, SourcesAndEmissionsByteForByte) {
    Project plant;
    plant.sources.push_back(sourceOf("=1+1", {useOf("НЦ-0135", "Пневматический")}));
    plant.sources[0].name = "Камера, \"большая\"";
    plant.sources[0].parameters = {
        project::SourceKind::Organised, 10.5, 0.25, {}, {}, 100, -20.75, {}, {}, 5, {}, 20};
    plant.sources[0].cleaning = GasCleaning{"Фильтр", 50, 0, 100};
    plant.sources.push_back(sourceOf("2", {}));
    plant.sources[1].parameters.kind = project::SourceKind::Unorganised;
    plant.sources[1].parameters.volume = 1;
    // Numbers that to_chars alone writes as 1e+05 and 1e-04, which no reader of ours takes.
    plant.sources[1].parameters.x1 = 100000;
    plant.sources[1].parameters.y1 = 0.0001;
    plant.sources[1].workshop = "Цех 1";

    testsupport::ScratchFolder scratch;
    const OutputFolder folder(scratch.path().string());
    project::writePlantOutputs(folder, plant, ',', kFooter, {});
    const SourceOutcome outcome = project::computeSource(plant.sources[0], ',');
    ASSERT_EQ(outcome.emitted[0].gross, outcome.totals[0].gross * (1 - 0.5));
    EXPECT_EQ(readFile(scratch.path() / project::kSourcesCsvName),
              "number,name,type,height,diameter,length,width,x1,y1,x2,y2,velocity,volume,"
              "temperature,volume_computed,cleaning_unit,cleaning_aerosol_pct,"
              "cleaning_solvents_pct,coverage_pct,workshop\n"
              "'=1+1,\"Камера, \"\"большая\"\"\",организованный,10.5,0.25,,,100,-20.75,,,5,"
              "0.245436926062,20,1,Фильтр,50,0,100,\n"
              "2,,неорганизованный,,,,,100000,0.0001,,,,1,,0,,,,,Цех 1\n");
    EXPECT_EQ(
        readFile(scratch.path() / project::kEmissionsCsvName),
        "source_number,code,official_name,g_per_s,t_per_year\n"
        "'=1+1,2902,\"Взвешенные вещества (разнородные по составу твердые частицы, содержащиеся в выбросах загрязняющих веществ и не поименованные в настоящем разделе)\",0.010063655,0.026085\n"
        "'=1+1,1042,Спирт бутиловый (бутан-1-ол),0.00171354,0.011844\n"
        "'=1+1,1048,Спирт изобутиловый (2-метилпропан-1-ол; изобутанол; 1-гидроксиметилпропан; 2-метил-1-пропанол; 2-метилпропиловый спирт; изопропилкарбинол),0.00471224,0.032571\n"
        "'=1+1,1061,Спирт этиловый (этанол; этиловый спирт; метилкарбинол),0.00257031,0.017766\n"
        "'=1+1,1210,Бутилацетат (бутиловый эфир уксусной кислоты),0.01970573,0.136206\n"
        "'=1+1,1240,Этилацетат (этиловый эфир уксусной кислоты),0.00428385,0.02961\n"
        "'=1+1,0621,Метилбензол (фенилметан; толуол),0.00214193,0.014805\n"
        "'=1+1,1119,2-Этоксиэтанол (моноэтиловый эфир этиленгликоля; этилцеллозольв),0.00771093,0.053298\n");
}

TEST(PlantReport, LibreOfficeReadsTheTitleTheTablesAndEverySourcesReport) {
    const fs::path soffice = testsupport::findLibreOffice();
    if (soffice.empty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; Debian's libreoffice-writer-nogui "
                        "has it";
    const WrittenPlant written;
    std::string log;
    const fs::path document = written.scratch.path() / project::kPlantReportName;
    const auto texts =
        testsupport::convertToText(soffice, {document}, written.scratch.path() / "office", log);
    ASSERT_TRUE(texts) << log;
    std::vector<std::string> read;
    std::stringstream lines((*texts)[0]);
    for (std::string line; std::getline(lines, line);) {
        line = testsupport::normalisedLine(line);
        if (!line.empty()) read.push_back(line);
    }
    const auto has = [&](const std::string& text) {
        for (const std::string& line : read)
            if (line.find(text) != std::string::npos) return true;
        return false;
    };
    for (const char* text :
         {"Отчет по предприятию", "Завод \"Прибор\"", "г. Тула, ул. Литейная, 1", "Иванова А. П.",
          "Источники выделения", "Источники выбросов", "Газоочистка", "Суммарные выбросы",
          "Фильтр ФВ-1", "Гидрофильтр", "Выброс в атмосферу после очистки",
          "Метилбензол (фенилметан; толуол)", "Исполнитель: ____"})
        EXPECT_TRUE(has(text)) << text;
    // Every line a browser shows of each source's report, in its order, but for the window's.
    std::size_t next = 0;
    for (std::size_t s = 0; s < 3; ++s) {
        const std::string html = windows1251ToUtf8(
            project::renderSourceReport(written.plant.sources[s], written.outcomes[s], kFooter));
        const testsupport::ShownParts parts = testsupport::shownParts(html, kFooter.versionLine);
        const std::vector<std::string>& shown = parts.paper;
        EXPECT_GT(shown.size(), 20u);
        // Each source's report in the file keeps the window's lines; the document has none.
        EXPECT_GE(parts.windowOnly.size(), 3u);
        for (const std::string& line : parts.windowOnly)
            EXPECT_EQ(std::find(read.begin(), read.end(), line), read.end()) << line;
        for (const std::string& line : shown) {
            std::size_t at = next;
            while (at < read.size() && read[at] != line) ++at;
            if (at == read.size()) {
                ADD_FAILURE() << "source " << s + 1 << " missing or out of order: " << line;
                continue;
            }
            next = at + 1;
        }
    }
}

TEST(SourceReport, GasCleaningMatchesGoldenFile) {
    const Project plant = inventoryPlant();
    const Source& source = plant.sources[1];
    const std::string report =
        project::renderSourceReport(source, project::computeSource(source, '.'), kFooter);
    EXPECT_EQ(report, testsupport::goldenBytes("source-with-cleaning.htm"));
    // One good use with cleaning is a source's report of its own, not the main window's.
    EXPECT_NE(report.find(utf8ToWindows1251("Выброс в атмосферу после очистки")),
              std::string::npos);
    // The shorter phrase, without the words before it, also catches other mentions of cleaning
    // that a report without a unit must not have.
    Source bare = source;
    bare.cleaning.reset();
    EXPECT_EQ(project::renderSourceReport(bare, project::computeSource(bare, '.'), kFooter)
                  .find(utf8ToWindows1251("после очистки")),
              std::string::npos);
}

// The page the report window prints of the plant's report: the blocks of the document as
// markup, for two sources (one with a unit that works 80 % of the time, one without cleaning).
TEST(InventoryReportPage, MatchesGoldenFile) {
    // Erasing the first source shifts the others: position 0 is now 0002 and position 1 is 0003.
    Project plant = inventoryPlant();
    plant.sources.erase(plant.sources.begin());
    // The date is passed in as a fixed text; today's date would change the bytes compared with the
    // golden file.
    const std::unique_ptr<project::PlantSink> page =
        project::plantReportPageSink(kFooter, "01.02.2025");
    EXPECT_EQ(page->name(), project::kPlantReportPageName);
    Totals gross = totalsOf(CalculationResult{});
    for (std::size_t s = 0; s < plant.sources.size(); ++s) {
        const SourceOutcome outcome = project::computeSource(plant.sources[s], '.');
        // The sums are of yearly amounts before cleaning, taken from totals and not from emitted.
        // The one-time maxima are not added up.
        for (std::size_t i = 0; i < kTotalsCount; ++i) gross[i].gross += outcome.totals[i].gross;
        page->add(s, plant.sources[s], outcome);
    }
    testsupport::ScratchFolder scratch;
    std::string message;
    // The sources have to be added before this call, which gets the plant's particulars and the
    // summed totals and after which the page is read from the folder.
    ASSERT_TRUE(page->finish(OutputFolder(scratch.path().string()), plant.plant, gross, message))
        << message;
    EXPECT_EQ(readFile(scratch.path() / project::kPlantReportPageName),
              testsupport::goldenBytes("plant-report.htm"));
}

}  // namespace
}  // namespace tarvesko

namespace tarvesko {
namespace {

// The plant's page of `plant` written with at most `tableRows` rows of the sources' tables.
std::string plantPageOf(const Project& plant, std::size_t tableRows) {
    const std::unique_ptr<project::PlantSink> page =
        project::plantReportPageSink(kFooter, "01.02.2025", tableRows);
    Totals gross = totalsOf(CalculationResult{});
    for (std::size_t s = 0; s < plant.sources.size(); ++s) {
        const SourceOutcome outcome = project::computeSource(plant.sources[s], '.');
        for (std::size_t i = 0; i < kTotalsCount; ++i) gross[i].gross += outcome.totals[i].gross;
        page->add(s, plant.sources[s], outcome);
    }
    testsupport::ScratchFolder scratch;
    std::string message;
    if (!page->finish(OutputFolder(scratch.path().string()), plant.plant, gross, message))
        return "failed: " + message;
    return readFile(scratch.path() / project::kPlantReportPageName);
}

std::size_t countOf(const std::string& page, std::string_view utf8) {
    const std::string bytes = utf8ToWindows1251(utf8);
    std::size_t n = 0;
    for (std::size_t at = page.find(bytes); at != std::string::npos; at = page.find(bytes, at + 1))
        ++n;
    return n;
}

// The page's tables of the sources in its order, with their rows (the titles' row apart).
struct SourcesTable {
    std::string_view name;
    std::size_t rows;
};

std::vector<SourcesTable> sourcesTablesOf(const Project& plant) {
    std::vector<project::InventoryRow> origins, sources, cleaning;
    std::size_t parameters = 0;
    for (const Source& source : plant.sources) {
        const SourceOutcome outcome = project::computeSource(source, '.');
        project::appendEmissionOriginRows(origins, source, outcome);
        const std::size_t before = sources.size();
        project::appendEmissionSourceRows(sources, source, outcome);
        if (sources.size() > before) ++parameters;
        project::appendCleaningRows(cleaning, source, outcome);
    }
    // The golden plant's table of the sources is split: too wide for a page across.
    return {{"Источники выделения", origins.size()},
            {"Источники выбросов: параметры", parameters},
            {"Источники выбросов: выбросы веществ", sources.size()},
            {"Газоочистка", cleaning.size()}};
}

// Past its rows the page lays out the sources' tables in its order while they fit together, and
// each other one is a line naming the files of the folder that hold it whole; the plant's tables,
// the payment and every source's link stay. Within them it is the page as it always was.
TEST(InventoryReportPage, PastItsRowsATableOfTheSourcesIsALineNamingTheFilesThatHoldIt) {
    const Project plant = inventoryPlant();
    const std::vector<SourcesTable> tables = sourcesTablesOf(plant);
    const std::size_t origins = tables[0].rows, parameters = tables[1].rows,
                      emissions = tables[2].rows, cleaning = tables[3].rows;
    ASSERT_EQ(parameters, 3u);
    // So that a smaller table after one left out still comes.
    ASSERT_GT(origins, parameters);
    ASSERT_GT(cleaning, 0u);
    const std::size_t all = origins + parameters + emissions + cleaning;
    const std::string whole = plantPageOf(plant, std::size_t(-1));
    ASSERT_EQ(whole.find("failed"), std::string::npos) << whole;
    EXPECT_EQ(plantPageOf(plant, project::kPageTableRows), whole);
    EXPECT_EQ(plantPageOf(plant, all), whole);

    const struct {
        std::size_t limit;
        std::vector<bool> shown;  // of `tables`
    } cases[] = {
        {0, {false, false, false, false}},
        {all - 1, {true, true, true, false}},
        {parameters, {false, true, false, false}},
        {origins, {true, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        const std::string page = plantPageOf(plant, c.limit);
        std::size_t rowsLeftOut = 0;
        for (std::size_t t = 0; t < tables.size(); ++t) {
            SCOPED_TRACE(tables[t].name);
            const std::string heading = std::string("<b>").append(tables[t].name).append("</b>");
            const std::string line = std::string("Таблица «")
                                         .append(tables[t].name)
                                         .append("» для 3 источников (")
                                         .append(std::to_string(tables[t].rows));
            EXPECT_EQ(countOf(page, heading), c.shown[t] ? 1u : 0u);
            EXPECT_EQ(countOf(page, line), c.shown[t] ? 0u : 1u);
            if (!c.shown[t]) rowsLeftOut += tables[t].rows + 1;
        }
        // Every row of the tables laid out, those of the others not at all.
        EXPECT_EQ(countOf(page, "<tr>") + rowsLeftOut, countOf(whole, "<tr>"));
        for (std::string_view always :
             {"<b>Суммарные выбросы</b>", "<b>Плата за выбросы</b>", "<b>Отчет по предприятию</b>"})
            EXPECT_EQ(countOf(page, always), countOf(whole, always)) << always;
        for (const std::string& name : project::sourceReportFileNames(plant))
            EXPECT_EQ(countOf(page, "<a href=\"" + name + "\">" + name + "</a>"), 1u) << name;
        EXPECT_TRUE(page.ends_with("</body>\r\n</html>\r\n"));
    }
    // The line as the user reads it, its counts in words.
    const std::string none = plantPageOf(plant, 0);
    EXPECT_EQ(countOf(none,
                      "<p>Таблица «Источники выбросов: параметры» для 3 источников (3 строки) "
                      "слишком велика для окна отчета; она целиком в файлах «Отчет по "
                      "предприятию.odt» и inventory.xlsx этой папки.</p>"),
              1u);
    Project one = plant;
    one.sources.resize(1);
    EXPECT_EQ(countOf(plantPageOf(one, 0),
                      "«Источники выбросов: параметры» для 1 источника (1 "
                      "строка) слишком велика"),
              1u);
}

}  // namespace
}  // namespace tarvesko
