// SPDX-License-Identifier: MIT
#include "files/file_replace.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <utility>

#include "files/descriptor.h"
#include "files/file_lock.h"
#include "files/removed_on_signal.h"

#if defined(_WIN32)
#include <cstdio>
#include <filesystem>
#include <system_error>
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#endif

namespace tarvesko {
namespace {

std::mutex replacing;

}  // namespace

#if defined(_WIN32)

namespace {

namespace fs = std::filesystem;

// Creates a file that did not exist before ("x" mode), so another writer's file is never reused.
std::FILE* createTemporaryBeside(const fs::path& target, fs::path& created) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        created =
            folder / (".tarvesko-" + std::to_string(random()) + std::to_string(random()) + ".tmp");
        if (std::FILE* file = std::fopen(created.string().c_str(), "wbx")) return file;
        std::error_code ignored;
        if (!fs::exists(created, ignored)) return nullptr;  // the folder refuses new files
    }
    return nullptr;
}

bool writeAll(std::FILE* file, std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
           std::fflush(file) == 0;
}

}  // namespace

bool replaceFileContents(const std::string& path, std::string_view bytes) {
    const std::lock_guard<std::mutex> lock(replacing);
    const fs::path target(path);
    if (target.filename().empty()) return false;
    fs::path temporary;
    std::FILE* file = createTemporaryBeside(target, temporary);
    if (!file) return false;
    const bool written = writeAll(file, bytes);
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (written && closed) {
        fs::rename(temporary, target, error);
        if (!error) return true;
    }
    fs::remove(temporary, error);
    return false;
}

OwnFileWriter::OwnFileWriter(int folder, std::string name, const std::string& folderPath)
    : folder_(folder), name_(std::move(name)), temporary_((fs::path(folderPath) / name_).string()) {
    good_ = !name_.empty();
}

OwnFileWriter::~OwnFileWriter() = default;

void OwnFileWriter::discard() { parts_.clear(); }

bool OwnFileWriter::write(std::string_view bytes) {
    if (good_) parts_.append(bytes);
    return good_;
}

bool OwnFileWriter::finish() {
    const bool done = good_ && replaceFileContents(temporary_, parts_);
    good_ = false;
    discard();
    return done;
}

#else  // POSIX

