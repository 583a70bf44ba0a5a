// SPDX-License-Identifier: MIT
#include "files/removed_on_signal.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <iterator>
#include <utility>
#endif

namespace tarvesko {

#if defined(_WIN32)

RemovedOnSignal::RemovedOnSignal(std::string_view, Kind) {}
RemovedOnSignal::RemovedOnSignal(RemovedOnSignal&&) noexcept {}
RemovedOnSignal& RemovedOnSignal::operator=(RemovedOnSignal&&) noexcept { return *this; }
void RemovedOnSignal::release() {}
void removePathsKeptForSignals() noexcept {}

#else  // POSIX

namespace {

// A slot is taken by the thread that fills it and used by the handler only once it is marked
// kept, after its path and kind are written. The handler takes it back before reading the path,
// so that no other thread may fill it meanwhile; a slot being filled is skipped.
enum SlotState : int { kFree, kBusy, kKept };

struct Slot {
    std::atomic<int> state{kFree};
    RemovedOnSignal::Kind kind = RemovedOnSignal::Kind::File;
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the state");

// The socket and its folder, a plant's files being written and their scratch folders, and room
// to spare.
Slot slots[16];

#if defined(__linux__)
// The entries of a folder the program made for its own scratch files, removed with the calls a
// signal handler may make (no opendir, which allocates). Its subfolders, which it never has, stay.
void emptyOwnFolder(const char* path) noexcept {
    const int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return;
    alignas(8) char entries[4096];
    for (;;) {
        const long got = ::syscall(SYS_getdents64, folder, entries, sizeof entries);
        if (got <= 0) break;
        bool removed = false;
        for (long at = 0; at < got;) {
            // struct linux_dirent64: inode, offset, record length, type, name
            unsigned short length;
            std::memcpy(&length, entries + at + 16, sizeof length);
            const char* name = entries + at + 19;
            if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
                removed |= ::unlinkat(folder, name, 0) == 0;
            at += length;
        }
        // Entries removed shift what the folder lists: read it from its start again.
        if (removed)
            ::lseek(folder, 0, SEEK_SET);
        else
            break;
    }
    ::close(folder);
}
#else
void emptyOwnFolder(const char*) noexcept {}
#endif

}  // namespace

RemovedOnSignal::RemovedOnSignal(std::string_view path, Kind kind) {
    if (path.empty() || path.size() >= PATH_MAX || path.find('\0') != std::string_view::npos)
        return;
    for (int i = 0; i < int(std::size(slots)); ++i) {
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kBusy)) continue;
        std::memcpy(slots[i].path, path.data(), path.size());
        slots[i].path[path.size()] = '\0';
        slots[i].kind = kind;
        slots[i].state.store(kKept);
        slot_ = i;
        return;
    }
}

RemovedOnSignal::RemovedOnSignal(RemovedOnSignal&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

RemovedOnSignal& RemovedOnSignal::operator=(RemovedOnSignal&& other) noexcept {
    if (this != &other) {
        release();
        slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
}

void RemovedOnSignal::release() {
    if (slot_ < 0) return;
    // Left alone while the handler holds it: the process is ending.
    int expected = kKept;
    slots[slot_].state.compare_exchange_strong(expected, kFree);
    slot_ = -1;
}

void removePathsKeptForSignals() noexcept {
    // Files first: a folder kept holds the socket kept.
    for (const bool folders : {false, true})
        for (Slot& slot : slots) {
            int expected = kKept;
            if (!slot.state.compare_exchange_strong(expected, kBusy)) continue;
            if ((slot.kind != RemovedOnSignal::Kind::File) != folders) {
                slot.state.store(kKept);
                continue;
            }
            if (slot.kind == RemovedOnSignal::Kind::OwnFolder) emptyOwnFolder(slot.path);
            if (folders)
                ::rmdir(slot.path);
            else
                ::unlink(slot.path);
        }
}

#endif

}  // namespace tarvesko
