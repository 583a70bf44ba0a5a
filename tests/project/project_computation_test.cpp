// SPDX-License-Identifier: MIT
// The computation beside the window: the outcomes it hands back, the reports and the summary it
// writes, and a folder it refuses.
#include "project/session/project_computation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "background_test_support.h"
#include "project/outputs/plant_source_report.h"
#include "project/outputs/plant_summary.h"
#include "project/outputs/report_file_names.h"
#include "tests/report/report_fixture.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko::project {
namespace {

namespace fs = std::filesystem;
using testsupport::kFooter;
using testsupport::readFile;
using testsupport::smallPlant;
using testsupport::waitFor;

// Uses the same footer as the expected reports, so that the written files can be compared with
// them byte for byte.
ProjectComputation::Reports reportsIn(const fs::path& folder) { return {folder.string(), kFooter}; }

// The outcomes come in the order in which the sources were listed, not in the plant's order, and
// each carries its source's index. Listing {2, 0} gives first 2, then 0.
TEST(ProjectComputation, ComputesTheListedSourcesWithoutWriting) {
    testsupport::ScratchFolder scratch;
    const project::Project plant = smallPlant();
    // Without a Reports value the computation writes nothing and only hands back outcomes.
    ProjectComputation computation(plant, {2, 0}, '.', std::nullopt);
    EXPECT_EQ(computation.total(), 2u);
    EXPECT_FALSE(computation.writesReports());
    // take() is called only after this wait has succeeded, here and in the tests below, so the
    // outcome is complete.
    ASSERT_TRUE(waitFor(computation));
    EXPECT_EQ(computation.done(), 2u);
    const ProjectComputation::Outcome outcome = computation.take();
    ASSERT_EQ(outcome.sources.size(), 2u);
    EXPECT_EQ(outcome.sources[0].first, 2u);
    EXPECT_EQ(outcome.sources[1].first, 0u);
    EXPECT_EQ(outcome.sources[1].second.uses.size(), 1u);
    EXPECT_TRUE(outcome.unwritten.empty());
    EXPECT_TRUE(outcome.folderProblem.empty());
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

// The expected texts come from computing the plant directly, so this checks that the computation
// in the background gives the same results and files.
TEST(ProjectComputation, WritesEveryReportAndTheSummary) {
    testsupport::ScratchFolder scratch;
    // Does not exist yet, so the computation has to create it, under a name beyond ASCII.
    const fs::path folder = scratch.path() / "plant-отчеты";
    const project::Project plant = smallPlant();
    ProjectComputation computation(plant, {0, 1, 2}, '.', reportsIn(folder));
    EXPECT_TRUE(computation.writesReports());
    ASSERT_TRUE(waitFor(computation));
    const ProjectComputation::Outcome outcome = computation.take();
    EXPECT_TRUE(outcome.unwritten.empty());
    EXPECT_TRUE(outcome.folderProblem.empty());
    ASSERT_EQ(outcome.sources.size(), 3u);
    // A source with an erroneous use is still an outcome like the others, and its report is
    // compared below as well.
    EXPECT_EQ(outcome.sources[1].second.erroneousUses, 1);

    const project::PlantOutcome expected = project::computePlant(plant, '.');
    const std::vector<std::string> names = project::sourceReportFileNames(plant);
    // The file names follow the plant's sources by index, so names, sources and outcomes are
    // walked together.
    for (std::size_t s = 0; s < plant.sources.size(); ++s)
        EXPECT_EQ(readFile(folder / names[s]),
                  project::renderSourceReport(plant.sources[s], expected.sources[s], kFooter))
            << names[s];
    EXPECT_EQ(readFile(folder / project::kSummaryCsvName), project::summaryCsv(plant, expected));
    // Only the presence of the workbook is checked, while the CSV summary is compared whole.
    EXPECT_TRUE(fs::is_regular_file(folder / project::kSummaryWorkbookName));
}

// With one source of three computed, a summary would lack the outcomes of the other two, so only
// the report is written.
TEST(ProjectComputation, APartOfThePlantHasNoSummary) {
    testsupport::ScratchFolder scratch;
    const fs::path folder = scratch.path() / "reports";
    const project::Project plant = smallPlant();
    ProjectComputation computation(plant, {1}, '.', reportsIn(folder));
    ASSERT_TRUE(waitFor(computation));
    EXPECT_TRUE(computation.take().unwritten.empty());
    // The name comes from the whole plant's list: a source computed alone gets the same file name
    // as in a full run.
    EXPECT_TRUE(fs::exists(folder / project::sourceReportFileNames(plant)[1]));
    EXPECT_FALSE(fs::exists(folder / project::kSummaryCsvName));
    EXPECT_FALSE(fs::exists(folder / project::kSummaryWorkbookName));
}

// The refusal concerns only the writing: all three outcomes still come back, and the list of
// unwritten files names the folder once instead of each report.
TEST(ProjectComputation, AFolderThatIsALinkIsRefusedAndTheSourcesStillComputed) {
    testsupport::ScratchFolder scratch;
    fs::create_directory(scratch.path() / "elsewhere");
    const fs::path folder = scratch.path() / "reports";
    // A relative target is resolved from the link's own folder, so the link leads to the
    // "elsewhere" made above. Had it been followed, reports would have appeared there.
    fs::create_directory_symlink("elsewhere", folder);
    const project::Project plant = smallPlant();
    ProjectComputation computation(plant, {0, 1, 2}, '.', reportsIn(folder));
    ASSERT_TRUE(waitFor(computation));
    const ProjectComputation::Outcome outcome = computation.take();
    EXPECT_EQ(outcome.sources.size(), 3u);
    EXPECT_FALSE(outcome.folderProblem.empty());
    EXPECT_EQ(outcome.unwritten, std::vector<std::string>{folder.string()});
    EXPECT_TRUE(fs::is_empty(scratch.path() / "elsewhere"));
}

// One blocked file must not stop the ones after it. The unwritten paths are expected whole and in
// order, the report before the summary.
TEST(ProjectComputation, AFileThatCannotBeWrittenIsNamedAndTheRestWritten) {
    testsupport::ScratchFolder scratch;
    const fs::path folder = scratch.path() / "reports";
    const project::Project plant = smallPlant();
    const std::vector<std::string> names = project::sourceReportFileNames(plant);
    // Also creates the reports folder itself, which the next line needs as its parent.
    fs::create_directories(folder / names[1]);  // a folder where the report would go
    fs::create_directory(folder / project::kSummaryCsvName);
    ProjectComputation computation(plant, {0, 1, 2}, '.', reportsIn(folder));
    ASSERT_TRUE(waitFor(computation));
    const ProjectComputation::Outcome outcome = computation.take();
    EXPECT_EQ(outcome.unwritten,
              (std::vector<std::string>{(folder / names[1]).string(),
                                        (folder / project::kSummaryCsvName).string()}));
    EXPECT_TRUE(fs::is_regular_file(folder / names[0]));
    EXPECT_TRUE(fs::is_regular_file(folder / names[2]));
    // The two summary files are written independently: the blocked CSV does not hold back the
    // workbook.
    EXPECT_TRUE(fs::is_regular_file(folder / project::kSummaryWorkbookName));
}

// The computation is destroyed right after it is made, with 200 sources to do, so it normally
// stops partway. The checks rely on nothing more being written once the destructor returns.
TEST(ProjectComputation, StopsWhenDestroyedHalfway) {
    testsupport::ScratchFolder scratch;
    project::Project plant;
    for (int i = 0; i < 200; ++i) plant.sources.push_back(smallPlant().sources[1]);
    // The sources are copies of one, so each gets its own number.
    for (int i = 0; i < 200; ++i) plant.sources[i].number = std::to_string(i);
    std::vector<std::size_t> all(plant.sources.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    { ProjectComputation computation(plant, all, '.', reportsIn(scratch.path() / "reports")); }
    // Whatever was done by then: the summary only of the whole plant.
    const fs::path folder = scratch.path() / "reports";
    // How far it came depends on timing, so no summary is a valid result. If there is one, every
    // source was done and every report must be there.
    if (fs::exists(folder / project::kSummaryCsvName)) {
        for (const std::string& name : project::sourceReportFileNames(plant))
            EXPECT_TRUE(fs::exists(folder / name)) << name;
    }
}

}  // namespace
}  // namespace tarvesko::project