namespace {

// Temporary files are named ".tarvesko-PID-RANDOM.tmp": PID is the writer's process id, by which
// a later writer tells a file whose writer was killed from one being written right now.
constexpr std::string_view kTemporaryPrefix = ".tarvesko-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kRandomDigits = 16;

std::string temporaryName() {
    static constexpr char kHex[] = "0123456789abcdef";
    static_assert(kRandomDigits == 16, "one hexadecimal digit for each four bits of 64");
    // One a thread: making one asks the processor what it offers, which costs more than a
    // report's whole name; and 64 random bits in two draws, not one draw for each digit.
    thread_local std::random_device random;
    std::uint64_t bits = (std::uint64_t{random()} << 32) | std::uint64_t{random()};
    std::string name(kTemporaryPrefix);
    name += std::to_string(::getpid());
    name += '-';
    for (std::size_t i = 0; i < kRandomDigits; ++i, bits >>= 4) name += kHex[bits & 15];
    name += kTemporarySuffix;
    return name;
}

// The writer's process id in a name made by temporaryName(), or 0 for any other name.
pid_t writerOf(std::string_view name) {
    if (name.size() <= kTemporaryPrefix.size() + kTemporarySuffix.size() ||
        name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix ||
        name.substr(name.size() - kTemporarySuffix.size()) != kTemporarySuffix)
        return 0;
    name = name.substr(kTemporaryPrefix.size(),
                       name.size() - kTemporaryPrefix.size() - kTemporarySuffix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || name.size() - dash - 1 != kRandomDigits) return 0;
    for (char c : name.substr(dash + 1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 0;
    const std::string_view digits = name.substr(0, dash);
    if (digits.empty() || digits.size() > 10 || digits[0] == '0') return 0;
    long long pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

// Makes the temporary file `name` in `folder`, kept for a signal before it exists (`removed`),
// locked by this writer. Its descriptor, or -1 with errno; EEXIST also when a sweep took the file
// meanwhile: another name is to be tried.
int makeTemporary(int folder, const std::string& name, mode_t mode, RemovedOnSignal& removed) {
    const SignalsHeld held;
    if (!held.mayMake()) {
        errno = EINTR;
        return -1;
    }
    removed = RemovedOnSignal(folder, name);
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        const int error = errno;
        removed.release();
        errno = error;
        return -1;
    }
    // From its making to its rename, the writer holds the file's lock: the mark that it runs for
    // the sweep of another process (removeLeftTemporaries).
    if (lockAsMaker(fd)) return fd;
    ::close(fd);
    ::unlinkat(folder, name.c_str(), 0);
    removed.release();
    errno = EEXIST;
    return -1;
}

// A second descriptor of the open file `fd`, which holds its lock while the first is closed (the
// lock belongs to the open file, not to one descriptor).
int lockHolder(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

#if defined(__linux__)
// Whether the process `id` began clearly after `time`, by the system's account of it
// (/proc/PID/stat, the clock ticks from the boot to its start, and the boot's time in /proc/stat).
// False when that cannot be read.
bool startedAfter(pid_t id, time_t time) {
    const auto read = [](const std::string& path, char* text, std::size_t room) -> bool {
        const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.get() < 0) return false;
        const ssize_t got = ::read(file.get(), text, room - 1);
        if (got <= 0) return false;
        text[got] = '\0';
        return true;
    };
    char stat[1024];
    if (!read("/proc/" + std::to_string(id) + "/stat", stat, sizeof stat)) return false;
    // The name in parentheses may hold anything; the fields follow the last one. The start is
    // the 22nd field, the 20th after the name.
    const char* field = std::strrchr(stat, ')');
    for (int skipped = 0; field && skipped < 20; ++skipped) field = std::strchr(field + 1, ' ');
    if (!field) return false;
    const unsigned long long ticks = std::strtoull(field + 1, nullptr, 10);
    char system[8192];
    if (!read("/proc/stat", system, sizeof system)) return false;
    const char* boot = std::strstr(system, "\nbtime ");
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (!boot || perSecond <= 0) return false;
    const long long booted = std::strtoll(boot + 7, nullptr, 10);
    // A margin for the clock's steps and the rounding of the boot's time.
    constexpr long long kMargin = 2;
    return booted + static_cast<long long>(ticks / static_cast<unsigned long long>(perSecond)) >
           static_cast<long long>(time) + kMargin;
}
#else
bool startedAfter(pid_t, time_t) { return false; }
#endif

// Whether the temporary file `name` in `folder` was left by a writer that no longer runs. Its
// lock held tells that the writer runs; free, the writer's process is gone, or what runs under its
// id began after the file was last written (ids are reused). A writer that holds no lock (one
// that has not taken it yet, on a file system without locks) has a process that began before.
bool leftByEndedWriter(int folder, const char* name, pid_t writer, const struct stat& status) {
    const Descriptor file(
        ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() >= 0) {
        struct stat opened;
        if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return false;
        // The lock goes with the descriptor, after the removal.
        if (tryLockExclusively(file.get()) == EWOULDBLOCK) return false;
    }
    // EPERM means the writer runs, under another user.
    if (::kill(writer, 0) != 0) return errno == ESRCH;
    return startedAfter(writer, status.st_mtime);
}

// Removes the temporary files in `folder` whose writers no longer run: a writer killed by a
// signal that cannot be caught (SIGKILL, a power cut) had no chance to remove its own.
void removeLeftTemporaries(int folder) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;  // a folder we may write to but not read: nothing to be done
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(entries)) {
        const pid_t writer = writerOf(entry->d_name);
        if (writer <= 0 || writer == self) continue;
        struct stat status;
        if (::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode))
            continue;
        if (leftByEndedWriter(folder, entry->d_name, writer, status))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Gives the new file the replaced one's owner, group and mode. Only root may give a file away,
// but any user may give it one of their own groups; what the process may not do, it leaves.
bool takeOverOwnerAndMode(int fd, const struct stat& old) {
    struct stat now;
    if (::fstat(fd, &now) != 0) return false;
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            if (errno != EPERM) return false;
            if (now.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 &&
                errno != EPERM)
                return false;
        }
    }
    // After the owner: changing the owner clears the set-user-id and set-group-id bits. A file
    // system without modes (vfat, some network shares) refuses them all: the report is still
    // replaced, with whatever mode that file system gives every file.
    if (::fchmod(fd, old.st_mode & 07777) == 0) return true;
    return errno == ENOSYS || errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP;
}

