// SPDX-License-Identifier: MIT
// The open project of the window "Предприятие": every change saved at once, the outcomes that
// a change makes stale, and the undo of the last deletion.
#include "project/session/project_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "project/file/project_file.h"
#include "run_fixture.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko::project {
namespace {

using testsupport::sourceOf;
using testsupport::useOf;

// Runs ProjectSession on a real project file in a scratch folder and checks two things side by
// side: what the session holds in memory, and what has reached the disk. open() loads the file at
// path_ and builds a session from it; saved() opens the same path again while that session is
// still alive, so a change kept only in memory would be missing from what it reads. Both go by
// path_, and a test that assigns another path therefore redirects the later reads.
class ProjectSessionTest : public ::testing::Test {
  protected:
    std::unique_ptr<ProjectSession> open() {
        project::OpenOutcome opened =
            project::openProjectFile(path_, project::OpenIntent::CreateIfMissing);
        EXPECT_TRUE(opened.file) << opened.message;
        std::string message;
        std::optional<project::Project> loaded = opened.file->load(message);
        EXPECT_TRUE(loaded) << message;
        // The opened file and the loaded project are both moved into the session, so neither may
        // be used here afterwards.
        return std::make_unique<ProjectSession>(std::move(opened.file), std::move(*loaded));
    }
    // What the file holds now, read by a file of its own.
    project::Project saved() {
        project::OpenOutcome opened =
            project::openProjectFile(path_, project::OpenIntent::OpenExisting);
        std::string message;
        // A file that fails to open or load gives an empty project, so the failure appears in the
        // caller as missing sources.
        return opened.file ? opened.file->load(message).value_or(project::Project{})
                           : project::Project{};
    }

