// SPDX-License-Identifier: MIT
#include "project/project_change.h"

#include <limits>
#include <utility>

namespace tarvesko::project {

// Applies a change to the project in memory in a fixed order: plant, replaced sources, removal,
// insertions. Indexes of replaced and removed sources therefore count in the list as it was, and
// each insertion index in the list with the removal and the earlier insertions done. Separately,
// positionsToWrite picks the rows that need a new position for the order to be strictly
// increasing.
void applyChange(Project& project, ProjectChange change, const ChangeIds& ids) {
    if (change.plant) project.plant = std::move(*change.plant);
    for (std::size_t c = 0; c < change.changed.size(); ++c) {
        Source& source = project.sources[change.changed[c].index];
        // The assignment below overwrites the whole source, its id included.
        const std::int64_t id = source.id;
        source = std::move(change.changed[c].source);
        source.id = id;
        for (std::size_t u = 0; u < source.uses.size(); ++u)
            source.uses[u].id = ids.changedUses[c][u];
    }
    if (change.removed)
        project.sources.erase(project.sources.begin() + std::ptrdiff_t(*change.removed));
    for (std::size_t i = 0; i < change.inserted.size(); ++i) {
        Source& source = change.inserted[i].source;
        source.id = ids.inserted[i];
        for (std::size_t u = 0; u < source.uses.size(); ++u)
            source.uses[u].id = ids.insertedUses[i][u];
        project.sources.insert(project.sources.begin() + std::ptrdiff_t(change.inserted[i].index),
                               std::move(source));
    }
}

// Held 5, 3, 7 gives one write, row 1 to 6, since 7 is still above 6; held 5, nothing, 6 gives
// two, row 1 to 6 and row 2 to 7.
std::vector<std::pair<std::size_t, std::int64_t>> positionsToWrite(
    const std::vector<std::optional<std::int64_t>>& positions) {
    std::vector<std::pair<std::size_t, std::int64_t>> writes;
    std::optional<std::int64_t> last;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const std::optional<std::int64_t>& held = positions[i];
        if (held && (!last || *held > *last)) {
            last = held;
            continue;
        }
        // A file of someone else's may hold the highest position there is: then every row is
        // numbered afresh.
        if (last && *last == std::numeric_limits<std::int64_t>::max()) {
            // Writes gathered so far continue the old numbering, so they are dropped; rows already
            // holding their own index need none.
            writes.clear();
            for (std::size_t j = 0; j < positions.size(); ++j)
                if (positions[j] != std::int64_t(j)) writes.emplace_back(j, std::int64_t(j));
            return writes;
        }
        last = last ? *last + 1 : 0;
        writes.emplace_back(i, *last);
    }
    return writes;
}

}  // namespace tarvesko::project
