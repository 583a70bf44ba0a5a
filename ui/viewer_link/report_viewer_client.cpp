// SPDX-License-Identifier: MIT
#include "ui/viewer_link/report_viewer_client.h"

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QWidget>
#include <cerrno>
#include <functional>
#include <utility>
#include <vector>

#include "ui/common/message_box.h"
#include "ui/viewer_link/socket_safety.h"
#include "viewer/stale_sockets.h"

extern char** environ;

namespace tarvesko {

// One started viewer process. Its end is noticed at once through a process file descriptor,
// or, on kernels without them, by looking twice a second; either way it is reaped without ever
// waiting for it, so that a viewer stuck in the kernel does not stop the main window.
class ViewerProcess final : public QObject {
  public:
    ViewerProcess(pid_t pid, QObject* parent) : QObject(parent), pid_(pid) {
        pidfd_ = int(::syscall(SYS_pidfd_open, pid, 0));
        if (pidfd_ >= 0) {
            notifier_ = new QSocketNotifier(qintptr(pidfd_), QSocketNotifier::Read, this);
            connect(notifier_, &QSocketNotifier::activated, this, [this] { check(); });
        } else {
            poll_.setInterval(500);
            connect(&poll_, &QTimer::timeout, this, [this] { check(); });
            poll_.start();
        }
    }
    ~ViewerProcess() override {
        if (running_ && !leftRunning_) {
            kill();
            reap();
        }
        if (pidfd_ >= 0) ::close(pidfd_);
    }

    pid_t pid() const { return pid_; }
    bool running() const { return running_; }
    // Called once, when the process has ended (and been reaped).
    void onEnd(std::function<void()> handler) { onEnd_ = std::move(handler); }
    // Kills the process; the object goes once the process is reaped.
    void killAndForget() {
        if (!running_) {
            deleteLater();
            return;
        }
        onEnd([this] { deleteLater(); });
        kill();
        check();
    }
    // The process outlives this object and this program: it has a window of the user's.
    void leaveRunning() { leftRunning_ = true; }

  private:
    // Through the process file descriptor where there is one: it cannot reach another process
    // that was given the same number after this one had ended.
    void kill() {
        if (pidfd_ >= 0)
            ::syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0);
        else
            ::kill(pid_, SIGKILL);
    }
    bool reap() {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_ || (done < 0 && errno == ECHILD)) running_ = false;
        return !running_;
    }
    void check() {
        if (!running_ || !reap()) return;
        if (notifier_) notifier_->setEnabled(false);
        poll_.stop();
        if (onEnd_) std::exchange(onEnd_, nullptr)();
    }

    pid_t pid_;
    int pidfd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer poll_;
    bool running_ = true;
    bool leftRunning_ = false;
    std::function<void()> onEnd_;
};

namespace {

QString runtimeFolder() { return QFile::decodeName(qgetenv("XDG_RUNTIME_DIR")); }

// Where the program makes a folder of its own when the runtime folder will not do.
QString temporaryBase() {
    // A socket's path has room for 107 bytes; a long temporary folder would not leave it.
    const QString base = QDir::tempPath();
    return QFile::encodeName(base).size() > 60 ? QStringLiteral("/tmp") : base;
}

// A folder for the socket that only this user can reach: the user's runtime folder when it is
// one, otherwise a private one of this program's own (made 0700, removed at the end, and by the
// signals that end the program).
QString socketFolder(std::unique_ptr<QTemporaryDir>& own, RemovedOnSignal& ownOnSignal) {
    const QString runtime = runtimeFolder();
    if (viewer::isPrivateFolder(runtime)) return runtime;
    if (!own) {
        own = std::make_unique<QTemporaryDir>(
            temporaryBase() + QLatin1Char('/') +
            QLatin1String(viewer::kOwnFolderTemplate.data(), viewer::kOwnFolderTemplate.size()));
        if (!own->isValid() || !viewer::isPrivateFolder(own->path())) {
            own.reset();
            return {};
        }
        ownOnSignal = RemovedOnSignal(QFile::encodeName(own->path()).toStdString(),
                                      RemovedOnSignal::Kind::Folder);
    }
    return own->path();
}

QByteArray randomHex(int words) {
    QByteArray bytes;
    for (int i = 0; i < words; ++i) {
        const quint32 word = QRandomGenerator::system()->generate();
        bytes.append(reinterpret_cast<const char*>(&word), sizeof word);
    }
    return bytes.toHex();
}

// Starts the viewer; its process id, or 0 when it could not be started.
pid_t spawnViewer(const QString& program, const QString& socket, const QByteArray& token) {
    const QByteArray file = QFile::encodeName(program);
    const QByteArray path = QFile::encodeName(socket);
    std::vector<char*> arguments = {
        const_cast<char*>(file.constData()),  const_cast<char*>("--socket"),
        const_cast<char*>(path.constData()),  const_cast<char*>("--token"),
        const_cast<char*>(token.constData()), nullptr};
    // Whatever Qt blocks or ignores in this process, the viewer starts with the defaults.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, pipe;
    sigemptyset(&none);
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipe);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int error =
        ::posix_spawn(&pid, file.constData(), nullptr, &attributes, arguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    return error == 0 ? pid : 0;
}

}  // namespace

