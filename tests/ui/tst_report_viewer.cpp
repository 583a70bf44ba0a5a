// SPDX-License-Identifier: MIT
// The main window with the real report viewer, as the program runs them: the viewer started in
// the background after the first paint, the report shown there, and every fault of the viewer
// (killed, hung, missing) costing the main window nothing but a message naming the report file.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPushButton>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <memory>

#include "ui/main_window/form1.h"
#include "ui/main_window/main_window_start.h"
#include "ui/viewer_link/report_viewer_client.h"
#include "ui/viewer_link/socket_safety.h"
#include "ui_test_fixture.h"

using namespace tarvesko;
using namespace tarvesko::testsupport;

namespace {

constexpr int kTimeout = 30000;

// Whether the process, a child of this one, has ended within `milliseconds`; reaps it.
bool endsWithin(qint64 pid, int milliseconds) {
    return QTest::qWaitFor(
        [pid] {
            int status = 0;
            const pid_t done = ::waitpid(pid_t(pid), &status, WNOHANG);
            return done == pid || (done < 0 && errno == ECHILD);
        },
        milliseconds);
}

// Ends a viewer left behind by a test, and its browser with it: a child of this process that
// has not been reaped yet (the number of one that has may already be another process's).
void endProcess(qint64 pid) {
    int status = 0;
    if (pid <= 0 || ::waitpid(pid_t(pid), &status, WNOHANG) != 0) return;
    ::kill(pid_t(pid), SIGTERM);
    if (!endsWithin(pid, 5000)) {
        ::kill(pid_t(pid), SIGKILL);
        endsWithin(pid, 5000);
    }
}

QString executableOf(qint64 pid) {
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath();
}

bool mapsLibrary(const char* name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

}  // namespace

class ReportViewerTest : public QObject {
    Q_OBJECT

  private:
    // The temporary folder of the program under test, which sweeps it at the viewer's start.
    std::unique_ptr<QTemporaryDir> temporary_;
    QByteArray oldTemporary_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QTemporaryDir> runtime_;
    std::unique_ptr<ModalWatchdog> watchdog_;
    std::unique_ptr<Form1> form_;
    ReportViewerClient* client_ = nullptr;
    // The viewers' "loaded" lines, through a pipe whose writing end they inherit.
    int trace_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> traceNotifier_;
    QByteArray traced_;
    QList<qint64> started_;

    QString reportPath() const { return folder_->filePath(QStringLiteral("tarvesko.htm")); }
    QPushButton* command1() const { return findControl<QPushButton>(*form_, "Command1"); }
    QLineEdit* textBox(const QString& name) const { return findControl<QLineEdit>(*form_, name); }

    // The main window as the program opens it, with its viewer client on `viewer`.
    void openMainWindow(const QString& viewer = QStringLiteral(TARVESKO_REPORT_VIEWER)) {
        MainWindow window = createMainWindow(temporaryRunSetup(*folder_), viewer);
        client_ = window.viewer;
        connect(client_, &ReportViewerClient::viewerReady, this,
                [this](qint64 pid) { started_.append(pid); });
        form_ = std::move(window.form);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    bool waitForReady() const {
        return QTest::qWaitFor([this] { return client_->isReady(); }, kTimeout);
    }
    // A click with the example's choices; true once the viewer has answered that it shows the
    // report and has loaded it.
    bool runAndWaitForReport() {
        auto* brands = findControl<QComboBox>(*form_, "Combo1");
        auto* methods = findControl<QComboBox>(*form_, "Combo2");
        brands->setCurrentIndex(brands->findText(QStringLiteral("НЦ-0135")));
        methods->setCurrentIndex(methods->findText(QStringLiteral("Пневматический")));
        QSignalSpy shown(client_, &ReportViewerClient::reportShown);
        const int loads = traced_.count("loaded 1\n");
        QTest::mouseClick(command1(), Qt::LeftButton);
        return (!shown.isEmpty() || shown.wait(kTimeout)) &&
               QTest::qWaitFor([&] { return traced_.count("loaded 1\n") > loads; }, kTimeout);
    }
    // Clicks and returns the milliseconds until the run's message has been answered.
    qint64 clickUntilMessage() {
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(command1(), Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return !watchdog_->texts().isEmpty(); }, kTimeout)) return -1;
        return clock.elapsed();
    }
    QStringList failureMessage() const {
        return {viewerFailureMessage(QFile::encodeName(reportPath()).toStdString())};
    }
    void closeMainWindow() {
        form_.reset();
        client_ = nullptr;
    }

