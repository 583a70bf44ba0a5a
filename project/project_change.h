// SPDX-License-Identifier: MIT
#pragma once

// One change of a saved project, as the sources it touches: the file writes the rows of those
// alone (ProjectFile::saveChange), and the project it was made against becomes the changed one
// with applyChange. A plant of ten thousand sources is then saved in the time of the few rows
// that changed, not of the whole plant. Plain values: the change may be written on another
// thread while the project it was made against is still shown.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "project/project.h"

namespace tarvesko::project {

struct ProjectChange {
    // The plant's fields, when they change.
    std::optional<Plant> plant;

    // A source whose own fields or uses change; it keeps its id, and so do its uses that keep
    // theirs (a use with no id, or with one that is not among the source's uses before the
    // change or that an earlier use of it took, is a new one).
    struct Changed {
        std::size_t index;  // in the project before the change
        Source source;
    };
    std::vector<Changed> changed;

    // A source taken out with its uses, by its index in the project before the change (and
    // after the changed ones were changed).
    std::optional<std::size_t> removed;

    // Sources put in, new to the file, each at its index in the project as it becomes, in
    // increasing order; their ids and their uses' ids are the file's to give.
    struct Inserted {
        std::size_t index;
        Source source;
    };
    std::vector<Inserted> inserted;
};

// The ids the file gave to the new rows of a change.
struct ChangeIds {
    std::vector<std::vector<std::int64_t>> changedUses;  // of each changed source's uses
    std::vector<std::int64_t> inserted;                  // of each inserted source
    std::vector<std::vector<std::int64_t>> insertedUses;
};

// `project` made what `change` makes it, with the ids of its save: the changed sources replaced,
// the removed one taken out, the inserted ones put in.
void applyChange(Project& project, ProjectChange change, const ChangeIds& ids);

// Where rows stand after a change: `positions` are those the file holds for the rows in their
// new order (nothing for a row new to the file). Gives the position to write for each row that
// needs one, so that the positions rise strictly in that order, keeping as many as it can of
// those the file holds: none after a row appended or removed, the rows after it up to the next
// gap after a row inserted. Pairs of (index in the new order, position).
std::vector<std::pair<std::size_t, std::int64_t>> positionsToWrite(
    const std::vector<std::optional<std::int64_t>>& positions);

}  // namespace tarvesko::project
