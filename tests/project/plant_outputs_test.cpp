// SPDX-License-Identifier: MIT
// A plant's files in its folder: the reports in the project's order, then summary.csv, then
// summary.xlsx; a part of the plant without the summary; a stop; a file that cannot be written.
#include "project/outputs/plant_outputs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "background_test_support.h"
#include "project/outputs/inventory_files.h"
#include "project/outputs/plant_file_names.h"
#include "project/outputs/plant_payment.h"
#include "project/outputs/plant_source_report.h"
#include "project/outputs/plant_summary.h"
#include "project/outputs/report_file_names.h"
#include "report/windows1251.h"
#include "tests/report/report_fixture.h"
#include "tests/support/package_reader.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using testsupport::kFooter;
using testsupport::readFile;
using testsupport::smallPlant;

// Every event as a line: "report 1 PATH", "summary PATH", "unwritten PATH".
project::OutputEvents recording(std::vector<std::string>& lines) {
    // Only report and summary are assigned here; the other callbacks stay as a new OutputEvents
    // has them, and a test that wants known or stop sets it on the returned object. Both lambdas
    // hold the caller's vector by reference, so it must outlive the events and whatever they are
    // handed to.
    project::OutputEvents events;
    events.report = [&lines](std::size_t source, const project::SourceOutcome&,
                             const std::string& path, bool written) {
        // The number is the source's index in the plant, not its turn in the writing. A failed
        // report thus reads "unwritten 0 PATH", while a failed summary file has no number:
        // "unwritten PATH".
        lines.push_back((written ? "report " : "unwritten ") + std::to_string(source) + " " + path);
    };
    events.summary = [&lines](const std::string& path, bool written, const std::string& message) {
        lines.push_back((written ? "summary " : "unwritten ") + path);
        if (!written) {
            // A failed summary file brings a message for the user, which has to name the path. The
            // report callback gets no message, so there is nothing like this to check there.
            EXPECT_NE(message.find(path), std::string::npos) << message;
        }
    };
    return events;
}

TEST(PlantOutputs, ReportsThenTheTableThenTheWorkbook) {
    testsupport::ScratchFolder scratch;
    const OutputFolder folder((scratch.path() / "reports").string());
    ASSERT_TRUE(folder.isOpen());
    const project::Project plant = smallPlant();
    std::vector<std::string> lines;
    const auto computed = project::writePlantOutputs(folder, plant, '.', kFooter, recording(lines));

    const std::vector<std::string> names = project::sourceReportFileNames(plant);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"report 0 " + folder.pathOf(names[0]),
                                        "report 1 " + folder.pathOf(names[1]),
                                        "report 2 " + folder.pathOf(names[2]),
                                        "summary " + folder.pathOf(project::kSummaryCsvName),
                                        "summary " + folder.pathOf(project::kSummaryWorkbookName),
                                        "summary " + folder.pathOf(project::kInventoryWorkbookName),
                                        "summary " + folder.pathOf(project::kPlantReportName),
                                        "summary " + folder.pathOf(project::kPlantReportPageName),
                                        "summary " + folder.pathOf(project::kSourcesCsvName),
                                        "summary " + folder.pathOf(project::kEmissionsCsvName),
                                        "summary " + folder.pathOf(project::kPaymentCsvName)}));
    const project::PlantOutcome expected = project::computePlant(plant, '.');
    ASSERT_EQ(computed.size(), 3u);
    for (std::size_t s = 0; s < 3; ++s) {
        EXPECT_EQ(computed[s].first, s);
        EXPECT_EQ(computed[s].second.uses.size(), expected.sources[s].uses.size());
        EXPECT_EQ(readFile(scratch.path() / "reports" / names[s]),
                  project::renderSourceReport(plant.sources[s], expected.sources[s], kFooter));
    }
    EXPECT_EQ(readFile(scratch.path() / "reports" / project::kSummaryCsvName),
              project::summaryCsv(plant, expected));
    // Every part but the properties, whose time of creation is the second each was made in.
    const auto partsOf = [](const std::string& bytes) {
        std::vector<testsupport::ZipEntry> parts = testsupport::unzip(bytes);
        std::erase_if(parts, [](const testsupport::ZipEntry& part) {
            return part.name == "docProps/core.xml";
        });
        std::vector<std::pair<std::string, std::string>> named;
        for (const testsupport::ZipEntry& part : parts) named.emplace_back(part.name, part.bytes);
        return named;
    };
    const auto written =
        partsOf(readFile(scratch.path() / "reports" / project::kSummaryWorkbookName));
    EXPECT_FALSE(written.empty());
    EXPECT_EQ(written, partsOf(*project::summaryWorkbook(plant, expected)));
}

