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
class PrivateFolder {
  public:
    // `prefix` begins the folder's name ("tarvesko-inventory").
    explicit PrivateFolder(std::string_view prefix);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
    RemovedOnSignal removed_;
};

}  // namespace tarvesko
