// SPDX-License-Identifier: MIT
#include "ui/viewer_link/local_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <utility>

namespace tarvesko::viewer {
namespace {

// Carries a byte stream over Unix-domain sockets without blocking the event loop. LocalServer
// binds a socket file and reports waiting connections through a notifier; its owner takes each
// descriptor with accept and gives it to a LocalConnection. There, reads are passed straight to
// the handler, while writes gather in unsent_ and go out as the socket takes them. In both classes
// fd_ below zero means closed, and closing disables the notifiers before the descriptor goes, so
// that none watches a number that may be reused.
bool addressOf(const QByteArray& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // The strict bound keeps one byte for the ending zero, which the clearing above has already
    // put there: with a 108-byte sun_path, 107 bytes fit and 108 are refused.
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

}  // namespace

bool LocalServer::listen(const QString& path) {
    close();
    const QByteArray file = QFile::encodeName(path);
    sockaddr_un address;
    if (!addressOf(file, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const auto bindTo = [&] {
        return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    };
    bool bound = bindTo();
    if (!bound && errno == EADDRINUSE) {
        // Only a socket file is replaced, never anything else that has the name.
        struct stat status {};
        if (::lstat(file.constData(), &status) == 0 && S_ISSOCK(status.st_mode) &&
            ::unlink(file.constData()) == 0)
            bound = bindTo();
    }
    // From the moment the file is there; given back, on failure, after it is removed.
    RemovedOnSignal removedOnSignal;
    if (bound) removedOnSignal = RemovedOnSignal(file.toStdString(), RemovedOnSignal::Kind::File);
    // The mode is narrowed to 0600 between bind and listen: until listen succeeds the kernel
    // refuses connections, so nobody connects under the wider mode bind may have given the file.
    if (!bound || ::chmod(file.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 4) != 0) {
        if (bound) ::unlink(file.constData());
        ::close(fd);
        return false;
    }
    // The members change only after every step has succeeded; a failed call leaves the server
    // closed with an empty path.
    fd_ = fd;
    path_ = path;
    removedOnSignal_ = std::move(removedOnSignal);
    notifier_ = new QSocketNotifier(qintptr(fd_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        if (onConnection_) onConnection_();
    });
    return true;
}

void LocalServer::close() {
    if (fd_ < 0) return;
    notifier_->setEnabled(false);
    // Deleted later because close may be called from the connection handler, which runs inside
    // this notifier's signal.
    notifier_->deleteLater();
    notifier_ = nullptr;
    ::close(fd_);
    fd_ = -1;
    ::unlink(QFile::encodeName(path_).constData());
    removedOnSignal_.release();
    path_.clear();
}

int LocalServer::accept() {
    if (fd_ < 0) return -1;
    // The flags are given again because on Linux an accepted descriptor does not inherit them from
    // the listening one.
    return ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

LocalConnection::LocalConnection(int fd, QObject* parent) : QObject(parent), fd_(fd) {
    reader_ = new QSocketNotifier(qintptr(fd_), QSocketNotifier::Read, this);
    connect(reader_, &QSocketNotifier::activated, this, &LocalConnection::readAvailable);
    writer_ = new QSocketNotifier(qintptr(fd_), QSocketNotifier::Write, this);
    // A socket with room is always writable, so this notifier would fire without end; writePending
    // turns it on only while bytes wait.
    writer_->setEnabled(false);
    connect(writer_, &QSocketNotifier::activated, this, &LocalConnection::writePending);
}

void LocalConnection::send(std::string_view bytes) {
    if (fd_ < 0) return;
    // New bytes queue behind those still waiting, which keeps their order.
    unsent_.append(bytes);
    writePending();
}

void LocalConnection::writePending() {
    while (fd_ >= 0 && !unsent_.empty()) {
        // With MSG_NOSIGNAL a connection closed by the peer gives an error here, where SIGPIPE
        // could otherwise end the program.
        const ssize_t written = ::send(fd_, unsent_.data(), unsent_.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            writer_->setEnabled(true);
            return;
        }
        if (written < 0) {
            closed();
            return;
        }
        // The socket may take only part: of 10 bytes with 4 written, 6 stay for the next round.
        unsent_.erase(0, std::size_t(written));
    }
    if (writer_) writer_->setEnabled(false);
}

void LocalConnection::readAvailable() {
    // A handler may end the connection, or this object.
    QPointer<LocalConnection> self(this);
    char buffer[16384];
    while (self && fd_ >= 0) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // Zero is the end of the stream and is handled like a read error.
        if (got <= 0) {
            closed();
            return;
        }
        if (onReceived_) onReceived_(std::string_view(buffer, std::size_t(got)));
    }
}

void LocalConnection::closed() {
    // Moved out first because abort clears the member, and called last because the handler may
    // delete this object.
    std::function<void()> handler = std::move(onClosed_);
    abort();
    if (handler) handler();
}

void LocalConnection::abort() {
    onReceived_ = nullptr;
    onClosed_ = nullptr;
    if (fd_ < 0) return;
    // Possibly from within a notifier's own signal: they go once it has returned.
    for (QSocketNotifier* notifier : {reader_, writer_}) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    reader_ = writer_ = nullptr;
    ::close(fd_);
    fd_ = -1;
    unsent_.clear();
}

}  // namespace tarvesko::viewer
