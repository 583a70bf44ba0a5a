// SPDX-License-Identifier: MIT
// The numbers of a plant's files for other programs: sources.csv read back by the import to the
// very values it was written from, and parameters at the edges of their ranges (and a run's
// absurd emission) giving no infinite or undefined figure in any file of the plant's folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>

#include "project/import/source_import.h"
#include "project/outputs/inventory_files.h"
#include "project/outputs/plant_outputs.h"
#include "project/source_fields.h"
#include "run_fixture.h"
#include "tests/report/report_fixture.h"
#include "tests/support/package_reader.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using project::GasCleaning;
using project::Project;
using project::Source;
using project::SourceKind;
using project::SourceParameters;
using testsupport::kFooter;
using testsupport::readFile;
using testsupport::sourceOf;
using testsupport::useOf;

Source withParameters(std::string number, SourceParameters parameters,
                      std::optional<GasCleaning> cleaning = std::nullopt) {
    Source source = sourceOf(std::move(number), {useOf("МС-17", "Пневматический")});
    source.parameters = parameters;
    source.cleaning = std::move(cleaning);
    return source;
}

// Every parameter given somewhere, at the edges of the ranges and with the 12 significant digits
// the file keeps, which a lax writer (printf's 6) loses; names and workshops a CSV must quote or
// guard.
Project everyKindOfSource() {
    Project plant;
    const SourceKind organised = SourceKind::Organised, unorganised = SourceKind::Unorganised;
    plant.sources.push_back(
        withParameters("0001", {organised, 1e-4, 0.5, {}, {}, 1e5, 2e5, {}, {}, 5, {}, 20},
                       GasCleaning{"Фильтр \"ФВ-1\", ступень 2", 90, 12.3456789012, 100}));
    plant.sources[0].name = "Камера, \"большая\"";
    plant.sources[0].workshop = "Цех 2; участок окраски";
    plant.sources.push_back(withParameters(
        "=2",
        {unorganised, 1000, {}, 0.01, 1000, -1e8, 1e8, 0.333333333333, -2.5e-5, 0.01, 1e-6, -60}));
    plant.sources[1].name = "-Стол";
    plant.sources[1].workshop = "+Цех";
    plant.sources.push_back(
        withParameters("0003", {SourceKind::Unstated, 0, 50, {}, {}, 0, 0, {}, {}, 100, 1e6, 1500},
                       GasCleaning{"Гидрофильтр", 0, 100, 0}));
    plant.sources.push_back(withParameters("0004", {}));
    plant.sources[3].name = "Без параметров";
    return plant;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLatinLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether a number with an exponent stands in the text: a digit, e or E, a sign or none, a digit.
bool hasExponent(std::string_view text) {
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if ((text[i] != 'e' && text[i] != 'E') || !isDigit(text[i - 1])) continue;
        std::size_t next = i + 1;
        if (text[next] == '+' || text[next] == '-') ++next;
        if (next < text.size() && isDigit(text[next])) return true;
    }
    return false;
}

// Whether "inf", "nan" or "infinity", in any case, stands in the text as a word of its own.
bool hasNonNumberWord(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    for (std::string_view word : {"inf", "nan", "infinity"}) {
        for (std::size_t at = lower.find(word); at != std::string::npos;
             at = lower.find(word, at + 1)) {
            const std::size_t end = at + word.size();
            if ((at == 0 || !isLatinLetter(lower[at - 1])) &&
                (end == lower.size() || !isLatinLetter(lower[end])))
                return true;
        }
    }
    return false;
}