// The list the window's status line and tarvesko-calc --help name the folder's files by is what
// the folder gets: a source's report by the pattern of its name, then the plant's files as
// plantSinks writes them, in their order.
TEST(PlantOutputs, TheListOfTheFolderFilesIsWhatIsWritten) {
    testsupport::ScratchFolder scratch;
    const OutputFolder folder(scratch.path().string());
    std::vector<std::string_view> written = {project::kSourceReportNamePattern};
    for (const auto& sink : project::plantSinks(folder, {}, kFooter))
        written.push_back(sink->name());
    EXPECT_EQ(written, std::vector<std::string_view>(project::kPlantFolderFileNames.begin(),
                                                     project::kPlantFolderFileNames.end()));
    EXPECT_EQ(project::sourceReportFileName("НОМЕР"), project::kSourceReportNamePattern);
    EXPECT_EQ(project::plantFolderFileList(),
              "source-НОМЕР.htm, summary.csv, summary.xlsx, inventory.xlsx, Отчет по "
              "предприятию.odt, Отчет по предприятию.htm, sources.csv, emissions.csv, payment.csv");
}

TEST(PlantOutputs, SomeSourcesInTheirOrderWithoutTheSummary) {
    testsupport::ScratchFolder scratch;
    const OutputFolder folder(scratch.path().string());
    const project::Project plant = smallPlant();
    std::vector<std::string> lines;
    // The choice runs against the plant's order on purpose: {2, 0} shows that reports follow the
    // caller's list and are not sorted back to 0, 2.
    const auto computed = project::writePlantOutputs(folder, plant, '.', kFooter, recording(lines),
                                                     std::vector<std::size_t>{2, 0});
    const std::vector<std::string> names = project::sourceReportFileNames(plant);
    EXPECT_EQ(lines, (std::vector<std::string>{"report 2 " + folder.pathOf(names[2]),
                                               "report 0 " + folder.pathOf(names[0])}));
    ASSERT_EQ(computed.size(), 2u);
    // Here position and index part: entry 0 belongs to source 2. A caller has to match results by
    // the pair's first member, not by where it stands.
    EXPECT_EQ(computed[0].first, 2u);
    EXPECT_EQ(computed[1].first, 0u);
    // Source 1 was not asked for, so it gets no file, and a run over a chosen part of the plant
    // leaves the summary out.
    EXPECT_FALSE(fs::exists(scratch.path() / names[1]));
    EXPECT_FALSE(fs::exists(scratch.path() / project::kSummaryCsvName));
}

// An outcome the caller keeps is what the report is written from: it is not computed again.
TEST(PlantOutputs, ASourceTheCallerKnowsIsWrittenFromItsOutcome) {
    testsupport::ScratchFolder scratch;
    const OutputFolder folder(scratch.path().string());
    const project::Project plant = smallPlant();
    // Starts from a real outcome so that all its other fields fit the source, and only the doubled
    // value below sets it apart.
    project::SourceOutcome kept = project::computeSource(plant.sources[0], '.');
    kept.uses.front().result.aerosolGross *= 2;  // no run gives this: only the caller has it
    // The totals are stored beside the uses and do not follow a change in them. They are summed
    // again with the source's own simultaneous flag, or the report's rows and totals would
    // disagree.
    kept.totals = project::sourceTotals(kept.uses, plant.sources[0].simultaneous);
    project::OutputEvents events;
    // Returns a pointer to the test's own object, which must live until the writing returns; null
    // says that the caller has no outcome for that source.
    events.known = [&kept](std::size_t source) { return source == 0 ? &kept : nullptr; };
    const auto computed = project::writePlantOutputs(folder, plant, '.', kFooter, events,
                                                     std::vector<std::size_t>{0});
    ASSERT_EQ(computed.size(), 1u);
    EXPECT_EQ(computed[0].second.totals[0].gross, kept.totals[0].gross);
    const std::string name = project::sourceReportFileNames(plant)[0];
    // The expected text is rendered from the changed outcome, so a report made from a fresh
    // computation would differ from it.
    EXPECT_EQ(readFile(scratch.path() / name),
              project::renderSourceReport(plant.sources[0], kept, kFooter));
}

