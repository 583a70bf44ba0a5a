// SPDX-License-Identifier: MIT
#pragma once

// Owners of an SQLite connection and of a prepared statement, and the few calls the project file
// makes through them. Texts go in and out as the exact bytes given: bound with their length,
// read with their length, never converted.

#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace tarvesko::project::sqlite {

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Null when the text does not compile (no such table or column, for one); the connection's
// error code then says why.
inline Statement prepare(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                       &statement, nullptr);
    return Statement(statement);
}

// Columns and parameters count from 0 here, as the columns do in SQLite.
inline int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A view of an empty string may have no data pointer; SQLite would store NULL for it.
    return sqlite3_bind_text64(statement, index + 1, text.empty() ? "" : text.data(), text.size(),
                               SQLITE_STATIC, SQLITE_UTF8);
}

inline int bindInteger(sqlite3_stmt* statement, int index, std::int64_t value) {
    return sqlite3_bind_int64(statement, index + 1, value);
}

inline int bindDouble(sqlite3_stmt* statement, int index, double value) {
    return sqlite3_bind_double(statement, index + 1, value);
}

inline int bindNull(sqlite3_stmt* statement, int index) {
    return sqlite3_bind_null(statement, index + 1);
}

// The column's bytes as stored; false when it holds no text.
inline bool columnText(sqlite3_stmt* statement, int index, std::string& text) {
    if (sqlite3_column_type(statement, index) != SQLITE_TEXT) return false;
    // The blob accessor gives a text's bytes as they are, embedded zero bytes included.
    const void* bytes = sqlite3_column_blob(statement, index);
    const int size = sqlite3_column_bytes(statement, index);
    text.assign(bytes ? static_cast<const char*>(bytes) : "", static_cast<std::size_t>(size));
    return true;
}

inline bool columnInteger(sqlite3_stmt* statement, int index, std::int64_t& value) {
    if (sqlite3_column_type(statement, index) != SQLITE_INTEGER) return false;
    value = sqlite3_column_int64(statement, index);
    return true;
}

// SQLite stores a NaN as NULL; it comes back as a NaN.
inline bool valueDouble(sqlite3_value* column, double& value) {
    switch (sqlite3_value_type(column)) {
        case SQLITE_FLOAT:
        case SQLITE_INTEGER:
            value = sqlite3_value_double(column);
            return true;
        case SQLITE_NULL:
            value = std::numeric_limits<double>::quiet_NaN();
            return true;
        default:
            return false;
    }
}

// Runs statements that return no rows (or whose rows do not matter).
inline int execute(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace tarvesko::project::sqlite