TEST(InventoryNumbers, SourcesCsvComesBackThroughTheImportAsItWas) {
    const Project plant = everyKindOfSource();
    for (const Source& source : plant.sources)
        ASSERT_TRUE(project::checkSourceFields({source.parameters, source.cleaning}).empty())
            << source.number;
    testsupport::ScratchFolder scratch;
    project::writePlantOutputs(OutputFolder(scratch.path().string()), plant, ',', kFooter, {});
    const std::string written = readFile(scratch.path() / project::kSourcesCsvName);
    // Plain decimals, never an exponent: 1e-04 and 1e+05 are what to_chars alone would write.
    EXPECT_FALSE(hasExponent(written)) << written;
    EXPECT_NE(written.find(",0.0001,0.5,,,100000,200000,"), std::string::npos) << written;

    project::SourceTable table = project::readSourceTable(written);
    ASSERT_TRUE(table.faults.empty())
        << table.faults.front().line << ": " << table.faults.front().text;
    Project back;
    project::applySources(back, table.sources);
    ASSERT_EQ(back.sources.size(), plant.sources.size());
    for (std::size_t i = 0; i < plant.sources.size(); ++i) {
        const Source& was = plant.sources[i];
        const Source& is = back.sources[i];
        SCOPED_TRACE(was.number);
        EXPECT_EQ(is.number, was.number);
        EXPECT_EQ(is.name, was.name);
        EXPECT_EQ(is.workshop, was.workshop);
        EXPECT_EQ(is.parameters, was.parameters);
        EXPECT_EQ(is.cleaning, was.cleaning);
        // To the very bits, not just equal.
        const project::SourceFieldTexts wasTexts = project::textsOf({was.parameters, was.cleaning});
        EXPECT_EQ(project::textsOf({is.parameters, is.cleaning}), wasTexts);
    }

    // Into the project it came from: the same project again.
    Project again = plant;
    project::refuseConflictsWith(again, table);
    EXPECT_TRUE(table.faults.empty());
    project::applySources(again, table.sources);
    for (std::size_t i = 0; i < plant.sources.size(); ++i) {
        EXPECT_EQ(again.sources[i].parameters, plant.sources[i].parameters);
        EXPECT_EQ(again.sources[i].cleaning, plant.sources[i].cleaning);
        EXPECT_EQ(again.sources[i].workshop, plant.sources[i].workshop);
    }
}

// A parameter with more digits than any measure has (a sum's noise, a third pasted from a
// calculator) comes back with the 12 the file keeps, and that project writes the very same file:
// a second round through the import changes nothing.
TEST(InventoryNumbers, SourcesCsvKeepsTwelveDigitsAndASecondRoundChangesNothing) {
    Project plant;
    plant.sources.push_back(withParameters(
        "1",
        {SourceKind::Organised, 0.1 + 0.2, {}, {}, {}, 1.0 / 3, 1e8 - 1.0 / 3, {}, {}, 5, {}, 20},
        GasCleaning{"Фильтр", 1.7999999999999998, 100.0 / 3, 100}));
    ASSERT_TRUE(project::checkSourceFields({plant.sources[0].parameters, plant.sources[0].cleaning})
                    .empty());
    const auto writtenFrom = [](const Project& from) {
        testsupport::ScratchFolder scratch;
        project::writePlantOutputs(OutputFolder(scratch.path().string()), from, ',', kFooter, {});
        return readFile(scratch.path() / project::kSourcesCsvName);
    };
    const std::string written = writtenFrom(plant);
    EXPECT_NE(written.find(",0.3,,,,0.333333333333,99999999.6667,,,5,"), std::string::npos)
        << written;
    EXPECT_NE(written.find(",Фильтр,1.8,33.3333333333,100,"), std::string::npos) << written;

    project::SourceTable table = project::readSourceTable(written);
    ASSERT_TRUE(table.faults.empty());
    Project back;
    project::applySources(back, table.sources);
    ASSERT_EQ(back.sources.size(), 1u);
    const project::SourceParameters& p = back.sources[0].parameters;
    EXPECT_EQ(p.height, 0.3);
    EXPECT_EQ(p.x1, 0.333333333333);
    EXPECT_EQ(p.y1, 99999999.6667);
    EXPECT_EQ(back.sources[0].cleaning->aerosolEfficiency, 1.8);
    EXPECT_EQ(back.sources[0].cleaning->solventsEfficiency, 33.3333333333);
    back.sources[0].uses = plant.sources[0].uses;
    EXPECT_EQ(writtenFrom(back), written);
}

TEST(InventoryNumbers, AComputedVolumeIsComputedAgainAndAFaultyFlagRefused) {
    const std::string header = [] {
        std::string text;
        for (std::string_view column : project::kWrittenSourceColumns)
            text.append(text.empty() ? "" : ",").append(column);
        return text;
    }();
    const project::SourceTable table =
        project::readSourceTable(header +
                                 "\n1,,,,0.5,,,,,,,4,0.7853981633974483,,1,,,,,\n"
                                 "2,,,,,,,,,,,,2.5,,0,,,,,Цех\n"
                                 "3,,,,,,,,,,,,2.5,,да,,,,,\n");
    ASSERT_EQ(table.sources.size(), 2u);
    EXPECT_FALSE(table.sources[0].fields.parameters.volume);
    EXPECT_EQ(table.sources[0].fields.parameters.velocity, 4);
    EXPECT_EQ(table.sources[1].fields.parameters.volume, 2.5);
    EXPECT_EQ(table.sources[1].workshop, "Цех");
    ASSERT_EQ(table.faults.size(), 1u);
    EXPECT_EQ(table.faults[0].line, 4);
    EXPECT_EQ(table.faults[0].text, "поле volume_computed: должно быть 0 или 1 (указано: «да»)");
}