// Writes a new file in `folder` and renames it to `name` there. `old` is the regular file being
// replaced, if any.
bool replaceInFolder(int folder, const std::string& name, const struct stat* old,
                     std::string_view bytes) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string temporary = temporaryName();
        RemovedOnSignal removed;
        // Until it takes the old mode, the new file is readable by nobody but its writer.
        Descriptor file(makeTemporary(folder, temporary, old ? 0600 : 0666, removed));
        if (file.get() < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        const Descriptor lock(lockHolder(file.get()));
        bool done = writeAll(file.get(), bytes) && (!old || takeOverOwnerAndMode(file.get(), *old));
        // The rename must not reach the disk before the content does.
        done = ::fsync(file.get()) == 0 && done;
        done = file.close() && done;
        if (done && ::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0) return true;
        ::unlinkat(folder, temporary.c_str(), 0);
        return false;
    }
    return false;
}

// Writes a new file in the folder of `path` and renames it to `path`. `old` is the regular file
// being replaced, if any.
bool replaceByRename(const std::string& path, const struct stat* old, std::string_view bytes) {
    const std::size_t slash = path.rfind('/');
    const std::string folderPath =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return false;
#if defined(O_PATH)
    // O_PATH: a folder one may write to without reading it still takes the report.
    Descriptor folder(::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
#else
    Descriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
#endif
    if (folder.get() < 0) return false;
    // A file put in a folder of the user's: the folder is swept with it.
    removeLeftTemporaries(folder.get());
    return replaceInFolder(folder.get(), name, old, bytes);
}

// Blocks SIGPIPE for the calling thread while it lives and throws away one that the blocked
// writes raised, so that a reader that goes away fails the write instead of ending the program.
class SigpipeHeld {
  public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
        sigset_t pending;
        ::sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~SigpipeHeld() {
        if (!wasPending_) {
            const timespec noWait = {0, 0};
            while (::sigtimedwait(&pipe_, nullptr, &noWait) == SIGPIPE) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

  private:
    sigset_t pipe_;
    sigset_t before_;
    bool wasPending_ = false;
};

// Writes into a character device or a FIFO as it is: nothing there to replace, and nothing to be
// replaced by.
bool writeThrough(const std::string& path, std::string_view bytes) {
    // O_NONBLOCK: opening a FIFO that nobody reads fails (ENXIO) instead of waiting for a reader.
    Descriptor target(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (target.get() < 0) return false;
    struct stat status;
    if (::fstat(target.get(), &status) != 0 ||
        !(S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)))
        return false;  // it changed since we looked
    const int flags = ::fcntl(target.get(), F_GETFL);
    if (flags < 0 || ::fcntl(target.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return false;
    const SigpipeHeld sigpipe;
    const bool written = writeAll(target.get(), bytes);
    return target.close() && written;
}

bool readLink(const std::string& path, std::string& text) {
    // A link's size may be 0 (those in /proc), so the buffer grows until the text fits.
    for (std::size_t size = 256; size <= 65536; size *= 2) {
        text.resize(size);
        const ssize_t length = ::readlink(path.c_str(), text.data(), size);
        if (length < 0) return false;
        if (static_cast<std::size_t>(length) < size) {
            text.resize(static_cast<std::size_t>(length));
            return true;
        }
    }
    return false;
}

// The name the symbolic links at the end of `path` finally lead to (`path` itself when it is no
// link), whether something is there or not. False on a loop or a broken path.
bool finalName(std::string path, std::string& name) {
    for (int hop = 0; hop <= 40; ++hop) {
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0) {
            if (errno != ENOENT) return false;
            name = path;
            return true;
        }
        if (!S_ISLNK(status.st_mode)) {
            name = path;
            return true;
        }
        std::string text;
        if (!readLink(path, text) || text.empty()) return false;
        // A relative link is read from its own folder; the system resolves that folder's links.
        const std::size_t slash = path.rfind('/');
        path =
            text[0] == '/' || slash == std::string::npos ? text : path.substr(0, slash + 1) + text;
    }
    return false;
}

}  // namespace

bool replaceFileContents(const std::string& path, std::string_view bytes) {
    const std::lock_guard<std::mutex> lock(replacing);
    if (path.empty()) return false;
    struct stat target;
    if (::stat(path.c_str(), &target) != 0) {
        // Nothing there, or a link to nothing: the file is made where the links lead.
        if (errno != ENOENT) return false;
        std::string name;
        struct stat nothing;
        if (!finalName(path, name) || ::lstat(name.c_str(), &nothing) == 0 || errno != ENOENT)
            return false;
        return replaceByRename(name, nullptr, bytes);
    }
    if (S_ISCHR(target.st_mode) || S_ISFIFO(target.st_mode)) return writeThrough(path, bytes);
    if (!S_ISREG(target.st_mode)) return false;
    // Replaced where it lies, so that the links to it lead to the new report. The name found must
    // be the very file the system found (not so with a link in /proc to a deleted file).
    std::string name;
    struct stat found;
    if (!finalName(path, name) || ::lstat(name.c_str(), &found) != 0 || !S_ISREG(found.st_mode) ||
        found.st_dev != target.st_dev || found.st_ino != target.st_ino)
        return false;
    return replaceByRename(name, &target, bytes);
}

void sweepLeftTemporaries(int folder) {
    const std::lock_guard<std::mutex> lock(replacing);
    removeLeftTemporaries(folder);
}

bool replaceOwnFile(int folder, const std::string& name, std::string_view bytes) {
    const std::lock_guard<std::mutex> lock(replacing);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return false;
    struct stat target;
    if (::fstatat(folder, name.c_str(), &target, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT && replaceInFolder(folder, name, nullptr, bytes);
    // Whatever is put in the name's place after this look is itself replaced by the rename, never
    // followed: a link that appears in between is gone, and what it led to untouched.
    if (!S_ISREG(target.st_mode)) return false;
    return replaceInFolder(folder, name, &target, bytes);
}

OwnFileWriter::OwnFileWriter(int folder, std::string name, const std::string& folderPath)
    : folder_(folder), name_(std::move(name)) {
    if (name_.empty() || name_ == "." || name_ == ".." || name_.find('/') != std::string::npos)
        return;
    struct stat target;
    replacing_ = ::fstatat(folder_, name_.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0 &&
                 S_ISREG(target.st_mode);
    (void)folderPath;
    for (int attempt = 0; attempt < 16 && file_ < 0; ++attempt) {
        temporary_ = temporaryName();
        // Until it takes the old mode, a file that replaces one is readable by nobody but its
        // writer.
        file_ = makeTemporary(folder_, temporary_, replacing_ ? 0600 : 0666, removed_);
        if (file_ < 0 && errno != EEXIST) break;
    }
    if (file_ < 0) return;
    lock_ = lockHolder(file_);
    good_ = true;
}

OwnFileWriter::~OwnFileWriter() { discard(); }

void OwnFileWriter::releaseLock() {
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
}

void OwnFileWriter::discard() {
    if (file_ < 0) return;
    ::close(file_);
    file_ = -1;
    ::unlinkat(folder_, temporary_.c_str(), 0);
    releaseLock();
    removed_.release();
    good_ = false;
}

bool OwnFileWriter::write(std::string_view bytes) {
    good_ = good_ && writeAll(file_, bytes);
    return good_;
}

bool OwnFileWriter::finish() {
    if (!good_) {
        discard();
        return false;
    }
    const std::lock_guard<std::mutex> lock(replacing);
    struct stat target;
    bool done = true;
    if (::fstatat(folder_, name_.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0)
        done = S_ISREG(target.st_mode) && takeOverOwnerAndMode(file_, target);
    else
        done = errno == ENOENT;
    // The rename must not reach the disk before the content does.
    done = done && ::fsync(file_) == 0;
    const int file = std::exchange(file_, -1);
    done = ::close(file) == 0 && done;
    done = done && ::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) == 0;
    if (!done) ::unlinkat(folder_, temporary_.c_str(), 0);
    releaseLock();
    removed_.release();
    good_ = false;
    return done;
}

#endif

bool OwnFileWriter::copyFrom(const std::string& path) {
    if (!good_) return false;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> from(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    good_ = from != nullptr;
    constexpr std::size_t kPiece = 1 << 16;
    const std::unique_ptr<char[]> piece = std::make_unique<char[]>(kPiece);
    while (good_) {
        const std::size_t got = std::fread(piece.get(), 1, kPiece, from.get());
        if (got > 0) write(std::string_view(piece.get(), got));
        if (got < kPiece) {
            good_ = good_ && std::ferror(from.get()) == 0;
            break;
        }
    }
    return good_;
}

}  // namespace tarvesko
