// SPDX-License-Identifier: MIT
#include "files/file_lock.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace tarvesko {

#if !defined(_WIN32)
// Takes whole-file locks through flock on POSIX and LockFileEx on Windows. A flock call that a
// signal interrupts (EINTR) is repeated, so only real outcomes reach the caller. The attempt that
// does not wait hands back errno, by which the maker's check tells a rival's lock from a file
// system without locks; the class waits instead, and its user must ask held() whether the lock was
// got.
int tryLockExclusively(int fd) {
    int locked;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    return locked == 0 ? 0 : errno;
}

bool lockAsMaker(int fd) {
    const int locked = tryLockExclusively(fd);
    if (locked == EWOULDBLOCK) return false;
    // Refusing here would make makeTemporary drop each new name as EEXIST until its caller's 16
    // attempts ran out.
    if (locked != 0) return true;
    // Taken after a sweep had it: the sweep removed the file before it let the lock go.
    struct stat status;
    // A link count of 0 means the name is gone though `fd` still opens the file.
    return ::fstat(fd, &status) == 0 && status.st_nlink > 0;
}
#endif

FileLock::FileLock(const std::string& path) {
#if defined(_WIN32)
    handle_ = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) return;
    OVERLAPPED whole = {};
    // Byte 0 alone stands for the whole file, even an empty one, as each holder locks that same
    // byte.
    held_ = ::LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole) != 0;
#else
    // Without O_CLOEXEC a program started meanwhile would inherit the descriptor and keep the lock
    // after this object closed its own.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ < 0) return;
    int locked;
    while ((locked = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    held_ = locked == 0;
#endif
}

FileLock::~FileLock() {
#if defined(_WIN32)
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
#else
    if (fd_ >= 0) ::close(fd_);  // which lets the lock go
#endif
}

}  // namespace tarvesko
