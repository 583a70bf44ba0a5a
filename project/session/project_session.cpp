// SPDX-License-Identifier: MIT
#include "project/session/project_session.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "project/outputs/plant_payment.h"

namespace tarvesko::project {

namespace {

// A source or use put back is a new one to the file.
void forgetIds(Source& source) {
    source.id = 0;
    for (MaterialUse& use : source.uses) use.id = 0;
}

std::string sourceWords(const Source& source) { return "источник № " + source.number; }

std::string useWords(const Source& source, const MaterialUse& use) {
    return "материал " + use.input.brand + " источника № " + source.number;
}

}  // namespace

// outcomes_ and computed_ run parallel to project_.sources: entry i of each belongs to source i.
// Every method that adds or removes a source must do the same to both, or results end up under the
// wrong source.
ProjectSession::ProjectSession(std::unique_ptr<ProjectFile> file, Project project)
    : file_(std::move(file)),
      project_(std::move(project)),
      outcomes_(project_.sources.size()),
      computed_(project_.sources.size(), false) {}

ProjectSession::~ProjectSession() = default;

const std::string& ProjectSession::path() const { return file_->path(); }

bool ProjectSession::readOnly() const { return file_->readOnly(); }

bool ProjectSession::isAt(const std::string& path) const { return file_->isAt(path); }

SaveRefusal ProjectSession::lastRefusal() const { return file_->lastSaveRefusal(); }
const std::string& ProjectSession::lastSaveNote() const { return file_->lastSaveNote(); }

// `source` must be a current index. The flag is what makes the outcome count; the entry in
// outcomes_ alone says nothing, since it may be blank or out of date.
void ProjectSession::setOutcome(std::size_t source, SourceOutcome outcome) {
    outcomes_[source] = std::move(outcome);
    computed_[source] = true;
}

std::vector<std::size_t> ProjectSession::sourcesWithoutOutcome() const {
    std::vector<std::size_t> missing;
    for (std::size_t i = 0; i < computed_.size(); ++i)
        if (!computed_[i]) missing.push_back(i);
    return missing;
}

// One source without a current outcome is enough to give no total, so a partial sum is not shown
// as the plant's. A project with no sources has nothing missing and yields the totals of an empty
// list.
std::optional<Totals> ProjectSession::plantGross() const {
    if (std::find(computed_.begin(), computed_.end(), false) != computed_.end())
        return std::nullopt;
    return project::plantGross(outcomes_);
}

std::optional<Payment> ProjectSession::plantPayment(int currentYear) const {
    if (std::find(computed_.begin(), computed_.end(), false) != computed_.end())
        return std::nullopt;
    // The balance is built anew on each call, and the terms come from the plant's present data, so
    // an edit of the plant needs no recomputation of sources.
    PlantBalance balance;
    for (const SourceOutcome& outcome : outcomes_) balance.add(outcome);
    return project::plantPayment(balance, paymentTermsOf(project_.plant, currentYear));
}

std::optional<Totals> ProjectSession::plantEmitted() const {
    if (std::find(computed_.begin(), computed_.end(), false) != computed_.end())
        return std::nullopt;
    return project::plantEmitted(outcomes_);
}

std::optional<PlantOutcome> ProjectSession::plantOutcome() const {
    // plantGross() doubles as the check that every source is computed, which is why the emitted
    // totals below can be taken directly.
    const std::optional<Totals> gross = plantGross();
    if (!gross) return std::nullopt;
    PlantOutcome plant;
    plant.sources = outcomes_;
    plant.gross = *gross;
    plant.emitted = project::plantEmitted(outcomes_);
    return plant;
}

// Later entries shift up by one along with their sources. The new one is blank and marked
// uncomputed, so sourcesWithoutOutcome() reports it.
void ProjectSession::insertOutcome(std::size_t index) {
    outcomes_.insert(outcomes_.begin() + std::ptrdiff_t(index), SourceOutcome{});
    computed_.insert(computed_.begin() + std::ptrdiff_t(index), false);
}

void ProjectSession::eraseOutcome(std::size_t index) {
    outcomes_.erase(outcomes_.begin() + std::ptrdiff_t(index));
    computed_.erase(computed_.begin() + std::ptrdiff_t(index));
}

// The one path by which edits reach the file and then project_. The file is written first and
// project_ changed only after success, so a refused save leaves memory as it was. Callers adjust
// outcomes and flags themselves, after a true result. `what` describes the edit for the refusal
// message, so that the user can see what was lost.
bool ProjectSession::commit(ProjectChange change, const std::string& what, std::string& message) {
    // Tested before anything is touched: a second edit arriving while runner_ is still busy would
    // otherwise change project_ under the write that reads it.
    if (saving_) {
        message =
            "Изменение не сохранено: идет сохранение предыдущего. Не сохранено: " + what + ".";
        return false;
    }
    // Filled during the save and passed to applyChange, so that memory carries the ids the file
    // gave to new records.
    ChangeIds ids;
    bool saved = false;
    run([&] { saved = file_->saveChange(project_, change, ids, message); });
    if (!saved) {
        if (file_->lastSaveRefusal() != SaveRefusal::Other)
            message += " Не сохранено: " + what + ".";
        return false;
    }
    applyChange(project_, std::move(change), ids);
    return true;
}

// `write` must have finished when runner_ returns: the callers' lambdas hold references to their
// locals, and the result is read straight afterwards. saving_ stays set meanwhile, which is what
// commit() and moveTo() test.
void ProjectSession::run(const std::function<void()>& write) {
    saving_ = true;
    if (runner_)
        runner_(write);
    else
        write();
    saving_ = false;
}

// Replaces a whole source, uses included. The old outcome stays in outcomes_ but is flagged as not
// computed, so the plant totals are withheld until setOutcome() brings a new one.
bool ProjectSession::changeOne(std::size_t index, Source source, const std::string& what,
                               std::string& message) {
    ProjectChange change;
    change.changed.push_back({index, std::move(source)});
    if (!commit(std::move(change), what, message)) return false;
    computed_[index] = false;
    return true;
}

bool ProjectSession::setPlant(Plant plant, std::string& message) {
    // Put together before the move below empties `plant`.
    const std::string what = "название предприятия «" + plant.name + "», адрес «" + plant.address +
                             "», исполнитель «" + plant.performer + "», примечание «" +
                             plant.notes + "»";
    ProjectChange change;
    change.plant = std::move(plant);
    return commit(std::move(change), what, message);
}

bool ProjectSession::insertSource(std::size_t index, Source source, std::string& message) {
    // An index past the end means append: 9 in a project of four sources becomes 4. The same
    // clamped index then serves the change and insertOutcome().
    index = std::min(index, project_.sources.size());
    forgetIds(source);
    const std::string what = "новый " + sourceWords(source) + " «" + source.name + "» с " +
                             std::to_string(source.uses.size()) + " материалами";
    ProjectChange change;
    change.inserted.push_back({index, std::move(source)});
    if (!commit(std::move(change), what, message)) return false;
    insertOutcome(index);
    return true;
}

bool ProjectSession::changeSource(std::size_t index, const Source& fields, std::string& message) {
    // Starts from the stored source and takes over only the fields listed, so its id and its uses
    // stay whatever `fields` holds for them.
    Source source = project_.sources[index];
    source.number = fields.number;
    source.name = fields.name;
    source.workshop = fields.workshop;
    source.simultaneous = fields.simultaneous;
    source.notes = fields.notes;
    source.parameters = fields.parameters;
    source.cleaning = fields.cleaning;
    const std::string what =
        sourceWords(source) + " «" + source.name + "», цех «" + source.workshop + "»";
    return changeOne(index, std::move(source), what, message);
}

bool ProjectSession::deleteSource(std::size_t index, std::string& message) {
    // Copied before the commit, which removes the source from project_. It becomes deletion_ only
    // once the save succeeds; a failed deletion leaves the previous one available for undo.
    Deletion deletion{project_.sources[index], index, std::nullopt, 0};
    ProjectChange change;
    change.removed = index;
    if (!commit(std::move(change), "удаление: " + sourceWords(deletion.source), message))
        return false;
    eraseOutcome(index);
    deletion_ = std::move(deletion);
    return true;
}

bool ProjectSession::insertUse(std::size_t source, std::size_t index, MaterialUse use,
                               std::string& message) {
    // The edit is made on a copy, so project_ is untouched if the save fails. The uses already
    // there keep their ids; the new one gets zero.
    Source next = project_.sources[source];
    std::vector<MaterialUse>& uses = next.uses;
    index = std::min(index, uses.size());
    use.id = 0;
    const std::string what =
        "новый " + useWords(next, use) + ", расход " + use.input.annualMass + " кг";
    uses.insert(uses.begin() + std::ptrdiff_t(index), std::move(use));
    return changeOne(source, std::move(next), what, message);
}

bool ProjectSession::addImportedUses(const std::vector<ImportedUse>& uses, std::string& message) {
    // The import's own rule of where each use goes, on a copy; the sources it added to and
    // those it made are what is written.
    Project next = project_;
    // Sources below `before` existed already and those from it on are new. With three sources, an
    // import that adds uses to source 1 and makes two sources gives one changed entry, 1, and two
    // inserted ones, 3 and 4.
    const std::size_t before = next.sources.size();
    addUses(next, uses);
    ProjectChange change;
    // A differing number of uses is the sign that the import added to this source.
    for (std::size_t i = 0; i < before; ++i)
        if (next.sources[i].uses.size() != project_.sources[i].uses.size())
            change.changed.push_back({i, std::move(next.sources[i])});
    for (std::size_t i = before; i < next.sources.size(); ++i)
        change.inserted.push_back({i, std::move(next.sources[i])});
    const std::string what = "материалы из таблицы (" + std::to_string(uses.size()) + ")";
    // The indexes are noted now because commit() takes `change` away, and the flags may be cleared
    // only after it succeeds.
    std::vector<std::size_t> added;
    for (const ProjectChange::Changed& changed : change.changed) added.push_back(changed.index);
    if (!commit(std::move(change), what, message)) return false;
    for (std::size_t i : added) computed_[i] = false;
    // project_ already holds the new sources here, so its size is the upper bound; going upwards
    // keeps each insertion at the end of outcomes_.
    for (std::size_t i = before; i < project_.sources.size(); ++i) insertOutcome(i);
    return true;
}

bool ProjectSession::importSources(const std::vector<ImportedSource>& sources,
                                   std::string& message) {
    // The import's own rule on a copy; the sources whose parameters or cleaning it changed and
    // those it made are what is written.
    Project next = project_;
    const std::size_t before = next.sources.size();
    applySources(next, sources);
    ProjectChange change;
    // Sources equal in all these fields are left out, so they are not written again and keep their
    // outcomes.
    for (std::size_t i = 0; i < before; ++i)
        if (next.sources[i].parameters != project_.sources[i].parameters ||
            next.sources[i].cleaning != project_.sources[i].cleaning ||
            next.sources[i].name != project_.sources[i].name ||
            next.sources[i].workshop != project_.sources[i].workshop ||
            next.sources[i].simultaneous != project_.sources[i].simultaneous)
            change.changed.push_back({i, std::move(next.sources[i])});
    for (std::size_t i = before; i < next.sources.size(); ++i)
        change.inserted.push_back({i, std::move(next.sources[i])});
    const std::string what =
        "параметры источников из таблицы (" + std::to_string(sources.size()) + ")";
    // Saved before the move, as in addImportedUses().
    std::vector<std::size_t> touched;
    for (const ProjectChange::Changed& changed : change.changed) touched.push_back(changed.index);
    if (!commit(std::move(change), what, message)) return false;
    for (std::size_t i : touched) computed_[i] = false;
    for (std::size_t i = before; i < project_.sources.size(); ++i) insertOutcome(i);
    return true;
}

bool ProjectSession::changeUse(std::size_t source, std::size_t index, MaterialUse use,
                               std::string& message) {
    Source next = project_.sources[source];
    // The id of the use being replaced is kept, whatever the caller passed, so the file sees a
    // changed use and not a new one.
    use.id = next.uses[index].id;
    const std::string what = useWords(next, use) + ", расход " + use.input.annualMass + " кг";
    next.uses[index] = std::move(use);
    return changeOne(source, std::move(next), what, message);
}

bool ProjectSession::deleteUse(std::size_t source, std::size_t index, std::string& message) {
    Source next = project_.sources[source];
    // Holds the source as it was before the erase, with its id, by which undoDeletion() finds it
    // again.
    Deletion deletion{next, source, next.uses[index], index};
    next.uses.erase(next.uses.begin() + std::ptrdiff_t(index));
    if (!changeOne(source, std::move(next), "удаление: " + useWords(deletion.source, *deletion.use),
                   message))
        return false;
    deletion_ = std::move(deletion);
    return true;
}

bool ProjectSession::changeSnapshots(const std::vector<std::pair<std::size_t, std::size_t>>& uses,
                                     const std::vector<MaterialSnapshot>& snapshots,
                                     std::string& message) {
    // Each source touched once, with all its uses' new snapshots.
    std::map<std::size_t, Source> touched;
    // uses[i] goes with snapshots[i], so `snapshots` must be at least as long, and the pairs must
    // be valid indexes.
    for (std::size_t i = 0; i < uses.size(); ++i) {
        const auto [source, use] = uses[i];
        // The source is copied at its first pair only; later pairs find that copy with the earlier
        // snapshots in it. Pairs (2,0), (2,3) and (5,1) thus give two changed sources, with both
        // edits of source 2 in one.
        auto found = touched.try_emplace(source, project_.sources[source]).first;
        found->second.uses[use].material = snapshots[i];
    }
    ProjectChange change;
    for (auto& [index, source] : touched) change.changed.push_back({index, std::move(source)});
    if (!commit(std::move(change),
                "новые данные состава у материалов (" + std::to_string(uses.size()) + ")", message))
        return false;
    for (const auto& [source, use] : uses) computed_[source] = false;
    return true;
}

std::string ProjectSession::lastDeletion() const {
    if (!deletion_) return {};
    if (!deletion_->use) return sourceWords(deletion_->source);
    return "материал " + deletion_->use->input.brand + " источника № " + deletion_->source.number;
}

// `source` and `use` receive the place of what was put back, `use` staying empty for a whole
// source. They may be set even when the result is false, so read them only on true. With nothing
// to undo it returns false and leaves `message` alone.
bool ProjectSession::undoDeletion(std::size_t& source, std::optional<std::size_t>& use,
                                  std::string& message) {
    if (!deletion_) return false;
    if (!deletion_->use) {
        source = std::min(deletion_->sourceIndex, project_.sources.size());
        use.reset();
        if (!insertSource(source, deletion_->source, message)) return false;
        // Dropped only after the insertion is saved, so a failed undo can be tried again.
        deletion_.reset();
        return true;
    }
    // The use goes back to its source, wherever that stands now.
    const std::vector<Source>& sources = project_.sources;
    // Matched by id because indexes shift: if a use was deleted from source 2 and a source was
    // then inserted at 0, its home is now at 3.
    const auto home = std::find_if(sources.begin(), sources.end(), [this](const Source& s) {
        return s.id == deletion_->source.id;
    });
    if (home == sources.end()) {
        message = "Материал некуда вернуть: " + sourceWords(deletion_->source) + " удален.";
        return false;
    }
    source = std::size_t(home - sources.begin());
    use = std::min(deletion_->useIndex, home->uses.size());
    if (!insertUse(source, *use, *deletion_->use, message)) return false;
    deletion_.reset();
    return true;
}

// Saves the whole project to another file and goes on working with that one. Until the save
// succeeds, file_ and project_ stay as they are.
bool ProjectSession::moveTo(std::unique_ptr<ProjectFile> file, std::string& message) {
    if (saving_) {
        message = "Проект не сохранен в другой файл: идет сохранение изменения.";
        return false;
    }
    Project next;
    bool saved = false;
    // The copy is made beside the window too: it is the whole plant.
    run([&] {
        next = project_;
        // The ids belong to the old file, so the copy goes to the new one without them.
        for (Source& source : next.sources) forgetIds(source);
        saved = file->save(next, message);
    });
    if (!saved) return false;
    file_ = std::move(file);
    project_ = std::move(next);
    // The remembered deletion refers to its source by an id of the old file, so it cannot be
    // matched here. The outcomes stay: contents and order of the sources are the same.
    deletion_.reset();
    return true;
}

}  // namespace tarvesko::project
