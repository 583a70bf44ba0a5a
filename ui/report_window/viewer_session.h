// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>

#include "viewer/viewer_protocol.h"

namespace tarvesko {

class Form2;
class ReportWindowHost;

// The report viewer's end of the link with the main program that started it: shows each report
// it is asked to in the host's one window and answers once the window shows it. The viewer has
// done its work when both are gone, the main program and the window: a viewer whose main
// program has ended lives as long as its window, one without a window ends with the program.
class ReportViewerSession final : public QObject {
    Q_OBJECT
  public:
    // `mainPid`: the main program, the only process this session talks to.
    ReportViewerSession(ReportWindowHost& host, qint64 mainPid, QObject* parent = nullptr);

    // Connects to the main program's socket and says hello with `token`; false when the socket
    // cannot be reached or is not the main program's.
    bool connectTo(const QString& socketPath, const QByteArray& token);

    // Writes "loaded 1" (or "loaded 0" for a failed load) and a line feed to the file descriptor
    // each time the window has finished loading a report: how benchmarks and tests of the whole
    // program see the report arrive. Nothing of it goes to the main program.
    void traceLoadsTo(int fileDescriptor) { traceFd_ = fileDescriptor; }

  signals:
    // Nothing is left to show: the viewer may end.
    void finished();

  private:
    void readFromMain();
    void mainGone();
    void finishWhenIdle();
    void watchWindow();

    ReportWindowHost& host_;
    qint64 mainPid_;
    QLocalSocket socket_;
    viewer::FrameReader reader_{viewer::kMainFrameLimit};
    bool mainGone_ = false;
    QPointer<Form2> watched_;
    int traceFd_ = -1;
};

}  // namespace tarvesko
