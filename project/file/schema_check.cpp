// SPDX-License-Identifier: MIT
#include "project/file/schema_check.h"

#include <sqlite3.h>

#include <algorithm>
#include <tuple>

#include "project/file/connection_guard.h"
#include "project/file/project_schema.h"
#include "project/file/sqlite_handle.h"

namespace tarvesko::project {

// Reads a database's schema into a form that compares with ==, and builds the schema a given
// version should have to compare it with. The expected one comes from running the migration steps
// on an empty in-memory database and reading that back through the same readSchema, so both sides
// are gathered and sorted alike. On an error `schema` may be partly filled, so it counts only with
// SQLITE_OK.
int readSchema(sqlite3* db, Schema& schema) {
    schema = Schema{};
    const sqlite::Statement objects =
        sqlite::prepare(db, "SELECT type, name, tbl_name, sql FROM main.sqlite_schema");
    if (!objects) return sqlite3_errcode(db);
    int rc;
    while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
        SchemaObject& object = schema.objects.emplace_back();
        sqlite::columnText(objects.get(), 0, object.type);
        sqlite::columnText(objects.get(), 1, object.name);
        sqlite::columnText(objects.get(), 2, object.table);
        object.hasSql = sqlite::columnText(objects.get(), 3, object.sql);
    }
    if (rc != SQLITE_DONE) return rc;
    // The rows come in an order that depends on the file's history, and vectors compare position
    // by position.
    std::sort(schema.objects.begin(), schema.objects.end(),
              [](const SchemaObject& a, const SchemaObject& b) {
                  return std::tie(a.type, a.name, a.table, a.sql) <
                         std::tie(b.type, b.name, b.table, b.sql);
              });

    const sqlite::Statement encoding = sqlite::prepare(db, "PRAGMA main.encoding");
    if (!encoding) return sqlite3_errcode(db);
    rc = sqlite3_step(encoding.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    sqlite::columnText(encoding.get(), 0, schema.encoding);
    return SQLITE_OK;
}

std::optional<Schema> expectedSchema(int version) {
    const auto steps = projectMigrations();
    if (version < 1 || static_cast<std::size_t>(version) > steps.size()) return std::nullopt;
    sqlite3* raw = nullptr;
    // SQLite can hand back a connection even when opening fails, so `db` takes it before `opened`
    // is tested.
    const int opened = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
    const sqlite::Database db(raw);
    ConnectionGuard guard;
    Schema schema;
    // The order counts: the guard is installed before any step runs, and the schema is read last.
    // Version 2 runs the first two steps, ALTER TABLE included, because those rewrite the recorded
    // CREATE text that is compared.
    if (opened != SQLITE_OK || guard.install(raw) != SQLITE_OK ||
        migrateSchema(raw, steps.first(static_cast<std::size_t>(version))) != SQLITE_OK ||
        readSchema(raw, schema) != SQLITE_OK)
        return std::nullopt;
    return schema;
}

}  // namespace tarvesko::project
