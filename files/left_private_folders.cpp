// SPDX-License-Identifier: MIT
// The sweep of the private folders that killed programs left in the temporary folder.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "files/descriptor.h"
#include "files/file_lock.h"
#include "files/private_folder.h"

namespace tarvesko {
namespace {

// A folder of scratch files is flat; a folder in it is followed a few levels at most.
constexpr int kDepth = 4;

bool processGone(long id) { return ::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH; }

// Removes what the folder open at `folder` holds, relative to it: links go as links, never
// followed, and nothing under another folder is reached through a link. `keep` (one name at the
// top) goes last, by the caller.
void empty(int folder, int depth, std::string_view keep) {
    const int listing = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (listing < 0) return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    ::rewinddir(entries);
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || name == keep) continue;
        struct stat status;
        if (::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISDIR(status.st_mode)) {
            ::unlinkat(folder, entry->d_name, 0);
            continue;
        }
        if (depth >= kDepth) continue;
        const Descriptor inner(
            ::openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (inner.get() < 0) continue;
        empty(inner.get(), depth + 1, {});
        ::unlinkat(folder, entry->d_name, AT_REMOVEDIR);
    }
    ::closedir(entries);
}

// The private folder `name` in the temporary folder open at `place`, when its maker no longer
// runs; it is left as it is otherwise.
void sweepIfLeft(int place, const char* name, long maker) {
    struct stat seen;
    if (::fstatat(place, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(seen.st_mode) ||
        seen.st_uid != ::geteuid())
        return;
    const Descriptor folder(::openat(place, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened;
    if (folder.get() < 0 || ::fstat(folder.get(), &opened) != 0 || opened.st_dev != seen.st_dev ||
        opened.st_ino != seen.st_ino)
        return;
    const std::string lockName(PrivateFolder::kLockName);
    // Held until the folder is gone: its maker, were it alive, would find it taken.
    const Descriptor lock(::openat(folder.get(), lockName.c_str(),
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    bool left = false;
    if (lock.get() >= 0) {
        struct stat status;
        if (::fstat(lock.get(), &status) != 0 || !S_ISREG(status.st_mode)) return;
        const int locked = tryLockExclusively(lock.get());
        // A file system without locks: the maker's process id alone tells.
        left = locked == 0 || (locked != EWOULDBLOCK && processGone(maker));
    } else {
        // Its maker was killed before it made its lock, or is making it now.
        left = errno == ENOENT && processGone(maker);
    }
    if (!left) return;
    empty(folder.get(), 0, lockName);
    ::unlinkat(folder.get(), lockName.c_str(), 0);
    ::unlinkat(place, name, AT_REMOVEDIR);
}

}  // namespace

void sweepLeftPrivateFolders() {
    // The temporary folder is the user's path: a link to it is followed, as it is given.
    const Descriptor place(
        ::open(privateFoldersPlace().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (place.get() < 0) return;
    const int listing = ::fcntl(place.get(), F_DUPFD_CLOEXEC, 0);
    if (listing < 0) return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    const long self = ::getpid();
    while (const dirent* entry = ::readdir(entries)) {
        const long maker = makerOfPrivateFolder(entry->d_name);
        if (maker > 0 && maker != self) sweepIfLeft(place.get(), entry->d_name, maker);
    }
    ::closedir(entries);
}

}  // namespace tarvesko