    testsupport::ScratchFolder scratch_;
    // Declared after scratch_ because members are initialised in order and the path is built from
    // that folder.
    std::string path_ = (scratch_.path() / "plant.tarvesko").string();
};

TEST_F(ProjectSessionTest, EveryChangeIsSavedAtOnce) {
    std::unique_ptr<ProjectSession> session = open();
    std::string message;
    ASSERT_TRUE(
        session->insertSource(0, sourceOf("0001", {useOf("ПФ-115", "Пневматический")}), message))
        << message;
    // Source 0 already has one use, so position 1 puts the new one last; the file is expected to
    // hold it at uses[1].
    ASSERT_TRUE(session->insertUse(0, 1, useOf("НЦ-11", "Безвоздушный"), message)) << message;
    project::Plant plant;
    plant.name = "Завод";
    ASSERT_TRUE(session->setPlant(plant, message)) << message;

    const project::Project file = saved();
    ASSERT_EQ(file.sources.size(), 1u);
    EXPECT_EQ(file.sources[0].number, "0001");
    ASSERT_EQ(file.sources[0].uses.size(), 2u);
    EXPECT_EQ(file.sources[0].uses[1].input.brand, "НЦ-11");
    EXPECT_EQ(file.plant.name, "Завод");
    EXPECT_TRUE(session->isAt(path_));
    EXPECT_FALSE(session->readOnly());
}

// The window runs each write on its worker; the project is the one before the change until the
// write is done, and a change asked for meanwhile is refused with nothing lost or half saved.
TEST_F(ProjectSessionTest, EachWriteGoesThroughTheRunnerAndOneAtATime) {
    std::unique_ptr<ProjectSession> session = open();
    int writes = 0;
    std::string nested;
    bool nestedSaved = true;
    // 99 is a count this project never has: if the runner were not called, the check for 0 below
    // would fail. nestedSaved starts as true for the same reason.
    std::size_t sourcesDuringWrite = 99;
    session->setSaveRunner([&](const std::function<void()>& write) {
        ++writes;
        sourcesDuringWrite = session->project().sources.size();
        // Asked for before write() is called, so the first insertion is still under way. The
        // refusal has a string of its own and can't mix with the outer message.
        nestedSaved = session->insertSource(0, sourceOf("0009", {}), nested);
        write();
    });
    std::string message;
    ASSERT_TRUE(
        session->insertSource(0, sourceOf("0001", {useOf("ПФ-115", "Пневматический")}), message))
        << message;
    // Still one: the refused insertion never got as far as the runner.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(sourcesDuringWrite, 0u) << "the change reaches the project once written";
    EXPECT_FALSE(nestedSaved);
    EXPECT_NE(nested.find("идет сохранение"), std::string::npos) << nested;
    EXPECT_NE(nested.find("источник № 0009"), std::string::npos) << nested;
    ASSERT_EQ(session->project().sources.size(), 1u);
    const project::Project file = saved();
    ASSERT_EQ(file.sources.size(), 1u);
    EXPECT_EQ(file.sources[0].number, "0001");
    // The project in memory must carry the same id as the stored row, not just the same number.
    EXPECT_EQ(file.sources[0].id, session->project().sources[0].id);
}

TEST_F(ProjectSessionTest, AChangedSourceLosesItsOutcome) {
    std::unique_ptr<ProjectSession> session = open();
    std::string message;
    for (const char* number : {"1", "2"})
        ASSERT_TRUE(session->insertSource(9, sourceOf(number, {useOf("ПФ-115", "Пневматический")}),
                                          message));
    EXPECT_EQ(session->sourcesWithoutOutcome(), (std::vector<std::size_t>{0, 1}));
    EXPECT_FALSE(session->plantOutcome());

    // Outcomes are computed outside the session and handed in by index; the plant's outcome and
    // gross are there once both sources have theirs.
    for (std::size_t i = 0; i < 2; ++i)
        session->setOutcome(i, project::computeSource(session->project().sources[i], '.'));
    ASSERT_TRUE(session->plantOutcome());
    EXPECT_TRUE(session->plantGross());
    EXPECT_TRUE(session->sourcesWithoutOutcome().empty());

    // Only source 1 changes: its outcome goes, and the plant's with it, while source 0 keeps its
    // own.
    ASSERT_TRUE(session->changeUse(1, 0, useOf("НЦ-11", "Безвоздушный"), message)) << message;
    EXPECT_TRUE(session->outcome(0));
    EXPECT_FALSE(session->outcome(1));
    EXPECT_FALSE(session->plantOutcome());
}

TEST_F(ProjectSessionTest, TheLastDeletionComesBackWhereItStood) {
    std::unique_ptr<ProjectSession> session = open();
    std::string message;
    // Position 9 is past the end, so each source lands last: "1", "2" and "3" end up at 0, 1 and
    // 2.
    for (const char* number : {"1", "2", "3"})
        ASSERT_TRUE(session->insertSource(9, sourceOf(number, {useOf("ПФ-115", "Пневматический")}),
                                          message));
    EXPECT_EQ(session->lastDeletion(), "");
    ASSERT_TRUE(session->deleteSource(1, message)) << message;
    EXPECT_EQ(session->lastDeletion(), "источник № 2");
    EXPECT_EQ(saved().sources.size(), 2u);

    // undoDeletion fills both to tell where the item came back: 1 and no use for a whole source, 2
    // and use 0 for the material further down.
    std::size_t source = 0;
    std::optional<std::size_t> use;
    ASSERT_TRUE(session->undoDeletion(source, use, message)) << message;
    EXPECT_EQ(source, 1u);
    EXPECT_FALSE(use);
    EXPECT_EQ(session->lastDeletion(), "");
    const project::Project file = saved();
    ASSERT_EQ(file.sources.size(), 3u);
    EXPECT_EQ(file.sources[1].number, "2");

    // Index 2 is source "3" again only because the undo put "2" back at index 1.
    ASSERT_TRUE(session->deleteUse(2, 0, message)) << message;
    EXPECT_EQ(session->lastDeletion(), "материал ПФ-115 источника № 3");
    ASSERT_TRUE(session->undoDeletion(source, use, message)) << message;
    EXPECT_EQ(source, 2u);
    EXPECT_EQ(use, std::optional<std::size_t>(0));
    EXPECT_EQ(saved().sources[2].uses.size(), 1u);
}

TEST_F(ProjectSessionTest, MovesToAnotherFileAndGoesOnThere) {
    std::unique_ptr<ProjectSession> session = open();
    std::string message;
    ASSERT_TRUE(
        session->insertSource(0, sourceOf("7", {useOf("ПФ-115", "Пневматический")}), message));
    const std::string other = (scratch_.path() / "copy.tarvesko").string();
    // moveTo takes a file that is already open, so the caller creates the destination first.
    project::OpenOutcome opened =
        project::openProjectFile(other, project::OpenIntent::CreateIfMissing);
    ASSERT_TRUE(opened.file) << opened.message;
    ASSERT_TRUE(session->moveTo(std::move(opened.file), message)) << message;
    EXPECT_TRUE(session->isAt(other));
    ASSERT_TRUE(session->insertSource(1, sourceOf("8", {}), message)) << message;
    EXPECT_EQ(saved().sources.size(), 1u);  // the first file stays as it was left
    // The copy holds two sources: "7", carried over by the move, and "8", inserted after it.
    path_ = other;
    EXPECT_EQ(saved().sources.size(), 2u);
}

}  // namespace
}  // namespace tarvesko::project
