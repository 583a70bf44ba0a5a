// SPDX-License-Identifier: MIT
#include "tests/support/private_mounts.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace tarvesko::testsupport {
namespace {

// Gives the calling process mounts of its own through unshare, then changes them by single mount
// calls. enterPrivateMounts has to succeed first, since the other functions act on whatever mount
// namespace the process is in at that moment. The mounting functions hand back an empty string, or
// a text made from errno right after the failed call; fillUp throws instead.
std::string failure(const std::string& what) { return what + ": " + std::strerror(errno); }

bool writeProcFile(const char* name, const std::string& text) {
    std::ofstream out(name);
    out << text;
    return static_cast<bool>(out.flush());
}

std::string unshareOnce() {
    // Read before unshare: in a new user namespace the process has no mapped ids yet, and the maps
    // below need the outside ones.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0) return failure("unshare(CLONE_NEWNS)");
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return failure("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
        // Without privileges the kernel refuses gid_map until setgroups is denied, so that write
        // goes before it. A map line holds inside id, outside id and length: uid 1000 gives "0
        // 1000 1", which makes the caller root inside and maps nobody else.
        if (!writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return "cannot map the user into the new user namespace";
    }
    // Without this a mount could still travel back into the namespace we came from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failure("making / a private mount");
    return {};
}

}  // namespace

std::string enterPrivateMounts() {
    // The static runs unshareOnce a single time, so later calls repeat the first answer, a failure
    // included, and nest no further namespace.
    static const std::string reason = unshareOnce();
    return reason;
}

std::string mountTmpfs(const std::filesystem::path& folder, const std::string& options) {
    if (::mount("tarvesko-faults", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.c_str()) != 0)
        return failure("mounting tmpfs (" + options + ") on " + folder.string());
    return {};
}

std::string mountTmpfsWithDevices(const std::filesystem::path& folder, const std::string& options) {
    if (::mount("tarvesko-devices", folder.c_str(), "tmpfs", MS_NOSUID, options.c_str()) != 0)
        return failure("mounting tmpfs with devices (" + options + ") on " + folder.string());
    return {};
}

std::string bindMount(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return failure("bind-mounting " + from.string() + " on " + to.string());
    return {};
}

std::string remountReadOnly(const std::filesystem::path& folder) {
    if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                nullptr) != 0)
        return failure("remounting " + folder.string() + " read-only");
    return {};
}

void fillUp(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error(failure("cannot create " + file.string()));
    const char block[4096] = {};
    // Whole pages first, then single bytes for whatever part of a page is left.
    for (std::size_t chunk : {sizeof block, std::size_t{1}})
        while (::write(fd, block, chunk) == static_cast<ssize_t>(chunk)) {
        }
    // The loop ends with a refused one-byte write; its errno is kept here because close may
    // overwrite it.
    const int error = errno;
    ::close(fd);
    if (error != ENOSPC) {
        errno = error;
        throw std::runtime_error(failure("filling " + file.string()));
    }
}

}  // namespace tarvesko::testsupport
