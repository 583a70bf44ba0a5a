// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "files/removed_on_signal.h"

namespace tarvesko {

// A folder in the temporary folder that only this process writes in, for the scratch files of
// a file too large to make in memory: made with a name nobody can guess beforehand and readable
// and writable by its owner alone, so that nothing in it can be a link somebody else placed;
// removed with everything in it when the object goes, and by SIGINT, SIGTERM and SIGHUP
// (files/removed_on_signal.h; its files are flat, as the handler empties one level). Its path is
// empty when it could not be made.
//
// Its name is PREFIX-PID-RANDOM: the process id of its maker and 12 letters and digits. A lock
// file in it (kLockName) is locked while the folder lives, so that a later start of a program
// tells the folder of a program killed outright (SIGKILL, a power cut) from one in use, whatever
// process has the id since, and sweeps it (sweepLeftPrivateFolders).
class PrivateFolder {
  public:
    static constexpr std::string_view kLockName = ".tarvesko-lock";

    // `prefix` begins the folder's name ("tarvesko-inventory").
    explicit PrivateFolder(std::string_view prefix);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
    int lock_ = -1;  // of the lock file, held while the folder lives
    RemovedOnSignal removed_;
};

// The temporary folder the private folders are made in: TMPDIR, or /tmp.
std::string privateFoldersPlace();

// The process id in the name of a private folder ("tarvesko-WHAT-PID-RANDOM"), or 0 for any
// other name.
long makerOfPrivateFolder(std::string_view name);

// Removes the private folders left in the temporary folder by programs that no longer run: those
// of this program's name pattern only, folders of this user's own (never a link, nor anything
// through one), whose lock is free — or, without a lock file (a maker killed before it made one),
// whose maker's process is gone. A folder in use, its lock held, stays. Called at the start of
// the programs. POSIX only; nothing on Windows.
void sweepLeftPrivateFolders();

}  // namespace tarvesko
