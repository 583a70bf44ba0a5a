// SPDX-License-Identifier: MIT
// The plant's payment in its folder: payment.csv priced from the plant's totals after cleaning as
// emissions.csv gives them, to the kopeck, a substance without a rate listed but not priced, and
// the same payment in the inventory's sheet and the plant's report.
#include "project/outputs/plant_payment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "calc/csv_table.h"
#include "calc/payment_rates.h"
#include "project/outputs/inventory_files.h"
#include "project/outputs/plant_outputs.h"
#include "report/windows1251.h"
#include "run_fixture.h"
#include "tests/report/report_fixture.h"
#include "tests/support/package_reader.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using project::GasCleaning;
using project::Project;
using testsupport::kFooter;
using testsupport::sourceOf;
using testsupport::useOf;

// Three sources, two with cleaning; one use's material (from its passport) holds ethylene
// glycol acetate, which has no rate.
Project paidPlant(int year, double coefficient) {
    Project plant;
    plant.plant.name = "Завод";
    plant.plant.paymentYear = year;
    plant.plant.paymentCoefficient = coefficient;
    project::MaterialUse passport = useOf("МС-17", "Пневматический");
    // The share is set by the substance's enumerator. It makes source 0001 emit the unrated
    // substance that the first test looks for under the code "****".
    passport.material.content[std::size_t(Substance::EthyleneGlycolAcetate)] = 7.5;
    passport.material.origin = MaterialOrigin::User;
    passport.material.userSource = "Паспорт качества";
    plant.sources.push_back(sourceOf("0001", {useOf("МС-17", "Пневматический"), passport}, true));
    // Cleaning is attached by index, so it must follow the push of its own source; a source
    // inserted earlier would shift every index after it.
    plant.sources[0].cleaning = GasCleaning{"Фильтр ФВ-1", 90, 0, 100};
    plant.sources.push_back(sourceOf("0002", {useOf("НЦ-0135", "Пневматический")}));
    plant.sources[1].cleaning = GasCleaning{"Гидрофильтр", 90, 20, 80};
    plant.sources.push_back(sourceOf("0003", {useOf("НЦ-0135", "Безвоздушный")}));
    return plant;
}

// Writes the plant's whole folder when constructed and reads single files back from it by name.
// The plant is used only during construction, so a temporary may be passed; the scratch folder is
// a member, so each object has its own.
struct Written {
    testsupport::ScratchFolder scratch;
    std::string file(std::string_view name) const {
        return testsupport::readFile(scratch.path() / name);
    }
    explicit Written(const Project& plant) {
        // The comma is the decimal separator of the documents. The CSV files are still expected to
        // have the point: the first test wants "2.5" there and splits fields at commas alone.
        project::writePlantOutputs(OutputFolder(scratch.path().string()), plant, ',', kFooter, {});
    }
};

// A wrong header is a non-fatal failure and the table is returned all the same. Callers index
// fields by the order of the columns they pass.
CsvTable csvOf(const std::string& text, std::initializer_list<std::string_view> columns) {
    const std::vector<std::string_view> header(columns);
    CsvTable table = readCsvTable(text, header, FieldSeparators::CommaOnly);
    EXPECT_EQ(table.headerFault, "");
    return table;
}

