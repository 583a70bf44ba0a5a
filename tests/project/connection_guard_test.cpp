// SPDX-License-Identifier: MIT
#include "project/file/connection_guard.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "project/file/sqlite_handle.h"

namespace tarvesko::project {
namespace {

// A statement that would never end is stopped once its operation has run for the limit, and
// the next operation runs afresh.
TEST(ConnectionGuard, StopsAStatementThatWouldNeverEnd) {
    ConnectionGuard guard(std::chrono::milliseconds(200));
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const sqlite::Database db(raw);
    ASSERT_EQ(guard.install(raw), SQLITE_OK);
    ASSERT_EQ(sqlite::execute(raw, "CREATE TABLE t (a)"), SQLITE_OK);
    EXPECT_FALSE(guard.timedOut());

    guard.start();
    EXPECT_EQ(sqlite::execute(raw,
                              "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
                              "r) SELECT count(*) FROM r"),
              SQLITE_INTERRUPT);
    EXPECT_TRUE(guard.timedOut());

    guard.start();
    EXPECT_EQ(sqlite::execute(raw, "INSERT INTO t VALUES (1)"), SQLITE_OK);
    EXPECT_FALSE(guard.timedOut());
}

TEST(ConnectionGuard, TheSchemaMayNotCallFunctionsWithEffectsNorBeWrittenDirectly) {
    ConnectionGuard guard;
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const sqlite::Database db(raw);
    ASSERT_EQ(guard.install(raw), SQLITE_OK);
    int on = -1;
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, -1, &on);
    EXPECT_EQ(on, 1);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &on);
    EXPECT_EQ(on, 0);
    // Defensive: the schema table cannot be written even when asked for.
    ASSERT_EQ(sqlite::execute(raw, "CREATE TABLE t (a); PRAGMA writable_schema = ON"), SQLITE_OK);
    EXPECT_NE(sqlite::execute(raw, "UPDATE sqlite_schema SET sql = 'x'"), SQLITE_OK);
}

}  // namespace
}  // namespace tarvesko::project
