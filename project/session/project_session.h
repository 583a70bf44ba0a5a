// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/payment.h"
#include "project/file/project_file.h"
#include "project/import/source_import.h"
#include "project/import/use_import.h"
#include "project/project_change.h"
#include "project/project_run.h"

namespace tarvesko::project {

// The project the window "Предприятие" shows: the open file, its contents, the outcomes of its
// sources as far as they have been computed, and the last deletion. Every change is saved in one
// transaction that writes the rows it touches and no others (project/project_change.h); only a
// saved change reaches the project, so a change that cannot be saved leaves the window showing
// what the file holds. Plain C++.
class ProjectSession {
  public:
    ProjectSession(std::unique_ptr<ProjectFile> file, Project project);
    ~ProjectSession();

    const Project& project() const { return project_; }
    const std::string& path() const;
    bool readOnly() const;
    // Whether `path` names the open file, however it is spelled.
    bool isAt(const std::string& path) const;
    // Why the last change was not saved: another program changed the file, or put another in
    // its place, since it was read (reading it again then shows what the file holds), the file
    // is gone, or anything else. The message of such a change names what was not saved.
    SaveRefusal lastRefusal() const;
    // What the last save did beyond the change: that it brought a file of an earlier version up
    // to date (ProjectFile::lastSaveNote). Empty otherwise.
    const std::string& lastSaveNote() const;

    // Runs the file's write of a change: `write` is to be run once, on any thread, and done
    // when this returns. Meanwhile the project may be read but not changed: the window runs the
    // write on its worker and goes on showing the project as it was. Without a runner the write
    // runs where the change is made.
    using SaveRunner = std::function<void(const std::function<void()>& write)>;
    void setSaveRunner(SaveRunner runner) { runner_ = std::move(runner); }

    // The outcome of a source, in the project's order; none until it has been computed, and
    // again none once the source has changed.
    const SourceOutcome* outcome(std::size_t source) const {
        return computed_[source] ? &outcomes_[source] : nullptr;
    }
    void setOutcome(std::size_t source, SourceOutcome outcome);
    // The sources not computed yet.
    std::vector<std::size_t> sourcesWithoutOutcome() const;
    // The plant's gross; nothing while a source has no outcome.
    std::optional<Totals> plantGross() const;
    // The plant's payment for its emissions after cleaning, at its year (or the one priced when
    // it states none) and coefficient, summed as the plant's files sum it; nothing while a
    // source has no outcome.
    std::optional<Payment> plantPayment(int currentYear) const;
    // The same after the sources' gas cleaning (plantEmitted).
    std::optional<Totals> plantEmitted() const;
    // The plant's outcome; nothing while a source has none.
    std::optional<PlantOutcome> plantOutcome() const;

    // The changes. Each saves at once; false, the project as it was and `message` saying why (in
    // Russian, naming the file), when it cannot be saved or another write is still under way.
    bool setPlant(Plant plant, std::string& message);
    // Puts `source` (with its uses) at `index`, moving the later ones on.
    bool insertSource(std::size_t index, Source source, std::string& message);
    // Replaces the source's own fields, its parameters and cleaning; its uses stay as they are.
    bool changeSource(std::size_t index, const Source& fields, std::string& message);
    bool deleteSource(std::size_t index, std::string& message);
    bool insertUse(std::size_t source, std::size_t index, MaterialUse use, std::string& message);
    bool changeUse(std::size_t source, std::size_t index, MaterialUse use, std::string& message);
    bool deleteUse(std::size_t source, std::size_t index, std::string& message);
    // The uses of a table, each to the source of its number or to a new one at the end.
    bool addImportedUses(const std::vector<ImportedUse>& uses, std::string& message);
    // The parameters and cleaning of a table's sources, each in place of those of the source of
    // its number, or a new source at the end.
    bool importSources(const std::vector<ImportedSource>& sources, std::string& message);
    // Replaces the snapshots of the listed uses (source, use) with `snapshots`.
    bool changeSnapshots(const std::vector<std::pair<std::size_t, std::size_t>>& uses,
                         const std::vector<MaterialSnapshot>& snapshots, std::string& message);

    // What the last deletion took: "источник № 3" or "материал ПФ-115 источника № 3"; empty when
    // there is nothing to undo.
    std::string lastDeletion() const;
    // Puts back what the last deletion took, where it stood. The index of the source it went
    // back to in `source` (and of the use in `use`, when a use was deleted).
    bool undoDeletion(std::size_t& source, std::optional<std::size_t>& use, std::string& message);

    // Saves the project into another file and goes on with that one; false, everything as it
    // was, and `message` saying why.
    bool moveTo(std::unique_ptr<ProjectFile> file, std::string& message);

  private:
    struct Deletion {
        Source source;  // the deleted source, or the source the use was deleted from
        std::size_t sourceIndex = 0;
        std::optional<MaterialUse> use;  // set when a use alone was deleted
        std::size_t useIndex = 0;
    };

    // Saves `change`; on success the project becomes what it makes. `what` names the change for
    // a message telling that the file changed under it: the user is to make it again.
    bool commit(ProjectChange change, const std::string& what, std::string& message);
    // Runs a write of the file, through the runner when there is one.
    void run(const std::function<void()>& write);
    // `source`, its fields and uses, in place of the one at `index`.
    bool changeOne(std::size_t index, Source source, const std::string& what, std::string& message);
    void insertOutcome(std::size_t index);
    void eraseOutcome(std::size_t index);

    std::unique_ptr<ProjectFile> file_;
    Project project_;
    // In the project's order; an outcome counts only where computed_ says so.
    std::vector<SourceOutcome> outcomes_;
    std::vector<bool> computed_;
    std::optional<Deletion> deletion_;
    SaveRunner runner_;
    bool saving_ = false;  // a write under way: a change asked for meanwhile is refused
};

}  // namespace tarvesko::project