QString viewerFailureMessage(const std::string& path) {
    return QStringLiteral("Не удалось открыть окно отчета. Отчет записан в файл ") +
           QFile::decodeName(QByteArray::fromStdString(path)) + QStringLiteral(" !!!");
}

ReportViewerClient::ReportViewerClient(QString viewerProgram, QObject* parent)
    : QObject(parent), program_(std::move(viewerProgram)) {
    server_.onConnection([this] { acceptConnections(); });
    startTimer_.setSingleShot(true);
    startTimer_.setInterval(kStartTimeoutMs);
    connect(&startTimer_, &QTimer::timeout, this, &ReportViewerClient::giveUp);
    answerTimer_.setSingleShot(true);
    answerTimer_.setInterval(kAnswerTimeoutMs);
    connect(&answerTimer_, &QTimer::timeout, this, &ReportViewerClient::giveUp);
}

ReportViewerClient::~ReportViewerClient() {
    // A viewer that is still starting has no window yet: it goes. A ready one learns from the
    // closed connection that this program has ended, and ends too unless its window is open.
    if (process_ && state_ == State::Ready) process_->leaveRunning();
    delete connection_;
    delete process_;
}

QString ReportViewerClient::viewerBesideProgram() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString file = QStringLiteral("tarvesko-report-viewer");
    const QString beside = programFolder + QLatin1Char('/') + file;
    if (QFileInfo::exists(beside)) return beside;
    return QDir::cleanPath(programFolder + QStringLiteral("/" TARVESKO_VIEWER_FROM_BIN "/") + file);
}

bool ReportViewerClient::listen() {
    if (server_.isListening()) return true;
    // What killed copies left, in either of the folders: a signal that can be caught leaves
    // nothing, but SIGKILL, a crash or a power cut do. Once, before this copy's own socket.
    viewer::sweepStaleSockets(QFile::encodeName(runtimeFolder()).toStdString(),
                              QFile::encodeName(temporaryBase()).toStdString());
    const QString folder = socketFolder(ownFolder_, ownFolderOnSignal_);
    if (folder.isEmpty()) return false;
    return server_.listen(
        folder + QLatin1Char('/') +
        QString::fromStdString(viewer::socketName(long(QCoreApplication::applicationPid()),
                                                  randomHex(2).toStdString())));
}

bool ReportViewerClient::start() {
    if (state_ != State::None) return true;
    if (!listen()) return false;
    token_ = randomHex(4);
    const pid_t pid = spawnViewer(program_, server_.path(), token_);
    if (pid <= 0) return false;
    process_ = new ViewerProcess(pid, this);
    process_->onEnd([this] { giveUp(); });
    state_ = State::Starting;
    reader_ = viewer::FrameReader(viewer::kViewerFrameLimit);
    startTimer_.start();
    return true;
}

