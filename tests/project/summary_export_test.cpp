// SPDX-License-Identifier: MIT
// The summary written beside the window: the very bytes of the plant's summary, and the
// message of a file that cannot be written.
#include "project/session/summary_export.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "background_test_support.h"
#include "project/outputs/plant_summary.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko::project {
namespace {

namespace fs = std::filesystem;
using testsupport::smallPlant;
using testsupport::waitFor;

// Each test makes the small plant, gives a SummaryExport a path in its own scratch folder, waits
// for the job with waitFor and only then asks written() for the result and its message. The table
// is compared whole with what summaryCsv gives for the same plant and outcome, the workbook by its
// first two bytes.
TEST(SummaryExport, WritesTheTable) {
    testsupport::ScratchFolder scratch;
    const project::Project plant = smallPlant();
    const project::PlantOutcome outcome = project::computePlant(plant, '.');
    const fs::path path = scratch.path() / "сводка.csv";
    SummaryExport job(path.string(), SummaryExport::Format::Table, plant, outcome);
    ASSERT_TRUE(waitFor(job));
    std::string message;
    EXPECT_TRUE(job.written(message)) << message;
    EXPECT_EQ(testsupport::readFile(path), project::summaryCsv(plant, outcome));
}

TEST(SummaryExport, WritesTheWorkbook) {
    testsupport::ScratchFolder scratch;
    const project::Project plant = smallPlant();
    const fs::path path = scratch.path() / "сводка.xlsx";
    SummaryExport job(path.string(), SummaryExport::Format::Workbook, plant,
                      project::computePlant(plant, '.'));
    ASSERT_TRUE(waitFor(job));
    std::string message;
    EXPECT_TRUE(job.written(message)) << message;
    // An xlsx workbook is a ZIP archive, which begins with the letters PK; the rest of the bytes
    // are not compared.
    EXPECT_EQ(testsupport::readFile(path).substr(0, 2), "PK");
}

TEST(SummaryExport, AFileThatCannotBeWrittenIsNamed) {
    testsupport::ScratchFolder scratch;
    const project::Project plant = smallPlant();
    // The test never creates the folder "missing", so the file has no folder to go into.
    const fs::path path = scratch.path() / "missing" / "сводка.csv";
    // Declared outside the block, so that the text is checked after the job is gone.
    std::string message;
    {
        SummaryExport job(path.string(), SummaryExport::Format::Table, plant,
                          project::computePlant(plant, '.'));
        ASSERT_TRUE(waitFor(job));
        EXPECT_FALSE(job.written(message));
    }
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace tarvesko::project