// A stop is asked before each source: the sources given before it are written and told, no
// other, and the plant's files are left out.
TEST(PlantOutputs, AStopEndsItBeforeTheNextSourceAndLeavesTheSummaryOut) {
    testsupport::ScratchFolder scratch;
    const OutputFolder folder(scratch.path().string());
    const project::Project plant = smallPlant();
    std::vector<std::string> lines;
    project::OutputEvents events = recording(lines);
    int asked = 0;
    events.stop = [&asked] { return ++asked > 2; };
    const auto computed = project::writePlantOutputs(folder, plant, '.', kFooter, events);
    EXPECT_EQ(computed.size(), 2u);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_FALSE(fs::exists(scratch.path() / project::sourceReportFileNames(plant)[2]));
    EXPECT_FALSE(fs::exists(scratch.path() / project::kSummaryCsvName));
    EXPECT_FALSE(fs::exists(scratch.path() / project::kSummaryWorkbookName));
}

TEST(PlantOutputs, AFileThatCannotBeWrittenIsToldAndTheRestWritten) {
    testsupport::ScratchFolder scratch;
    const project::Project plant = smallPlant();
    const std::vector<std::string> names = project::sourceReportFileNames(plant);
    fs::create_directory(scratch.path() / names[0]);
    fs::create_symlink("elsewhere", scratch.path() / project::kSummaryWorkbookName);
    const OutputFolder folder(scratch.path().string());
    std::vector<std::string> lines;
    project::writePlantOutputs(folder, plant, '.', kFooter, recording(lines));
    EXPECT_EQ(lines,
              (std::vector<std::string>{"unwritten 0 " + folder.pathOf(names[0]),
                                        "report 1 " + folder.pathOf(names[1]),
                                        "report 2 " + folder.pathOf(names[2]),
                                        "summary " + folder.pathOf(project::kSummaryCsvName),
                                        "unwritten " + folder.pathOf(project::kSummaryWorkbookName),
                                        "summary " + folder.pathOf(project::kInventoryWorkbookName),
                                        "summary " + folder.pathOf(project::kPlantReportName),
                                        "summary " + folder.pathOf(project::kPlantReportPageName),
                                        "summary " + folder.pathOf(project::kSourcesCsvName),
                                        "summary " + folder.pathOf(project::kEmissionsCsvName),
                                        "summary " + folder.pathOf(project::kPaymentCsvName)}));
    EXPECT_FALSE(fs::exists(scratch.path() / "elsewhere"));
}

// A plant handed over a source at a time gives the very files and events of the whole plant in
// memory: the same reports, the same summary table, the same workbook's sheets.
TEST(PlantOutputs, APlantHandedOverASourceAtATimeGivesTheSameFiles) {
    testsupport::ScratchFolder scratch;
    const project::Project plant = smallPlant();
    std::vector<std::string> whole, streamed;
    const OutputFolder wholeFolder((scratch.path() / "whole").string());
    project::writePlantOutputs(wholeFolder, plant, '.', kFooter, recording(whole));
    const OutputFolder folder((scratch.path() / "streamed").string());
    {
        project::PlantOutputStream stream(folder, plant.plant, '.', kFooter, recording(streamed));
        for (const project::Source& source : plant.sources) EXPECT_TRUE(stream.add(source));
        stream.finish();
    }
    ASSERT_EQ(streamed.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        std::string expected = whole[i];
        expected.replace(expected.find("whole"), 5, "streamed");
        EXPECT_EQ(streamed[i], expected);
    }
    std::vector<std::string> names = project::sourceReportFileNames(plant);
    names.emplace_back(project::kSummaryCsvName);
    names.emplace_back(project::kSourcesCsvName);
    names.emplace_back(project::kEmissionsCsvName);
    names.emplace_back(project::kPaymentCsvName);
    names.emplace_back(project::kPlantReportPageName);
    for (const std::string& name : names)
        EXPECT_EQ(readFile(scratch.path() / "streamed" / name),
                  readFile(scratch.path() / "whole" / name))
            << name;
    const auto sheets = [&](const char* which) {
        const testsupport::Workbook book = testsupport::readWorkbook(
            readFile(scratch.path() / which / project::kSummaryWorkbookName));
        std::vector<std::string> cells;
        for (const testsupport::Sheet& sheet : book.sheets)
            for (const auto& row : sheet.rows)
                for (const testsupport::SheetCell& cell : row)
                    cells.push_back(cell.text + "|" + std::to_string(cell.number));
        return cells;
    };
    EXPECT_EQ(sheets("streamed"), sheets("whole"));
    // And the three workbooks and documents, whose creation times differ.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path() / "streamed"), {}),
              std::ptrdiff_t(names.size() + 3));
}