  private slots:
    void init() {
        temporary_ = std::make_unique<QTemporaryDir>();
        QVERIFY(temporary_->isValid());
        oldTemporary_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporary_->path()));
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        runtime_ = std::make_unique<QTemporaryDir>();
        QVERIFY(runtime_->isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_->path()));
        QCOMPARE(::pipe2(trace_, O_CLOEXEC), 0);
        QCOMPARE(::fcntl(trace_[1], F_SETFD, 0), 0);
        qputenv("TARVESKO_VIEWER_TRACE_FD", QByteArray::number(trace_[1]));
        traceNotifier_ = std::make_unique<QSocketNotifier>(trace_[0], QSocketNotifier::Read);
        connect(traceNotifier_.get(), &QSocketNotifier::activated, this, [this] {
            char buffer[256];
            const ssize_t got = ::read(trace_[0], buffer, sizeof buffer);
            if (got > 0) traced_.append(buffer, got);
        });
        traced_.clear();
        started_.clear();
        watchdog_ = std::make_unique<ModalWatchdog>();
    }
    void cleanup() {
        closeMainWindow();
        for (qint64 pid : started_) endProcess(pid);
        QCOMPARE(watchdog_->unexpected(), QStringList());
        watchdog_.reset();
        traceNotifier_.reset();
        ::close(trace_[0]);
        ::close(trace_[1]);
        qunsetenv("TARVESKO_VIEWER_TRACE_FD");
        runtime_.reset();
        folder_.reset();
        if (oldTemporary_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTemporary_);
        temporary_.reset();
    }

    void viewerStartsAfterTheFirstPaintAndShowsEachReport() {
        openMainWindow();
        // Started in the background, before any click: the first report does not wait for it.
        QVERIFY(waitForReady());
        const qint64 viewer = client_->viewerPid();
        QCOMPARE(executableOf(viewer),
                 QFileInfo(QStringLiteral(TARVESKO_REPORT_VIEWER)).canonicalFilePath());
        QCOMPARE(QFileInfo(client_->socketPath()).path(), runtime_->path());
        // The browser is the viewer's; the main window's process never loads it.
        QVERIFY(!mapsLibrary("libQt6WebEngine"));
        QVERIFY(runAndWaitForReport());
        QCOMPARE(textBox("Text5")->text(), QStringLiteral("2.61"));
        textBox("Text1")->setText(QStringLiteral("940"));
        QVERIFY(runAndWaitForReport());
        QCOMPARE(client_->viewerPid(), viewer);
        QCOMPARE(watchdog_->texts(), QStringList());
        QVERIFY(!mapsLibrary("libQt6WebEngine"));
    }

    void killedViewerIsReplacedByTheNextGoodRun() {
        openMainWindow();
        QVERIFY(runAndWaitForReport());
        const qint64 killed = client_->viewerPid();
        QSignalSpy lost(client_, &ReportViewerClient::viewerLost);
        QCOMPARE(::kill(pid_t(killed), SIGKILL), 0);
        QVERIFY(lost.wait(kTimeout));
        // Nobody asked for anything meanwhile: nothing to tell.
        QCOMPARE(watchdog_->texts(), QStringList());
        QVERIFY(runAndWaitForReport());
        QVERIFY(client_->viewerPid() != killed);
        QCOMPARE(watchdog_->texts(), QStringList());
    }

    void hungViewerGivesTheMessageAfterTwoSeconds() {
        openMainWindow();
        QVERIFY(runAndWaitForReport());
        const qint64 hung = client_->viewerPid();
        QCOMPARE(::kill(pid_t(hung), SIGSTOP), 0);
        QVERIFY(QFile::remove(reportPath()));
        const qint64 waited = clickUntilMessage();
        QCOMPARE(watchdog_->texts(), failureMessage());
        QVERIFY2(waited >= ReportViewerClient::kAnswerTimeoutMs - 100 && waited < 6000,
                 qPrintable(QString::number(waited)));
        // The run wrote the report before the window was asked; the hung viewer is gone.
        QFile report(reportPath());
        QVERIFY(report.open(QIODevice::ReadOnly));
        QVERIFY(report.readAll().startsWith("<HTML>"));
        QVERIFY(QTest::qWaitFor([hung] { return ::kill(pid_t(hung), 0) != 0; }, kTimeout));
        QCOMPARE(client_->viewerPid(), 0);
        watchdog_->clear();
        QVERIFY(runAndWaitForReport());
        QVERIFY(client_->viewerPid() != hung);
        QCOMPARE(watchdog_->texts(), QStringList());
    }

    void viewerEndingWhileAskedGivesTheMessageAtOnce() {
        openMainWindow();
        QVERIFY(waitForReady());
        const qint64 viewer = client_->viewerPid();
        // Stopped, so that it cannot answer before it is killed.
        QCOMPARE(::kill(pid_t(viewer), SIGSTOP), 0);
        auto* brands = findControl<QComboBox>(*form_, "Combo1");
        auto* methods = findControl<QComboBox>(*form_, "Combo2");
        brands->setCurrentIndex(brands->findText(QStringLiteral("НЦ-0135")));
        methods->setCurrentIndex(methods->findText(QStringLiteral("Пневматический")));
        QTimer::singleShot(0, this, [viewer] { ::kill(pid_t(viewer), SIGKILL); });
        const qint64 waited = clickUntilMessage();
        QCOMPARE(watchdog_->texts(), failureMessage());
        // Its end was noticed, not waited out.
        QVERIFY2(waited < ReportViewerClient::kAnswerTimeoutMs - 500,
                 qPrintable(QString::number(waited)));
        watchdog_->clear();
        QVERIFY(runAndWaitForReport());
        QCOMPARE(watchdog_->texts(), QStringList());
    }

    void viewerThatCannotStartGivesTheMessage() {
        openMainWindow(folder_->filePath(QStringLiteral("no-such-viewer")));
        QTest::qWait(100);
        QVERIFY(!client_->isReady());
        auto* brands = findControl<QComboBox>(*form_, "Combo1");
        auto* methods = findControl<QComboBox>(*form_, "Combo2");
        brands->setCurrentIndex(brands->findText(QStringLiteral("НЦ-0135")));
        methods->setCurrentIndex(methods->findText(QStringLiteral("Пневматический")));
        QVERIFY(clickUntilMessage() >= 0);
        QCOMPARE(watchdog_->texts(), failureMessage());
        QCOMPARE(textBox("Text5")->text(), QStringLiteral("2.61"));
        QFile report(reportPath());
        QVERIFY(report.open(QIODevice::ReadOnly));
        QVERIFY(report.readAll().startsWith("<HTML>"));
    }

    void viewerWithoutWindowEndsWithTheMainProgram() {
        openMainWindow();
        QVERIFY(waitForReady());
        const qint64 viewer = client_->viewerPid();
        closeMainWindow();
        QVERIFY(endsWithin(viewer, kTimeout));
    }

    void viewerWithItsWindowOpenOutlivesTheMainProgram() {
        openMainWindow();
        QVERIFY(runAndWaitForReport());
        const qint64 viewer = client_->viewerPid();
        closeMainWindow();
        // The report window stays open until the user closes it.
        QVERIFY(!endsWithin(viewer, 1000));
    }

    void nothingButItsOwnViewerIsHeard() {
        openMainWindow();
        QVERIFY(waitForReady());
        const qint64 viewer = client_->viewerPid();
        // Another process of the same user reaching the socket, with a hello of the right form.
        QLocalSocket stranger;
        QSignalSpy turnedAway(&stranger, &QLocalSocket::disconnected);
        stranger.connectToServer(client_->socketPath());
        QVERIFY(stranger.waitForConnected(kTimeout));
        const std::string hello = viewer::encode(viewer::Hello{});
        stranger.write(hello.data(), qint64(hello.size()));
        QVERIFY(turnedAway.wait(kTimeout));
        QVERIFY(runAndWaitForReport());
        QCOMPARE(client_->viewerPid(), viewer);
        QCOMPARE(watchdog_->texts(), QStringList());
    }

    void socketFolderIsPrivate_data() {
        QTest::addColumn<QByteArray>("runtimeMode");
        QTest::addColumn<bool>("used");
        QTest::newRow("the user's runtime folder") << QByteArray("0700") << true;
        QTest::newRow("a runtime folder others may write to") << QByteArray("1777") << false;
        QTest::newRow("a runtime folder others may enter") << QByteArray("0755") << false;
        QTest::newRow("no runtime folder") << QByteArray() << false;
    }
    void socketFolderIsPrivate() {
        QFETCH(QByteArray, runtimeMode);
        QFETCH(bool, used);
        if (runtimeMode.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            QCOMPARE(::chmod(QFile::encodeName(runtime_->path()).constData(),
                             mode_t(runtimeMode.toUInt(nullptr, 8))),
                     0);
        openMainWindow();
        QVERIFY(waitForReady());
        const QString folder = QFileInfo(client_->socketPath()).path();
        QCOMPARE(folder == runtime_->path(), used);
        QVERIFY(viewer::isPrivateFolder(folder));
        QVERIFY(runAndWaitForReport());
        if (!used) {
            // Its own folder goes with the program.
            closeMainWindow();
            QVERIFY(!QFileInfo::exists(folder));
        }
    }

    void eachCopyOfTheProgramHasItsOwnViewer() {
        openMainWindow();
        QVERIFY(waitForReady());
        ReportViewerClient other(QStringLiteral(TARVESKO_REPORT_VIEWER));
        QSignalSpy ready(&other, &ReportViewerClient::viewerReady);
        QVERIFY(other.start());
        QVERIFY(ready.wait(kTimeout));
        started_.append(other.viewerPid());
        QVERIFY(other.socketPath() != client_->socketPath());
        QVERIFY(other.viewerPid() != client_->viewerPid());
    }
};

TARVESKO_UI_TEST_MAIN(ReportViewerTest)
#include "tst_report_viewer.moc"
