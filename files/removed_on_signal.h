// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace tarvesko {

// A path that SIGINT, SIGTERM and SIGHUP remove before the process ends, for as long as the
// object lives: a file the program keeps only while it runs (the report viewer's socket) or a
// folder it made for one. The handler is the one installTemporaryFileCleanup installs
// (files/file_replace.h); without it, or for a signal the process ignores or handles itself,
// nothing is removed. The handler may neither allocate nor lock, so the path is copied into
// fixed storage here, of which there is room for sixteen paths of up to PATH_MAX bytes. Plain
// POSIX; nothing on Windows.
class RemovedOnSignal {
  public:
    enum class Kind {
        File,
        Folder,    // removed when empty by then
        OwnFolder  // a flat folder of scratch files nobody else writes in: emptied, then removed
    };

    RemovedOnSignal() = default;
    // Nothing is kept when the path is empty, too long or there is no room left (see armed()).
    RemovedOnSignal(std::string_view path, Kind kind);
    // The program removes the path itself before this, so that a signal arriving in between
    // finds it gone rather than left behind.
    ~RemovedOnSignal() { release(); }
    RemovedOnSignal(RemovedOnSignal&& other) noexcept;
    RemovedOnSignal& operator=(RemovedOnSignal&& other) noexcept;
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

    bool armed() const { return slot_ >= 0; }
    // The path is no longer removed on a signal.
    void release();

  private:
    int slot_ = -1;
};

// For the signal handler: unlinks the files kept, then removes the folders kept, which are gone
// only when empty by then, an OwnFolder after the files in it. Async-signal-safe.
void removePathsKeptForSignals() noexcept;

}  // namespace tarvesko
