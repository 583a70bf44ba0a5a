// SPDX-License-Identifier: MIT
#include "files/removed_on_signal.h"

#if !defined(_WIN32)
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
    bool folder = false;
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the state");

// The socket and its folder, and room to spare.
Slot slots[8];

}  // namespace

RemovedOnSignal::RemovedOnSignal(std::string_view path, Kind kind) {
    if (path.empty() || path.size() >= PATH_MAX || path.find('\0') != std::string_view::npos)
        return;
    for (int i = 0; i < int(std::size(slots)); ++i) {
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kBusy)) continue;
        std::memcpy(slots[i].path, path.data(), path.size());
        slots[i].path[path.size()] = '\0';
        slots[i].folder = kind == Kind::Folder;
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
            if (slot.folder != folders) {
                slot.state.store(kKept);
                continue;
            }
            if (folders)
                ::rmdir(slot.path);
            else
                ::unlink(slot.path);
        }
}

#endif

}  // namespace tarvesko
