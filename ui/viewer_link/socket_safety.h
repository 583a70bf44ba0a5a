// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Who may reach the socket between the main program and its viewer, and who is at its other end.
namespace tarvesko::viewer {

struct PeerCredentials {
    qint64 pid = 0;
    quint32 uid = 0;
};

// The process at the other end of a connected local socket, as the kernel saw it connect (for
// the connecting end, the process that listens), or nothing when the system does not say.
std::optional<PeerCredentials> peerOf(qintptr socketDescriptor);

// Whether that process is `pid`, run by this program's user.
bool peerIs(qintptr socketDescriptor, qint64 pid);

// Whether a folder is one no one but this program's user may enter or write to: a folder (not a
// link to one), owned by the user, with no access at all for group and others.
bool isPrivateFolder(const QString& path);

}  // namespace tarvesko::viewer
