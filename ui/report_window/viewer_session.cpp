// SPDX-License-Identifier: MIT
#include "ui/report_window/viewer_session.h"

#include <unistd.h>

#include <QWebEngineView>
#include <string>

#include "ui/report_window/form2.h"
#include "ui/report_window/report_window_host.h"
#include "ui/viewer_link/socket_safety.h"

namespace tarvesko {

// The signals are connected before `connectTo` can open the link, so neither early data nor an
// early disconnection is missed. The host is held by reference and has to outlive the session.
ReportViewerSession::ReportViewerSession(ReportWindowHost& host, qint64 mainPid, QObject* parent)
    : QObject(parent), host_(host), mainPid_(mainPid) {
    connect(&socket_, &QLocalSocket::readyRead, this, &ReportViewerSession::readFromMain);
    connect(&socket_, &QLocalSocket::disconnected, this, &ReportViewerSession::mainGone);
}

bool ReportViewerSession::connectTo(const QString& socketPath, const QByteArray& token) {
    socket_.connectToServer(socketPath);
    // A local socket connects at once or not at all.
    if (!socket_.waitForConnected(5000) || !viewer::peerIs(socket_.socketDescriptor(), mainPid_)) {
        socket_.abort();
        return false;
    }
    // The token is sent only after the peer has been checked against `mainPid_`.
    const std::string hello =
        viewer::encode(viewer::Hello{viewer::kProtocolVersion, token.toStdString()});
    socket_.write(hello.data(), qint64(hello.size()));
    socket_.flush();
    return true;
}

void ReportViewerSession::readFromMain() {
    const QByteArray bytes = socket_.readAll();
    // One read may bring part of a frame or several; `reader_` holds the bytes and the loop takes
    // out whatever frames are complete.
    bool broken = !reader_.append(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    while (!broken && !mainGone_) {
        const std::optional<std::string> frame = reader_.next();
        if (!frame) break;
        std::optional<viewer::Message> message = viewer::decode(*frame);
        std::uint32_t id = 0;
        if (auto* show = message ? std::get_if<viewer::Show>(&*message) : nullptr) {
            id = show->id;
            host_.showReportFile(show->path, std::move(show->contents));
        } else if (auto* plant = message ? std::get_if<viewer::ShowPlant>(&*message) : nullptr) {
            id = plant->id;
            host_.showPlantReport(plant->request, nullptr);
        } else {
            broken = true;
            break;
        }
        // Showing a report may have made a new window, so this runs after every one, before the
        // answer.
        watchWindow();
        const std::string answer = viewer::encode(viewer::Shown{id});
        socket_.write(answer.data(), qint64(answer.size()));
        socket_.flush();
    }
    // What the main program says is not understood: the link is of no more use.
    if (broken) {
        socket_.abort();
        mainGone();
    }
}

void ReportViewerSession::watchWindow() {
    Form2* window = host_.window();
    // The host reuses an open window; connecting to it again would double each trace line.
    // `watched_` clears itself on deletion, so a new window at the same address is still noticed.
    if (!window || window == watched_) return;
    watched_ = window;
    // Queued: the window is gone from the host once it has been deleted.
    connect(window, &QObject::destroyed, this, &ReportViewerSession::finishWhenIdle,
            Qt::QueuedConnection);
    // Checked only when a window is first seen, so `traceLoadsTo` has to be called before the
    // first report is shown.
    if (traceFd_ < 0) return;
    if (auto* view = window->findChild<QWebEngineView*>(QStringLiteral("WebBrowser1")))
        connect(view, &QWebEngineView::loadFinished, this, [this](bool ok) {
            // Both lines are 9 bytes long, the length given to `write`.
            const char* line = ok ? "loaded 1\n" : "loaded 0\n";
            [[maybe_unused]] const ssize_t written = ::write(traceFd_, line, 9);
        });
}

void ReportViewerSession::mainGone() {
    // Reached from the socket's `disconnected` and from `readFromMain`, possibly for the same
    // ending; only the first call counts.
    if (mainGone_) return;
    mainGone_ = true;
    finishWhenIdle();
}

void ReportViewerSession::finishWhenIdle() {
    if (!mainGone_) return;
    Form2* window = host_.window();
    // A hidden window counts as closed, as it may still await deletion. If the host has replaced
    // the destroyed window by now, the queued call finds the new one visible and the session goes
    // on.
    if (!window || !window->isVisible()) emit finished();
}

}  // namespace tarvesko
