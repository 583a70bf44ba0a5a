// SPDX-License-Identifier: MIT
#include "viewer/stale_sockets.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>

namespace tarvesko::viewer {
namespace {

// Builds and recognises the names of the program's sockets and private folders, and removes
// sockets whose process has ended. sweepStaleSockets opens the runtime folder, then each folder of
// the program's own in the temporary folder, and hands those that are private to sweepSocketsIn.
// That one checks the name, the file, the process and the listener before it unlinks. Files are
// examined and removed through the open folder's descriptor, so these steps concern the folder
// that was checked; only the connection attempt goes by path. A step that fails leaves the file
// where it is.
constexpr std::string_view kSocketPrefix = "tarvesko-viewer-";
constexpr std::size_t kRandomDigits = 16;

bool isSmallHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool isLetterOrDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A folder descriptor, closed with the object.
class Folder {
  public:
    // A relative name is looked up in the folder `at`, or in the current one for AT_FDCWD. A
    // failed open leaves -1, which fd() passes on.
    Folder(int at, const char* name) : fd_(::openat(at, name, kFlags)) {}
    ~Folder() {
        if (fd_ >= 0) ::close(fd_);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    int fd() const { return fd_; }
    // Opened, this user's and entered by nobody else.
    bool isPrivate() const {
        // Asks the open descriptor, not the path, so the answer holds for the folder used
        // afterwards.
        struct stat status {};
        return fd_ >= 0 && ::fstat(fd_, &status) == 0 && S_ISDIR(status.st_mode) &&
               status.st_uid == ::getuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    }

  private:
    // A link in the place of a folder is not followed.
    static constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd_;
};

// The names in a folder, each handed to `visit`.
template <typename Visit>
void forEachName(int folder, Visit visit) {
    // closedir closes the descriptor it was given, so the listing gets a copy and the caller's
    // stays open. Both share one read position: a second listing through the same descriptor would
    // not start at the beginning.
    const int copy = ::dup(folder);
    if (copy < 0) return;
    DIR* listing = ::fdopendir(copy);
    if (!listing) {
        ::close(copy);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) visit(std::string_view(entry->d_name));
    ::closedir(listing);
}

// Signal 0 sends nothing and only asks whether the process exists. EPERM means it does, under
// another user, so only ESRCH counts as ended. The number must be positive, as kill takes 0 and
// negative ones for groups.
bool processHasEnded(long pid) { return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }

// Nobody accepts connections at the socket. A process of another PID namespace sharing the
// folder may be alive whatever its number says here, and would still be listening.
bool nobodyListensAt(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its closing zero, which the cleared structure supplies. A longer one
    // cannot be tried, so its socket stays.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    // Not blocking, so a listener with a full queue cannot hold up the sweep; that error is not a
    // refusal and the socket stays.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // The error is read before close, which may change it.
    const bool refused =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno == ECONNREFUSED;
    ::close(fd);
    return refused;
}

// Removes the stale sockets named as the program names them in an open folder at `path`.
int sweepSocketsIn(const Folder& folder, const std::string& path) {
    int removed = 0;
    forEachName(folder.fd(), [&](std::string_view name) {
        const long pid = pidOfSocketName(name);
        if (pid <= 0) return;
        const std::string file(name);
        struct stat status {};
        // The connection comes last, so it is tried only at a socket of this user whose process
        // has ended. A link is examined itself and is not a socket.
        if (::fstatat(folder.fd(), file.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISSOCK(status.st_mode) || status.st_uid != ::getuid() || !processHasEnded(pid) ||
            !nobodyListensAt(path + '/' + file))
            return;
        if (::unlinkat(folder.fd(), file.c_str(), 0) == 0) ++removed;
    });
    return removed;
}

}  // namespace

std::string socketName(long pid, std::string_view randomHex) {
    return std::string(kSocketPrefix) + std::to_string(pid) + '-' + std::string(randomHex);
}

long pidOfSocketName(std::string_view name) {
    if (!name.starts_with(kSocketPrefix)) return 0;
    name.remove_prefix(kSocketPrefix.size());
    const std::size_t dash = name.find('-');
    // In "tarvesko-viewer-4711-0123456789abcdef" the rest after the prefix has 21 characters and
    // its dash at 4, and 21 - 4 - 1 = 16.
    if (dash == std::string_view::npos || dash == 0 || name.size() - dash - 1 != kRandomDigits)
        return 0;
    for (char c : name.substr(dash + 1))
        if (!isSmallHex(c)) return 0;
    const std::string_view digits = name.substr(0, dash);
    // No leading zero, so each id has one spelling and 0 stays free to mean "no such name".
    if (digits[0] == '0') return 0;
    long pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    // Every digit must be used, so "12a" fails, and the id must fit an int, so the cast to pid_t
    // in processHasEnded keeps its value.
    if (error != std::errc() || end != digits.data() + digits.size() || pid > INT_MAX) return 0;
    return pid;
}

bool isOwnFolderName(std::string_view name) {
    const std::string_view prefix = kOwnFolderTemplate.substr(0, kOwnFolderTemplate.find('X'));
    // The template has 15 characters, 9 of them before the first X, which leaves 6 to check.
    if (name.size() != kOwnFolderTemplate.size() || !name.starts_with(prefix)) return false;
    for (char c : name.substr(prefix.size()))
        if (!isLetterOrDigit(c)) return false;
    return true;
}

int sweepStaleSockets(const std::string& runtimeFolder, const std::string& temporaryFolder) {
    int removed = 0;
    if (!runtimeFolder.empty()) {
        const Folder runtime(AT_FDCWD, runtimeFolder.c_str());
        if (runtime.isPrivate()) removed += sweepSocketsIn(runtime, runtimeFolder);
    }
    if (temporaryFolder.empty()) return removed;
    const Folder temporary(AT_FDCWD, temporaryFolder.c_str());
    if (temporary.fd() < 0) return removed;
    forEachName(temporary.fd(), [&](std::string_view name) {
        if (!isOwnFolderName(name)) return;
        const std::string folderName(name);
        int emptied = 0;
        {
            const Folder own(temporary.fd(), folderName.c_str());
            if (!own.isPrivate()) return;
            emptied = sweepSocketsIn(own, temporaryFolder + '/' + folderName);
        }
        // Fails, as it should, when anything else is left in it.
        if (emptied > 0) ::unlinkat(temporary.fd(), folderName.c_str(), AT_REMOVEDIR);
        removed += emptied;
    });
    return removed;
}

}  // namespace tarvesko::viewer
