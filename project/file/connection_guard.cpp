// SPDX-License-Identifier: MIT
#include "project/file/connection_guard.h"

#include <sqlite3.h>

#include <thread>

namespace tarvesko::project {

namespace {

// Often enough that a stop comes well within a tenth of a second, seldom enough that reading the
// clock costs nothing measurable.
constexpr int kOpcodesBetweenLooks = 10000;

}  // namespace

int ConnectionGuard::install(sqlite3* db) {
    int rc = sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA trusted_schema = OFF", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_busy_handler(db, &ConnectionGuard::onBusy, this);
    if (rc == SQLITE_OK) {
        sqlite3_progress_handler(db, kOpcodesBetweenLooks, &ConnectionGuard::onProgress, this);
        start();
    }
    return rc;
}

void ConnectionGuard::start() {
    deadline_ = std::chrono::steady_clock::now() + limit_;
    waited_ = {};
    timedOut_ = false;
}

int ConnectionGuard::onProgress(void* data) {
    auto* guard = static_cast<ConnectionGuard*>(data);
    if (std::chrono::steady_clock::now() < guard->deadline_) return 0;
    guard->timedOut_ = true;
    return 1;
}

int ConnectionGuard::onBusy(void* data, int count) {
    auto* guard = static_cast<ConnectionGuard*>(data);
    if (guard->waited_ >= kBusyLimit) return 0;
    const std::chrono::milliseconds pause(count < 10 ? 2 : 20);
    std::this_thread::sleep_for(pause);
    guard->waited_ += pause;
    // Waiting for another program is not running a statement.
    guard->deadline_ += pause;
    return 1;
}

}  // namespace tarvesko::project