// Works the payment out again from emissions.csv and the rates table, compares payment.csv with it
// row by row, then looks for the same total in the workbook and the report.
TEST(InventoryPayment, TheRowsAreThePlantsTotalsAfterCleaningTimesTheRatesToTheKopeck) {
    for (const double coefficient : {1.0, 2.5}) {
        SCOPED_TRACE(coefficient);
        const Written written(paidPlant(2027, coefficient));
        // The plant's totals after cleaning: emissions.csv summed by substance.
        std::map<std::string, double> emitted;
        // The loop binds to a member of the returned table, which keeps the whole temporary alive
        // until the loop ends. A substance emitted by several sources adds up under its code.
        for (const CsvRecord& r :
             csvOf(written.file(project::kEmissionsCsvName),
                   {"source_number", "code", "official_name", "g_per_s", "t_per_year"})
                 .records)
            emitted[r.fields[1]] += std::stod(r.fields[4]);
        const CsvTable payment = csvOf(written.file(project::kPaymentCsvName),
                                       {"code", "official_name", "t_per_year", "rate_rub_per_t",
                                        "coefficient", "payment_rub", "note"});
        // One row per emitted code and one for the total. It is fatal because the loop and back()
        // below rely on that last row.
        ASSERT_EQ(payment.records.size(), emitted.size() + 1);
        // The total adds up rows already rounded: two rows of 10.4 kopecks make 10 + 10 = 20,
        // while rounding their sum of 20.8 would give 21.
        std::int64_t kopecks = 0;
        for (std::size_t i = 0; i + 1 < payment.records.size(); ++i) {
            const std::vector<std::string>& f = payment.records[i].fields;
            SCOPED_TRACE(f[0]);
            // Checked before the lookups below, since operator[] would quietly insert a zero for
            // an unknown code.
            ASSERT_EQ(emitted.count(f[0]), 1u);
            EXPECT_NEAR(std::stod(f[2]), emitted[f[0]], 1e-12 * emitted[f[0]]);
            EXPECT_EQ(f[4], coefficient == 1 ? "1" : "2.5");
            const auto substance =
                std::find_if(kSubstances.begin(), kSubstances.end(),
                             [&](const SubstanceFacts& s) { return s.code == f[0]; });
            ASSERT_NE(substance, kSubstances.end());
            // The rates stand in the same order as the substances, so a substance's index finds
            // its rate.
            const PaymentRate* rate = &kPaymentRates[std::size_t(substance - kSubstances.begin())];
            // Position 0 marks a substance without a rate. Its row has a note in place of the
            // sums, and skipping the rest leaves it out of the total.
            if (rate->position == 0) {
                EXPECT_EQ(f[3], "");
                EXPECT_EQ(f[5], "");
                EXPECT_NE(f[6].find("нет ставки"), std::string::npos);
                continue;
            }
            // Index 1 goes with the year 2027 given to paidPlant, so the two must change together.
            const double perTonne = double(rate->kopecksPerTonne[1]) / 100;  // 2027
            EXPECT_EQ(std::stod(f[3]), perTonne);
            // For example, 0.0123 t at 100.50 roubles with the coefficient 2.5 is 3.090375
            // roubles, or 309 kopecks.
            const std::int64_t expected =
                std::llround(emitted[f[0]] * perTonne * coefficient * 100);
            // Rounded again because a parsed decimal times 100 may fall just beside the whole
            // number of kopecks.
            EXPECT_EQ(std::llround(std::stod(f[5]) * 100), expected);
            EXPECT_EQ(f[5].size() - f[5].find('.'), 3u) << "to the kopeck: " << f[5];
            EXPECT_EQ(f[6], "");
            kopecks += expected;
        }
        EXPECT_TRUE(emitted.count("****")) << "the passport's substance is emitted";
        const std::vector<std::string>& total = payment.records.back().fields;
        EXPECT_EQ(total[0], "ИТОГО");
        EXPECT_EQ(std::llround(std::stod(total[5]) * 100), kopecks);
        // A total of zero would let the comparisons of totals pass without proving anything.
        EXPECT_GT(kopecks, 0);

        // The inventory's sheet and the plant's report hold the same total.
        const testsupport::Workbook book =
            testsupport::readWorkbook(written.file(project::kInventoryWorkbookName));
        const testsupport::Sheet& sheet = book.sheet(project::kPaymentSheet);
        ASSERT_FALSE(sheet.rows.empty());
        // The total's row is found by its label. Without the flag, a sheet lacking that row would
        // skip the comparison and pass.
        bool totalRow = false;
        for (std::size_t r = 0; r < sheet.rows.size(); ++r)
            if (sheet.cell(r, 0).text == "ИТОГО") {
                totalRow = true;
                EXPECT_EQ(std::llround(sheet.cell(r, 5).number * 100), kopecks);
            }
        EXPECT_TRUE(totalRow);
        const std::string content = testsupport::entryBytes(
            testsupport::unzip(written.file(project::kPlantReportName)), "content.xml");
        EXPECT_NE(content.find("Плата за выбросы"), std::string::npos);
        EXPECT_NE(content.find("Год ставок: 2027"), std::string::npos);
        EXPECT_NE(content.find("2409-р"), std::string::npos);
        EXPECT_NE(content.find("оценка"), std::string::npos);
        // The report drops a last zero: 12345 kopecks are sought as "123,45", 12305 as "123,05"
        // and 12340 as "123,4".
        const std::string roubles = std::to_string(kopecks / 100) + "," +
                                    std::to_string(kopecks % 100 / 10) +
                                    (kopecks % 10 ? std::to_string(kopecks % 10) : "");
        // The angle brackets tie the match to an element's whole text, so "23,45" is not found
        // inside "123,45".
        EXPECT_NE(content.find(">" + roubles + "<"), std::string::npos) << roubles;
    }
}

// A plant that states no year: every file of its folder prices the one year of the run.
TEST(InventoryPayment, AYearNotStatedIsOneYearForEveryFile) {
    Project plant = paidPlant(2027, 1);
    plant.plant.paymentYear.reset();
    const Written written(plant);
    // Taken from the clock, so the test isn't bound to the year it runs in.
    const std::string year = std::to_string(defaultPaymentYear(project::yearNow()));
    const std::string content = testsupport::entryBytes(
        testsupport::unzip(written.file(project::kPlantReportName)), "content.xml");
    EXPECT_NE(content.find("Год ставок: " + year), std::string::npos);
    // The page is in Windows-1251, as the reports are.
    EXPECT_NE(
        written.file(project::kPlantReportPageName).find(utf8ToWindows1251("Год ставок: " + year)),
        std::string::npos);
}

TEST(InventoryPayment, AYearNotStatedIsTheNearestOfTheRates) {
    project::Plant plant;
    // The second argument stands for the current year: 2024 is raised to 2026, 2028 stays, and
    // 2040 is lowered to 2030.
    EXPECT_EQ(project::paymentTermsOf(plant, 2024).year, 2026);
    EXPECT_EQ(project::paymentTermsOf(plant, 2028).year, 2028);
    EXPECT_EQ(project::paymentTermsOf(plant, 2040).year, 2030);
    EXPECT_EQ(project::paymentTermsOf(plant, 2040).coefficient, 1);
    // A stated year wins over the current one, so 2040 no longer matters.
    plant.paymentYear = 2026;
    plant.paymentCoefficient = 25;
    EXPECT_EQ(project::paymentTermsOf(plant, 2040).year, 2026);
    EXPECT_EQ(project::paymentTermsOf(plant, 2040).coefficient, 25);
}

}  // namespace
}  // namespace tarvesko