// Stopped halfway, it leaves the reports written so far, each told, and no summary, nor a
// temporary file.
TEST(PlantOutputs, APlantStreamStoppedLeavesNoSummary) {
    testsupport::ScratchFolder scratch;
    const project::Project plant = smallPlant();
    const OutputFolder folder(scratch.path().string());
    std::vector<std::string> lines;
    project::OutputEvents events = recording(lines);
    // The test turns the stop on between two calls of add, so it is certain which source meets it.
    bool stop = false;
    events.stop = [&stop] { return stop; };
    {
        project::PlantOutputStream stream(folder, plant.plant, '.', kFooter, events);
        EXPECT_TRUE(stream.add(plant.sources[0]));
        stop = true;
        // With the stop on, add returns false and the source is neither written nor told. Calling
        // finish afterwards is allowed and must not bring the summary after all.
        EXPECT_FALSE(stream.add(plant.sources[1]));
        stream.finish();
    }
    EXPECT_EQ(lines.size(), 1u);
    // The single entry is the report of source 0; an unfinished table or workbook left in the
    // folder would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), {}), 1);
}

}  // namespace
}  // namespace tarvesko

namespace tarvesko {
namespace {

// The plant's page holds the plant's tables and a link to each source's report file beside it,
// under the name the report was written to (two sources of one number, a number in Cyrillic with
// a space), and no report again: it is smaller than the reports it links to.
TEST(PlantOutputs, ThePlantsPageLinksToEachReportFileAndRepeatsNone) {
    testsupport::ScratchFolder scratch;
    const OutputFolder folder((scratch.path() / "reports").string());
    ASSERT_TRUE(folder.isOpen());
    project::Project plant = smallPlant();
    plant.sources.push_back(plant.sources.front());
    plant.sources.push_back(plant.sources.front());
    plant.sources.back().number = "Цех 2";
    project::writePlantOutputs(folder, plant, '.', kFooter, {});

    const std::string page = readFile(scratch.path() / "reports" / project::kPlantReportPageName);
    const std::vector<std::string> names = project::sourceReportFileNames(plant);
    ASSERT_EQ(names[3], "source-0001-2.htm");
    std::size_t reports = 0;
    for (const std::string& name : names) {
        const std::string report = readFile(scratch.path() / "reports" / name);
        ASSERT_FALSE(report.empty()) << name;
        reports += report.size();
    }
    EXPECT_LT(page.size(), reports);
    ASSERT_EQ(names[4], "source-Цех_2.htm");
    std::size_t links = 0;
    for (std::size_t at = page.find("<a href=\""); at != std::string::npos;
         at = page.find("<a href=\"", at + 1))
        ++links;
    EXPECT_EQ(links, names.size());
    // Relative, the letters of the name percent-encoded as UTF-8.
    for (std::string href :
         {names[0], names[1], names[2], names[3], std::string("source-%D0%A6%D0%B5%D1%85_2.htm")})
        EXPECT_NE(page.find("<a href=\"" + href + "\">"), std::string::npos) << href;
    // The heading of a source's report is in its file alone.
    const std::string heading = utf8ToWindows1251("Источник выброса - 0001");
    EXPECT_NE(readFile(scratch.path() / "reports" / names[0]).find(heading), std::string::npos);
    EXPECT_EQ(page.find(heading), std::string::npos);
}

}  // namespace
}  // namespace tarvesko