qint64 ReportViewerClient::viewerPid() const { return process_ ? process_->pid() : 0; }

void ReportViewerClient::acceptConnections() {
    for (int fd = server_.accept(); fd >= 0; fd = server_.accept()) {
        // Only the viewer this program started, once: anything else that reaches the socket is
        // turned away unheard.
        const bool ours = state_ == State::Starting && !connection_ && process_ &&
                          viewer::peerIs(fd, process_->pid());
        if (!ours) {
            ::close(fd);
            continue;
        }
        connection_ = new viewer::LocalConnection(fd, this);
        connection_->onReceived([this](std::string_view bytes) { readFromViewer(bytes); });
        connection_->onClosed([this] { giveUp(); });
    }
}

void ReportViewerClient::readFromViewer(std::string_view bytes) {
    if (!reader_.append(bytes)) {
        giveUp();
        return;
    }
    while (connection_) {
        const std::optional<std::string> frame = reader_.next();
        if (!frame) break;
        const std::optional<viewer::Message> message = viewer::decode(*frame);
        if (!message) {
            giveUp();
            return;
        }
        handle(*message);
    }
}

void ReportViewerClient::handle(const viewer::Message& message) {
    if (const auto* hello = std::get_if<viewer::Hello>(&message)) {
        if (state_ != State::Starting || hello->version != viewer::kProtocolVersion ||
            QByteArray::fromStdString(hello->token) != token_) {
            giveUp();
            return;
        }
        state_ = State::Ready;
        startTimer_.stop();
        emit viewerReady(viewerPid());
        sendPending();
        return;
    }
    const auto* shown = std::get_if<viewer::Shown>(&message);
    if (!shown || state_ != State::Ready || !pending_ || !pending_->sent ||
        shown->id > pending_->id) {
        giveUp();
        return;
    }
    if (shown->id < pending_->id) {
        // An earlier request: the viewer is alive and gets to the latest one next.
        answerTimer_.start();
        return;
    }
    pending_.reset();
    answerTimer_.stop();
    emit reportShown();
}

void ReportViewerClient::sendPending() {
    if (!pending_ || pending_->sent || state_ != State::Ready) return;
    connection_->send(pending_->frame);
    pending_->sent = true;
    pending_->frame.clear();
    pending_->frame.shrink_to_fit();
    // The clock runs for the oldest request still unanswered.
    if (!answerTimer_.isActive()) answerTimer_.start();
}

void ReportViewerClient::showReportFile(const ReportRequest& request, QWidget* asking) {
    ++lastId_;
    this->request(lastId_, request.path, viewer::encodeShow(lastId_, request), asking);
}

void ReportViewerClient::showPlantReport(const PlantReportRequest& request, QWidget* asking) {
    ++lastId_;
    this->request(lastId_, request.path, viewer::encode(viewer::ShowPlant{lastId_, request}),
                  asking);
}

void ReportViewerClient::request(quint32 id, const std::string& path, std::string frame,
                                 QWidget* asking) {
    if (frame.size() - 4 > viewer::kMainFrameLimit) {
        tellUserOf(path, asking);
        return;
    }
    pending_ = Pending{id, path, asking, std::move(frame), false};
    if (state_ == State::None && !start()) {
        giveUp();
        return;
    }
    if (state_ != State::Ready) return;
    sendPending();
}

void ReportViewerClient::giveUp() {
    const bool hadViewer = state_ != State::None || process_ || connection_;
    state_ = State::None;
    startTimer_.stop();
    answerTimer_.stop();
    if (connection_) {
        connection_->abort();
        std::exchange(connection_, nullptr)->deleteLater();
    }
    if (process_) std::exchange(process_, nullptr)->killAndForget();
    const std::optional<Pending> pending = std::exchange(pending_, std::nullopt);
    if (hadViewer) emit viewerLost();
    if (pending) tellUserOf(pending->path, pending->asking);
}

void ReportViewerClient::tellUserOf(const std::string& path, QWidget* asking) {
    showRunMessage(asking, viewerFailureMessage(path));
}

}  // namespace tarvesko
