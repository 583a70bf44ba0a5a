// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// The paths a signal removes are kept in one place for the whole process: a shared library of
// its own (libtarvesko-signals.so), which the programs and the modules they load all link, so
// that a path a module keeps is one the program's handler sees. Only these names leave it.
#if defined(_WIN32)
#define TARVESKO_SIGNALS_API
#else
#define TARVESKO_SIGNALS_API __attribute__((visibility("default")))
#endif

namespace tarvesko {

// A path that SIGINT, SIGTERM and SIGHUP remove before the process ends, for as long as the
// object lives: a file the program keeps only while it runs (the report viewer's socket, a
// temporary file being written) or a folder it made for one. The handler is the one
// installTemporaryFileCleanup installs; without it, or for a signal the process ignores or
// handles itself, nothing is removed. The handler may neither allocate nor lock, so the path is
// copied into fixed storage here, of which there is room for kRoom paths of up to PATH_MAX
// bytes. Plain POSIX; nothing on Windows.
//
// A path the program makes itself is kept before it is made, under SignalsHeld, so that no
// signal finds it made and not kept, nor a handler begun on another thread misses it.
class TARVESKO_SIGNALS_API RemovedOnSignal {
  public:
    static constexpr int kRoom = 64;

    enum class Kind {
        File,
        Folder,    // removed when empty by then
        OwnFolder  // a folder of scratch files nobody else writes in: emptied, then removed
    };

    RemovedOnSignal() = default;
    // Nothing is kept when the path is empty, too long or there is no room left (see armed()).
    RemovedOnSignal(std::string_view path, Kind kind);
    // The file `name` (one name) in the folder open at the descriptor `folder`, which stays open
    // while this object lives.
    RemovedOnSignal(int folder, std::string_view name);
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

// While it lives, the calling thread keeps and makes a path with no signal between the two: it
// blocks SIGINT, SIGTERM and SIGHUP on the thread, and a handler that runs on another thread
// meanwhile waits for it to end before it removes what is kept. Once a handler has begun,
// mayMake() is false: the process is ending, and whatever were made now would be left behind.
// Held for a few calls (keep, create, lock), never across a wait.
class TARVESKO_SIGNALS_API SignalsHeld {
  public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

    bool mayMake() const { return mayMake_; }

  private:
    unsigned long long before_[16];  // the thread's signal mask before, a sigset_t
    bool mayMake_ = false;
};

// Has SIGINT, SIGTERM and SIGHUP remove the paths kept by RemovedOnSignal, then end the process
// as the signal would have. Call it at the start of main, before any thread starts.
// A signal the process ignores (nohup) or already handles is left alone. Nothing on Windows.
TARVESKO_SIGNALS_API void installTemporaryFileCleanup();

// For the signal handler: waits for the paths being made under SignalsHeld on other threads,
// unlinks the files kept, then removes the folders kept, which are gone only when empty by then,
// an OwnFolder after the files in it. Async-signal-safe. Nothing may be made after it.
TARVESKO_SIGNALS_API void removePathsKeptForSignals() noexcept;

}  // namespace tarvesko
