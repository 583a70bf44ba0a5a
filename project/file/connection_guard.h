// SPDX-License-Identifier: MIT
#pragma once

// What every connection to a project file is set up with. Until its schema has been found to be
// ours a file is anybody's database: SQLite is not to let its schema call functions with effects
// outside the file or change the schema behind SQLite's back (defensive mode, untrusted schema),
// and whatever a statement turns out to run, it is stopped after a few seconds rather than
// holding the program (SQLITE_INTERRUPT, which `timedOut` then tells apart from a real fault).

#include <chrono>

struct sqlite3;

namespace tarvesko::project {

inline constexpr std::chrono::milliseconds kStatementLimit{5000};
// A reader waits this long for a writer's commit, a writer for the readers to finish; the wait
// does not count towards kStatementLimit.
inline constexpr std::chrono::milliseconds kBusyLimit{5000};

class ConnectionGuard {
  public:
    explicit ConnectionGuard(std::chrono::milliseconds limit = kStatementLimit) : limit_(limit) {}
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

    // Sets up `db`: defensive, untrusted schema, the busy wait and the clock. The guard must
    // outlive the connection's statements. SQLITE_OK or the code of the setting that failed.
    int install(sqlite3* db);

    // Starts the time of an operation (an open's checks, a load, a save): its statements together
    // may run for the limit.
    void start();
    // Whether the last operation was stopped for running too long.
    bool timedOut() const { return timedOut_; }

  private:
    static int onProgress(void* guard);
    static int onBusy(void* guard, int count);

    std::chrono::milliseconds limit_;
    std::chrono::steady_clock::time_point deadline_{};
    std::chrono::steady_clock::duration waited_{};
    bool timedOut_ = false;
};

}  // namespace tarvesko::project