// The ranges' corners (the largest mouth at the fastest velocity, the narrowest at the slowest,
// the smallest volume given) and an emission far beyond any real one: whatever the files show
// is a finite number.
TEST(InventoryNumbers, NoFileOfThePlantHoldsAnInfiniteOrUndefinedFigure) {
    Project plant;
    plant.sources.push_back(withParameters(
        "1", {SourceKind::Organised, 1000, 50, {}, {}, 1e8, -1e8, {}, {}, 100, {}, {}}));
    plant.sources.push_back(withParameters(
        "2", {SourceKind::Organised, 0, 0.01, {}, {}, {}, {}, {}, {}, 0.01, {}, -60}));
    plant.sources.push_back(withParameters(
        "3", {SourceKind::Unorganised, {}, {}, 100, 100, {}, {}, {}, {}, 100, {}, {}}));
    plant.sources.push_back(withParameters(
        "4", {SourceKind::Unstated, {}, {}, 0.01, 0.01, {}, {}, {}, {}, 0.01, {}, 1500}));
    plant.sources.push_back(
        withParameters("5", {SourceKind::Unstated, {}, {}, {}, {}, {}, {}, {}, {}, {}, 1e-6, {}}));
    plant.sources.back().uses[0].input.annualMass = "1" + std::string(295, '0');
    // The narrowest mouth at the slowest velocity with a hundred such uses at the same time:
    // some 10^299 g/s, a concentration beyond the doubles.
    plant.sources.push_back(withParameters(
        "6", {SourceKind::Unstated, {}, 0.01, {}, {}, {}, {}, {}, {}, 0.01, {}, {}}));
    plant.sources.back().uses[0].input.annualMass = "1" + std::string(302, '0');
    plant.sources.back().uses.resize(100, plant.sources.back().uses[0]);
    plant.sources.back().simultaneous = true;
    for (const Source& source : plant.sources)
        ASSERT_TRUE(project::checkSourceFields({source.parameters, source.cleaning}).empty())
            << source.number;

    testsupport::ScratchFolder scratch;
    const auto outcomes =
        project::writePlantOutputs(OutputFolder(scratch.path().string()), plant, '.', kFooter, {});
    ASSERT_EQ(outcomes.size(), plant.sources.size());
    for (const auto& [index, outcome] : outcomes) {
        SCOPED_TRACE(plant.sources[index].number);
        if (outcome.volume) {
            EXPECT_TRUE(std::isfinite(*outcome.volume)) << *outcome.volume;
        }
        for (const std::optional<double>& concentration : outcome.concentration) {
            if (concentration) {
                EXPECT_TRUE(std::isfinite(*concentration)) << *concentration;
            }
        }
    }

    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path())) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = readFile(entry.path());
        if (entry.path().extension() == ".csv" || entry.path().extension() == ".htm") {
            ++files;
            EXPECT_FALSE(hasNonNumberWord(bytes)) << name;
        } else if (entry.path().extension() == ".xlsx") {
            ++files;
            const testsupport::Workbook book = testsupport::readWorkbook(bytes);
            ASSERT_FALSE(book.sheets.empty()) << name;
            for (const testsupport::Sheet& sheet : book.sheets)
                for (const auto& row : sheet.rows)
                    for (const testsupport::SheetCell& cell : row) {
                        if (cell.kind == testsupport::SheetCell::Kind::Number) {
                            EXPECT_TRUE(std::isfinite(cell.number)) << name << " " << sheet.name;
                        }
                        EXPECT_FALSE(hasNonNumberWord(cell.text))
                            << name << " " << sheet.name << ": " << cell.text;
                    }
        }
    }
    // The sources' reports, the plant's page, summary.csv, sources.csv, emissions.csv, the two
    // workbooks.
    EXPECT_GE(files, 6 + 5);
}

}  // namespace
}  // namespace tarvesko
