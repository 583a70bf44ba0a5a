// SPDX-License-Identifier: MIT
#include "files/removed_on_signal.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>
#endif

// Plain calls of the C library alone, no C++ runtime: tarvesko-calc holds its C++ library inside
// itself, and this library must not bring a second one into its process.

namespace tarvesko {

#if defined(_WIN32)

RemovedOnSignal::RemovedOnSignal(std::string_view, Kind) {}
RemovedOnSignal::RemovedOnSignal(int, std::string_view) {}
RemovedOnSignal::RemovedOnSignal(RemovedOnSignal&&) noexcept {}
RemovedOnSignal& RemovedOnSignal::operator=(RemovedOnSignal&&) noexcept { return *this; }
void RemovedOnSignal::release() {}
SignalsHeld::SignalsHeld() : mayMake_(true) {}
SignalsHeld::~SignalsHeld() = default;
void installTemporaryFileCleanup() {}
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
    int folder = AT_FDCWD;  // the path is relative to it
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the state");

// The socket and its folder, a plant's files being written side by side and their scratch
// folders, and room to spare.
Slot slots[RemovedOnSignal::kRoom];

// The threads between the keeping and the making of a path (SignalsHeld), and whether a handler
// has begun: a thread that comes after it makes nothing, and the handler waits for those before.
std::atomic<int> making{0};
std::atomic<bool> ending{false};

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

#if defined(__linux__)
// The entries of a folder the program made for its own scratch files, removed with the calls a
// signal handler may make (no opendir, which allocates). Its subfolders, which it never has, stay.
// Whether anything was removed.
bool emptyOwnFolder(int at, const char* path) noexcept {
    const int folder = ::openat(at, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    bool any = false;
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
        any |= removed;
        // Entries removed shift what the folder lists: read it from its start again.
        if (removed)
            ::lseek(folder, 0, SEEK_SET);
        else
            break;
    }
    ::close(folder);
    return any;
}
#else
bool emptyOwnFolder(int, const char*) noexcept { return false; }
#endif

void removeOwnFolder(const Slot& slot) noexcept {
    // The scratch files of another thread are not made under SignalsHeld: one made while the
    // folder was being emptied is taken on a next round.
    for (int round = 0; round < 4; ++round) {
        emptyOwnFolder(slot.folder, slot.path);
        if (::unlinkat(slot.folder, slot.path, AT_REMOVEDIR) == 0 || errno != ENOTEMPTY) return;
    }
}

// The threads making a path are a few calls from done; one stuck on a dead network file system
// is waited for a few seconds at most.
void waitForThoseMaking() noexcept {
    const timespec pause = {0, 1000000};
    for (int waited = 0; waited < 3000 && making.load() > 0; ++waited) ::nanosleep(&pause, nullptr);
}

// Takes a free slot for `path` (relative to `folder`): its index, or -1.
int keep(int folder, std::string_view path, RemovedOnSignal::Kind kind) {
    if (path.empty() || path.size() >= PATH_MAX || path.find('\0') != std::string_view::npos)
        return -1;
    for (int i = 0; i < RemovedOnSignal::kRoom; ++i) {
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kBusy)) continue;
        std::memcpy(slots[i].path, path.data(), path.size());
        slots[i].path[path.size()] = '\0';
        slots[i].kind = kind;
        slots[i].folder = folder;
        slots[i].state.store(kKept);
        return i;
    }
    return -1;
}

void removeKeptAndEnd(int signal) {
    const int error = errno;
    removePathsKeptForSignals();
    errno = error;
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    // Blocked while the handler runs: it ends the process as soon as the handler returns.
    ::raise(signal);
}

}  // namespace

RemovedOnSignal::RemovedOnSignal(std::string_view path, Kind kind)
    : slot_(keep(AT_FDCWD, path, kind)) {}

RemovedOnSignal::RemovedOnSignal(int folder, std::string_view name)
    : slot_(keep(folder, name, Kind::File)) {}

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

SignalsHeld::SignalsHeld() {
    static_assert(sizeof(sigset_t) <= sizeof before_, "room for the thread's signal mask");
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kEndingSignals) sigaddset(&held, signal);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &held, &before);
    std::memcpy(before_, &before, sizeof before);
    // Counted first, then the handler's mark read: a handler that marks the end first sees this
    // thread counted and waits for it, or this thread sees the mark (both are sequentially
    // consistent).
    making.fetch_add(1);
    mayMake_ = !ending.load();
}

SignalsHeld::~SignalsHeld() {
    making.fetch_sub(1);
    sigset_t before;
    std::memcpy(&before, before_, sizeof before);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void removePathsKeptForSignals() noexcept {
    ending.store(true);
    waitForThoseMaking();
    // Files first: a folder kept holds the socket kept.
    for (const bool folders : {false, true})
        for (Slot& slot : slots) {
            int expected = kKept;
            if (!slot.state.compare_exchange_strong(expected, kBusy)) continue;
            if ((slot.kind != RemovedOnSignal::Kind::File) != folders) {
                slot.state.store(kKept);
                continue;
            }
            if (slot.kind == RemovedOnSignal::Kind::OwnFolder)
                removeOwnFolder(slot);
            else if (folders)
                ::unlinkat(slot.folder, slot.path, AT_REMOVEDIR);
            else
                ::unlinkat(slot.folder, slot.path, 0);
        }
}

void installTemporaryFileCleanup() {
    struct sigaction cleanup = {};
    cleanup.sa_handler = removeKeptAndEnd;
    sigemptyset(&cleanup.sa_mask);
    for (int signal : kEndingSignals) sigaddset(&cleanup.sa_mask, signal);
    for (int signal : kEndingSignals) {
        struct sigaction current;
        if (::sigaction(signal, nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
        ::sigaction(signal, &cleanup, nullptr);
    }
}

#endif

}  // namespace tarvesko
