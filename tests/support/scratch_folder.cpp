// SPDX-License-Identifier: MIT
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace tarvesko::testsupport {

namespace fs = std::filesystem;

namespace {

// Short contents stay readable in a failure message; long ones are told by size and checksum.
std::string summaryOf(const std::string& content) {
    if (content.size() <= 200) return content;
    // Unsigned 64-bit arithmetic wraps around on overflow, which FNV-1a relies on. A content of
    // 201 bytes is the first to be told this way.
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : content) hash = (hash ^ c) * 1099511628211ull;
    return std::to_string(content.size()) + " bytes, FNV-1a " + std::to_string(hash);
}

}  // namespace

ScratchFolder::ScratchFolder() {
    // mkdtemp writes the name it chose over the six X's in this string, so path_ is taken from it
    // only after the call.
    std::string pattern = (fs::path(testing::TempDir()) / "tarvesko-faults-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // A test may have mounted something here; a detached unmount never fails on a busy file.
    ::umount2(path_.c_str(), MNT_DETACH);
    // Errors are dropped because an exception leaving a destructor would end the program. The
    // unmount goes first, as a folder cannot be removed while something is mounted on it.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

// Meant for trees of folders and plain files: links are followed, and whatever is not a folder is
// opened and read. entriesOf is the one for links, devices and FIFOs.
FolderSnapshot snapshotOf(const fs::path& folder) {
    FolderSnapshot snapshot;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        snapshot[name] = entry.is_directory() ? "<folder>" : summaryOf(readFile(entry.path()));
    }
    return snapshot;
}

FolderSnapshot entriesOf(const fs::path& folder) {
    FolderSnapshot snapshot;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat status;
        // lstat describes a link itself, so one that points nowhere is still listed.
        if (::lstat(entry.path().c_str(), &status) != 0)
            throw std::runtime_error("cannot look at " + entry.path().string());
        char mode[8];
        // The mask keeps the set-id and sticky bits beside the permissions, at most four octal
        // digits: 0644 prints as "0644", a sticky 01777 as "1777".
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        std::string seen;
        // Made for every entry, but st_rdev has a meaning for device nodes alone, so just those
        // two branches use it.
        const std::string device =
            std::to_string(major(status.st_rdev)) + ":" + std::to_string(minor(status.st_rdev));
        if (S_ISREG(status.st_mode)) {
            seen = "file " + summaryOf(readFile(entry.path()));
        } else if (S_ISLNK(status.st_mode)) {
            seen = "link to " + fs::read_symlink(entry.path()).string();
        } else if (S_ISDIR(status.st_mode)) {
            seen = "folder";
        } else if (S_ISFIFO(status.st_mode)) {
            seen = "fifo";
        } else if (S_ISSOCK(status.st_mode)) {
            seen = "socket";
        } else if (S_ISCHR(status.st_mode)) {
            seen = "character device " + device;
        } else if (S_ISBLK(status.st_mode)) {
            seen = "block device " + device;
        }
        // Not fs::relative: it would follow the links.
        snapshot[entry.path().lexically_relative(folder).string()] =
            seen + " mode " + mode + " owner " + std::to_string(status.st_uid) + ":" +
            std::to_string(status.st_gid);
    }
    return snapshot;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    // An entry whose mode is 0000 gives the same 0 as a failed lstat.
    if (::lstat(path.c_str(), &status) != 0) return 0;
    return status.st_mode & 07777;
}

void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Flushing here brings out a write error, such as a full disk, that the stream's destructor
    // would swallow. A failed open ends here too, since the stream stays in its failed state.
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace tarvesko::testsupport
