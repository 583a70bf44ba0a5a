// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

#include "files/removed_on_signal.h"

class QSocketNotifier;

// The main program's end of its local socket, on the system's own Unix-domain sockets: Qt's
// local sockets would bring the whole network library (and Kerberos with it) into the main
// window's start.
namespace tarvesko::viewer {

// A socket listening at a path in the file system. The file goes when the socket is closed, and
// when SIGINT, SIGTERM or SIGHUP end the program (installTemporaryFileCleanup).
class LocalServer final : public QObject {
  public:
    LocalServer() = default;
    ~LocalServer() override { close(); }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // Listens at `path`; a socket file left there by a program that ended without removing it
    // is replaced. False when the socket cannot be made.
    bool listen(const QString& path);
    bool isListening() const { return fd_ >= 0; }
    // Where it listens; empty when it does not.
    const QString& path() const { return path_; }
    void close();
    // Called whenever a connection waits to be accepted.
    void onConnection(std::function<void()> handler) { onConnection_ = std::move(handler); }
    // The next waiting connection's file descriptor (non-blocking), or -1 when none waits.
    int accept();

  private:
    int fd_ = -1;
    QString path_;
    RemovedOnSignal removedOnSignal_;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> onConnection_;
};

// One accepted connection. Whatever is sent is written as the socket takes it, without ever
// blocking; what arrives is handed on as it comes.
class LocalConnection final : public QObject {
  public:
    // Takes over the descriptor.
    explicit LocalConnection(int fd, QObject* parent = nullptr);
    ~LocalConnection() override { abort(); }
    LocalConnection(const LocalConnection&) = delete;
    LocalConnection& operator=(const LocalConnection&) = delete;

    void onReceived(std::function<void(std::string_view bytes)> handler) {
        onReceived_ = std::move(handler);
    }
    // Called once, when the other end has closed the connection or it broke.
    void onClosed(std::function<void()> handler) { onClosed_ = std::move(handler); }
    void send(std::string_view bytes);
    // Closes the connection without another call to either handler.
    void abort();

  private:
    void readAvailable();
    void writePending();
    void closed();

    int fd_ = -1;
    QSocketNotifier* reader_ = nullptr;
    QSocketNotifier* writer_ = nullptr;
    std::string unsent_;
    std::function<void(std::string_view)> onReceived_;
    std::function<void()> onClosed_;
};

}  // namespace tarvesko::viewer
