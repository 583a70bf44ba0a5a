// SPDX-License-Identifier: MIT
#pragma once

// A project as the rows of the file's tables: the prepared statements that read and write them,
// compiled once when the file is opened.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "project/file/sqlite_handle.h"
#include "project/project.h"
#include "project/project_change.h"

namespace tarvesko::project {

struct RowsOutcome {
    int code = SQLITE_OK;    // SQLite's result code
    bool malformed = false;  // a row held what this program never writes
};

// The ids of a save, in the project's order.
struct SavedIds {
    std::vector<std::int64_t> sources;
    std::vector<std::vector<std::int64_t>> uses;  // of each source
};

// The columns the reads of a table use, each decoded or the rows' key and order: every column of
// the table, which a test holds against the file's own tables, so that a column added to the
// layout and left unread cannot go unnoticed.
struct TableColumns {
    std::string_view table;
    std::vector<std::string> columns;
};
std::vector<TableColumns> readColumns();

// Gives the sources and uses of `project` the ids of a save of it.
void applyIds(Project& project, const SavedIds& ids);

class ProjectRows {
  public:
    // False when a statement does not compile: the file lacks our tables or columns.
    bool prepare(sqlite3* db, bool forWriting);

    // Inside a read transaction of the caller's.
    RowsOutcome load(Project& project);

    // The same a source at a time, inside a read transaction of the caller's: the plant to
    // `plant`, then each source with its uses to `each`, in the project's order, nothing of it
    // kept after the call. False from `each` stops the reading there. A use of no source, which
    // load finds malformed, is found so here after the last source.
    RowsOutcome readEach(const std::function<void(const Plant&)>& plant,
                         const std::function<bool(Source&)>& each);

    // Inside a write transaction of the caller's: the file's contents become `project`. A source
    // or use keeps its id when it has one that no earlier one in the project has; the others get
    // new ones, never any that the file gave before. SQLITE_OK or the failing code.
    int replace(const Project& project, SavedIds& ids);

    // Inside a write transaction of the caller's, with the file holding `before`: writes the
    // rows `change` touches and no others — the plant's row when it changes; a changed source's
    // row and its uses' rows; a removed source's rows deleted; an inserted one's rows added;
    // and the positions of rows that the new order needs moved. The new rows' ids in `ids`,
    // never any the file gave before. SQLITE_OK or the failing code (SQLITE_CORRUPT when a row
    // the change names is not in the file).
    int write(const Project& before, const ProjectChange& change, ChangeIds& ids);

    // Whether the ids of sources or uses have reached SQLite's highest, so that no new row can
    // be given one (an insert then fails as SQLITE_FULL, as a full disk does). Inside the
    // caller's transaction.
    bool idsExhausted();

  private:
    sqlite3* db_ = nullptr;
    sqlite::Statement readPlant_, readSources_, readUses_, readUsesOf_, countUses_;
    sqlite::Statement highestId_;
    sqlite::Statement clearUses_, clearSources_, writePlant_, insertSource_, insertUse_;
    sqlite::Statement updateSource_, moveSource_, deleteSource_, sourcePositions_;
    sqlite::Statement updateUse_, moveUse_, deleteUse_, deleteUsesOf_, usePositions_;

    // The plant's one row by the one decoder of both reads; `malformed` set when it holds what
    // this program never writes, or is missing. SQLITE_OK or the failing code.
    int readPlantRow(Plant& plant, bool& malformed);
    int writePlant(const Plant& plant);
    // Inserts a row new to the file; its id in `id`.
    int insertSource(const Source& source, std::int64_t position, std::int64_t& id);
    int insertUse(std::int64_t source, const MaterialUse& use, std::int64_t position,
                  std::int64_t& id);
    int writeChanged(const Source& before, const Source& after, std::vector<std::int64_t>& ids);
    int writeInserted(const Project& before, const ProjectChange& change, ChangeIds& ids);
};

}  // namespace tarvesko::project
