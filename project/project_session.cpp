// SPDX-License-Identifier: MIT
#include "project/project_session.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

namespace tarvesko {

using project::MaterialUse;
using project::Project;
using project::Source;

namespace {

// A source or use put back is a new one to the file.
void forgetIds(Source& source) {
    // The source and its uses lose their ids together; a use that kept its old one would still
    // claim a row of the file.
    source.id = 0;
    for (MaterialUse& use : source.uses) use.id = 0;
}

std::string sourceWords(const Source& source) { return "источник № " + source.number; }

std::string useWords(const Source& source, const MaterialUse& use) {
    return "материал " + use.input.brand + " источника № " + source.number;
}

}  // namespace

// Sets up the rule the other methods keep: outcomes_ and computed_ have one entry per source of
// project_, at the same index, and an outcome counts only while its flag is true. Nothing is
// computed at first. The sizes come from project_, because the parameter has been moved from by
// then; project_ must therefore be declared before the two vectors.
ProjectSession::ProjectSession(std::unique_ptr<project::ProjectFile> file, Project project)
    : file_(std::move(file)),
      project_(std::move(project)),
      outcomes_(project_.sources.size()),
      computed_(project_.sources.size(), false) {}

ProjectSession::~ProjectSession() = default;

const std::string& ProjectSession::path() const { return file_->path(); }

bool ProjectSession::readOnly() const { return file_->readOnly(); }

bool ProjectSession::isAt(const std::string& path) const { return file_->isAt(path); }

project::SaveRefusal ProjectSession::lastRefusal() const { return file_->lastSaveRefusal(); }

// The index is not checked: it must be that of a source in the project as it stands now. An
// outcome computed before an insertion or deletion may belong to another index.
void ProjectSession::setOutcome(std::size_t source, project::SourceOutcome outcome) {
    outcomes_[source] = std::move(outcome);
    computed_[source] = true;
}

// In ascending order, and covering both sources never computed and those whose outcome a later
// change made stale.
std::vector<std::size_t> ProjectSession::sourcesWithoutOutcome() const {
    std::vector<std::size_t> missing;
    for (std::size_t i = 0; i < computed_.size(); ++i)
        if (!computed_[i]) missing.push_back(i);
    return missing;
}

// One stale source is enough to give nothing, as a partial sum would look like a whole one. A
// project without sources has no false flag and gives zero totals.
std::optional<project::Totals> ProjectSession::plantGross() const {
    if (std::find(computed_.begin(), computed_.end(), false) != computed_.end())
        return std::nullopt;
    return project::plantGross(outcomes_);
}

std::optional<project::PlantOutcome> ProjectSession::plantOutcome() const {
    const std::optional<project::Totals> gross = plantGross();
    if (!gross) return std::nullopt;
    project::PlantOutcome plant;
    plant.sources = outcomes_;
    plant.gross = *gross;
    return plant;
}

// Called after a successful commit, so the vectors grow only when the project has. An index equal
// to the size appends.
void ProjectSession::insertOutcome(std::size_t index) {
    outcomes_.insert(outcomes_.begin() + std::ptrdiff_t(index), project::SourceOutcome{});
    computed_.insert(computed_.begin() + std::ptrdiff_t(index), false);
}

void ProjectSession::eraseOutcome(std::size_t index) {
    outcomes_.erase(outcomes_.begin() + std::ptrdiff_t(index));
    computed_.erase(computed_.begin() + std::ptrdiff_t(index));
}

// The one way an edit reaches project_. Callers change a copy, and the copy replaces project_ only
// once the file has accepted it, so a failed save leaves memory as it was. The save also writes
// the ids it gave into `next`, which is why `next` is not const. On success `next` is moved from:
// callers read project_ afterwards, and touch outcomes, flags and deletion_ only after a true
// result.
bool ProjectSession::commit(Project& next, const std::string& what, std::string& message) {
    if (!file_->save(next, message)) {
        // For these refusals the message also names the edit that was dropped, so the user can see
        // what was not kept.
        if (file_->lastSaveRefusal() != project::SaveRefusal::Other)
            message += " Не сохранено: " + what + ".";
        return false;
    }
    project_ = std::move(next);
    return true;
}

bool ProjectSession::setPlant(project::Plant plant, std::string& message) {
    // No outcome is marked stale here: computeSource reads the source alone, never the plant's
    // fields.
    Project next = project_;
    next.plant = std::move(plant);
    return commit(next,
                  "название предприятия «" + next.plant.name + "», адрес «" + next.plant.address +
                      "», исполнитель «" + next.plant.performer + "», примечание «" +
                      next.plant.notes + "»",
                  message);
}

bool ProjectSession::insertSource(std::size_t index, Source source, std::string& message) {
    // An index past the end appends: 9 with three sources becomes 3. insertOutcome below needs the
    // clamped value too.
    index = std::min(index, project_.sources.size());
    Project next = project_;
    forgetIds(source);
    // Built before the source is moved into the list, which would leave its strings unspecified.
    const std::string what = "новый " + sourceWords(source) + " «" + source.name + "» с " +
                             std::to_string(source.uses.size()) + " материалами";
    next.sources.insert(next.sources.begin() + std::ptrdiff_t(index), std::move(source));
    if (!commit(next, what, message)) return false;
    insertOutcome(index);
    return true;
}

bool ProjectSession::changeSource(std::size_t index, const Source& fields, std::string& message) {
    Project next = project_;
    Source& source = next.sources[index];
    // Copied field by field so that the id and the uses stay those of the stored source;
    // `fields.uses` is ignored. A field added to Source must be added here as well, or its edits
    // are lost silently.
    source.number = fields.number;
    source.name = fields.name;
    source.workshop = fields.workshop;
    source.simultaneous = fields.simultaneous;
    source.notes = fields.notes;
    source.parameters = fields.parameters;
    source.cleaning = fields.cleaning;
    if (!commit(next, sourceWords(source) + " «" + source.name + "», цех «" + source.workshop + "»",
                message))
        return false;
    // The old outcome stays in its place, merely marked stale, until setOutcome replaces it.
    computed_[index] = false;
    return true;
}

bool ProjectSession::deleteSource(std::size_t index, std::string& message) {
    Project next = project_;
    // Copied before the erase below; no use in it means that the whole source was deleted.
    Deletion deletion{next.sources[index], index, std::nullopt, 0};
    next.sources.erase(next.sources.begin() + std::ptrdiff_t(index));
    if (!commit(next, "удаление: " + sourceWords(deletion.source), message)) return false;
    eraseOutcome(index);
    // Replaced only after the save, so a failed deletion keeps the previous one undoable. A single
    // deletion is remembered: the next one overwrites it.
    deletion_ = std::move(deletion);
    return true;
}

bool ProjectSession::insertUse(std::size_t source, std::size_t index, MaterialUse use,
                               std::string& message) {
    Project next = project_;
    std::vector<MaterialUse>& uses = next.sources[source].uses;
    index = std::min(index, uses.size());
    // Whatever id the caller's copy carries is dropped, so a duplicated or restored use is stored
    // as a new one.
    use.id = 0;
    const std::string what =
        "новый " + useWords(next.sources[source], use) + ", расход " + use.input.annualMass + " кг";
    uses.insert(uses.begin() + std::ptrdiff_t(index), std::move(use));
    if (!commit(next, what, message)) return false;
    computed_[source] = false;
    return true;
}

bool ProjectSession::addImportedUses(const std::vector<project::ImportedUse>& uses,
                                     std::string& message) {
    Project next = project_;
    // Sources below this count existed before the import, those from it on are new. This relies on
    // addUses appending new sources and leaving the order of the old ones.
    const std::size_t before = next.sources.size();
    project::addUses(next, uses);
    const std::string what = "материалы из таблицы (" + std::to_string(uses.size()) + ")";
    if (!commit(next, what, message)) return false;
    // The views point into `uses`, which outlives the set.
    std::set<std::string_view> numbers;
    for (const project::ImportedUse& imported : uses) numbers.insert(imported.sourceNumber);
    for (std::size_t i = 0; i < before; ++i)
        if (numbers.count(project_.sources[i].number)) computed_[i] = false;
    // Ascending order is needed, since each index must equal the vectors' size at that moment:
    // from 3 sources to 5, entries go in at 3 and then at 4.
    for (std::size_t i = before; i < project_.sources.size(); ++i) insertOutcome(i);
    return true;
}

bool ProjectSession::importSources(const std::vector<project::ImportedSource>& sources,
                                   std::string& message) {
    Project next = project_;
    const std::size_t before = next.sources.size();
    project::applySources(next, sources);
    const std::string what =
        "параметры источников из таблицы (" + std::to_string(sources.size()) + ")";
    if (!commit(next, what, message)) return false;
    std::set<std::string_view> numbers;
    for (const project::ImportedSource& imported : sources) numbers.insert(imported.number);
    // Only sources named in the table become stale; the others keep their outcomes and need no new
    // run.
    for (std::size_t i = 0; i < before; ++i)
        if (numbers.count(project_.sources[i].number)) computed_[i] = false;
    for (std::size_t i = before; i < project_.sources.size(); ++i) insertOutcome(i);
    return true;
}

bool ProjectSession::changeUse(std::size_t source, std::size_t index, MaterialUse use,
                               std::string& message) {
    Project next = project_;
    // The stored use's id is kept over the caller's, so this remains the same use to the file.
    use.id = next.sources[source].uses[index].id;
    const std::string what =
        useWords(next.sources[source], use) + ", расход " + use.input.annualMass + " кг";
    next.sources[source].uses[index] = std::move(use);
    if (!commit(next, what, message)) return false;
    computed_[source] = false;
    return true;
}

bool ProjectSession::deleteUse(std::size_t source, std::size_t index, std::string& message) {
    Project next = project_;
    std::vector<MaterialUse>& uses = next.sources[source].uses;
    // Both copies are taken before the erase, after which uses[index] would be the next use or
    // past the end. The source is kept for its id and number, which undoDeletion needs to find it
    // and to name it.
    Deletion deletion{next.sources[source], source, uses[index], index};
    uses.erase(uses.begin() + std::ptrdiff_t(index));
    if (!commit(next, "удаление: " + useWords(deletion.source, *deletion.use), message))
        return false;
    computed_[source] = false;
    deletion_ = std::move(deletion);
    return true;
}

bool ProjectSession::changeSnapshots(const std::vector<std::pair<std::size_t, std::size_t>>& uses,
                                     const std::vector<MaterialSnapshot>& snapshots,
                                     std::string& message) {
    Project next = project_;
    // The pairs are a source's index and a use's index in it, and `snapshots` must have at least
    // as many entries as `uses`. All go into one copy and one save, so either every use gets its
    // new data or none does.
    for (std::size_t i = 0; i < uses.size(); ++i)
        next.sources[uses[i].first].uses[uses[i].second].material = snapshots[i];
    if (!commit(next, "новые данные состава у материалов (" + std::to_string(uses.size()) + ")",
                message))
        return false;
    for (const auto& [source, use] : uses) computed_[source] = false;
    return true;
}

std::string ProjectSession::lastDeletion() const {
    if (!deletion_) return {};
    if (!deletion_->use) return sourceWords(deletion_->source);
    return "материал " + deletion_->use->input.brand + " источника № " + deletion_->source.number;
}

bool ProjectSession::undoDeletion(std::size_t& source, std::optional<std::size_t>& use,
                                  std::string& message) {
    // With nothing to undo, `message` is left untouched.
    if (!deletion_) return false;
    if (!deletion_->use) {
        // Tells the caller where the source went back; an empty `use` says that it was a whole
        // source. Both are set before the save, so they mean something only when the result is
        // true.
        source = std::min(deletion_->sourceIndex, project_.sources.size());
        use.reset();
        if (!insertSource(source, deletion_->source, message)) return false;
        deletion_.reset();
        return true;
    }
    // The use goes back to its source, wherever that stands now.
    const std::vector<Source>& sources = project_.sources;
    // Sought by id, because since the deletion the source may have moved to another index or been
    // given another number.
    const auto home = std::find_if(sources.begin(), sources.end(), [this](const Source& s) {
        return s.id == deletion_->source.id;
    });
    if (home == sources.end()) {
        message = "Материал некуда вернуть: " + sourceWords(deletion_->source) + " удален.";
        return false;
    }
    source = std::size_t(home - sources.begin());
    // `home` points into project_, which insertUse replaces, so the place is worked out before
    // that call. If fewer uses are left than the old index, the use goes to the end.
    use = std::min(deletion_->useIndex, home->uses.size());
    if (!insertUse(source, *use, *deletion_->use, message)) return false;
    // Dropped only on success, so an undo whose save failed can be tried again.
    deletion_.reset();
    return true;
}

bool ProjectSession::moveTo(std::unique_ptr<project::ProjectFile> file, std::string& message) {
    Project next = project_;
    // The ids belong to the old file; the save gives the copy those of the new one.
    for (Source& source : next.sources) forgetIds(source);
    // Saved directly, since commit would write to the old file. On failure the session stays with
    // the old file and its ids.
    if (!file->save(next, message)) return false;
    file_ = std::move(file);
    project_ = std::move(next);
    // The remembered deletion holds an id of the old file, which could match no source or a wrong
    // one here. Outcomes and flags stay valid, as the sources and their order are the same.
    deletion_.reset();
    return true;
}

}  // namespace tarvesko
