// SPDX-License-Identifier: MIT
#pragma once

// Whether a file's schema is exactly the one this program writes for its version: the same
// tables with the same columns and declared types, the same indexes, and nothing else — no
// trigger, no view, no table of another program's. A schema is compared by SQLite's own record
// of it (sqlite_schema: each object's kind, name, table and CREATE statement), against the
// record of the same steps run on an empty database in memory, so that the comparison cannot
// drift from the steps. It reads the schema alone: nothing of a foreign schema is ever run.

#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace tarvesko::project {

struct SchemaObject {
    std::string type, name, table, sql;
    bool hasSql = false;  // SQLite's own indexes have none
    friend bool operator==(const SchemaObject&, const SchemaObject&) = default;
};

struct Schema {
    std::vector<SchemaObject> objects;  // by kind and name
    std::string encoding;               // "UTF-8" for every file this program writes
    friend bool operator==(const Schema&, const Schema&) = default;
};

// The schema of the file open on `db` (its main database). SQLITE_OK or SQLite's error code.
int readSchema(sqlite3* db, Schema& schema);

// The schema this program writes for `version` (1 to kSchemaVersion); nothing when SQLite could
// not build it (out of memory).
std::optional<Schema> expectedSchema(int version);

}  // namespace tarvesko::project
