// SPDX-License-Identifier: MIT
#pragma once

// The exclusive locks the programs take on their files: whole-file advisory locks that end with
// the descriptor or the process, so that a killed program blocks nobody.

#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tarvesko {

#if !defined(_WIN32)
// Takes the exclusive lock of the open file `fd` without waiting: 0, EWOULDBLOCK when another
// program holds it, or the system's error (ENOLCK where the file system keeps no locks). Kept
// until every descriptor of that open file is closed. POSIX only.
int tryLockExclusively(int fd);

// Takes the lock of the file open at `fd`, which this process has just made, as the mark that its
// maker still runs: the sweep of what ended programs left (a temporary file, a scratch folder's
// lock file) removes only what it could lock, and removes it with the lock held. False when a
// sweep of another process took the file between its making and this call: it is being removed,
// or gone, and another name is to be made. True as well where the file system keeps no locks.
// POSIX only.
bool lockAsMaker(int fd);
#endif

// Holds the exclusive lock of a lock file (made when missing) while it lives, waiting for it.
class FileLock {
  public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return held_; }

  private:
#if defined(_WIN32)
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
    bool held_ = false;
};

}  // namespace tarvesko
