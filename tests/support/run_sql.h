// SPDX-License-Identifier: MIT
#pragma once

// SQL run on a file by SQLite itself, as another program would: none of the project file's
// guards.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace tarvesko::testsupport {

inline void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
        SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string text = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

}  // namespace tarvesko::testsupport
