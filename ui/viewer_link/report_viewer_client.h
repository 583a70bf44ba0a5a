// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "files/removed_on_signal.h"
#include "ui/common/report_windows.h"
#include "ui/viewer_link/local_socket.h"
#include "viewer/viewer_protocol.h"

class QTemporaryDir;

namespace tarvesko {

class ViewerProcess;

// The report window as the main program keeps it: in a process of its own, the report viewer,
// so that the main program carries no browser. The viewer is started in the background once the
// main window has been painted (createMainWindow), and talks with this program over a local
// socket of its own.
// Whatever becomes of the viewer costs the main window nothing: a viewer that cannot start,
// ends, or leaves a request unanswered for two seconds is given up (and killed), the user is told
// where the report was written, and the next good run starts a fresh one.
class ReportViewerClient final : public QObject, public ReportWindows {
    Q_OBJECT
  public:
    // `viewerProgram`: the tarvesko-report-viewer to start.
    explicit ReportViewerClient(QString viewerProgram, QObject* parent = nullptr);
    // A viewer showing a window goes on showing it; one without a window ends with this program.
    ~ReportViewerClient() override;

    // tarvesko-report-viewer beside the running program (a build tree), else where the package
    // installs it, libexec/tarvesko/ relative to the program's folder; never from PATH.
    static QString viewerBesideProgram();

    // Starts a viewer now unless one is running or starting; false when none could be started.
    bool start();

    void showReportFile(const ReportRequest& request, QWidget* asking) override;
    void showPlantReport(const PlantReportRequest& request, QWidget* asking) override;

    // The viewer's process, 0 while there is none.
    qint64 viewerPid() const;
    // The viewer has said hello and takes requests.
    bool isReady() const { return state_ == State::Ready; }
    // The socket the viewer is told to connect to; empty until one was started.
    QString socketPath() const { return server_.path(); }

    // How long a request may go unanswered, and a viewer take to say hello after its start.
    static constexpr int kAnswerTimeoutMs = 2000;
    static constexpr int kStartTimeoutMs = 10000;

  signals:
    // The viewer has started and said hello.
    void viewerReady(qint64 pid);
    // The viewer has answered the latest request: its window shows that report.
    void reportShown();
    // The viewer has ended or was given up.
    void viewerLost();

  private:
    enum class State { None, Starting, Ready };
    struct Pending {
        quint32 id = 0;
        std::string path;
        QPointer<QWidget> asking;
        std::string frame;
        bool sent = false;
    };

    bool listen();
    void acceptConnections();
    void readFromViewer(std::string_view bytes);
    void handle(const viewer::Message& message);
    // Sends `frame`, the request of `id` for the report at `path`, once a viewer takes it.
    void request(quint32 id, const std::string& path, std::string frame, QWidget* asking);
    void sendPending();
    void giveUp();
    void tellUserOf(const std::string& path, QWidget* asking);

    QString program_;
    // Kept until the folder below has gone with its object.
    RemovedOnSignal ownFolderOnSignal_;
    std::unique_ptr<QTemporaryDir> ownFolder_;
    viewer::LocalServer server_;
    State state_ = State::None;
    ViewerProcess* process_ = nullptr;
    viewer::LocalConnection* connection_ = nullptr;
    viewer::FrameReader reader_{viewer::kViewerFrameLimit};
    QByteArray token_;
    QTimer startTimer_;
    QTimer answerTimer_;
    std::optional<Pending> pending_;
    quint32 lastId_ = 0;
};

// What the user is told when the report window cannot be opened; the report itself is on disk.
QString viewerFailureMessage(const std::string& path);

}  // namespace tarvesko
