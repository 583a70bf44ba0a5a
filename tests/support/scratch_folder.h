// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>

namespace tarvesko::testsupport {

// A new empty folder under the test's temporary directory, removed with all it holds (and
// anything mounted on it) when the object goes.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Everything under a folder: relative path to content, folders as "<folder>". Two equal
// snapshots mean nothing was added, removed or changed.
using FolderSnapshot = std::map<std::string, std::string>;
FolderSnapshot snapshotOf(const std::filesystem::path& folder);

// Everything under a folder as it lies, links not followed and nothing but regular files opened
// (so devices and FIFOs are safe to list): relative path to kind, mode and, for a regular file,
// content; for a link its text; for a device its numbers.
FolderSnapshot entriesOf(const std::filesystem::path& folder);

std::string readFile(const std::filesystem::path& file);
// The permission bits of what the path names itself (a link's own, not followed); 0 when
// nothing is there.
mode_t modeOf(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& file, const std::string& bytes);

}  // namespace tarvesko::testsupport
