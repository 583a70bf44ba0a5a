// SPDX-License-Identifier: MIT
#include "ui/viewer_link/socket_safety.h"

#include <QFile>

#if !defined(_WIN32)
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvesko::viewer {

// Answers from what the kernel records, not from anything the peer says about itself. A failed
// query counts as a no: peerOf returns nothing, which peerIs turns into false, and isPrivateFolder
// returns false.
std::optional<PeerCredentials> peerOf(qintptr socketDescriptor) {
#if defined(SO_PEERCRED)
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return PeerCredentials{credentials.pid, credentials.uid};
#else
    Q_UNUSED(socketDescriptor);
    return std::nullopt;
#endif
}

bool peerIs(qintptr socketDescriptor, qint64 pid) {
    const std::optional<PeerCredentials> peer = peerOf(socketDescriptor);
#if defined(_WIN32)
    return false;
#else
    // Both must match, the process and its user; a pid of zero or below matches nobody.
    return peer && pid > 0 && peer->pid == pid && peer->uid == ::getuid();
#endif
}

bool isPrivateFolder(const QString& path) {
#if defined(_WIN32)
    Q_UNUSED(path);
    return false;
#else
    if (path.isEmpty()) return false;
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return false;
    // Any bit for group or others is enough to refuse: 0700 passes, 0750 does not.
    return S_ISDIR(status.st_mode) && status.st_uid == ::getuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
#endif
}

}  // namespace tarvesko::viewer
