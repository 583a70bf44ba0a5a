// SPDX-License-Identifier: MIT
// tarvesko-bench-bare-browser: the yardstick of the report window, a bare Qt WebEngine program
// that shows the same report file in a browser view of the report window's size: "first" is
// the view created and the file loaded in a program already started, "later" the file loaded
// again. Run by tarvesko-gui-benchmark.
//   Usage: tarvesko-bench-bare-browser LATER-RUNS
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEngineView>
#include <cstdlib>
#include <memory>

#include "benchmarks/gui/bench_child.h"
#include "desktop/footer_settings.h"
#include "report/report_writer.h"

namespace {

using namespace tarvesko;

// Loads the page in the view; the nanoseconds until it has loaded, or -1.
qint64 timeLoad(QWebEngineView& view, const QUrl& url) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    bool loaded = false;
    const auto done = QObject::connect(&view, &QWebEngineView::loadFinished, &loop, [&](bool ok) {
        loaded = ok;
        loop.quit();
    });
    view.load(url);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(done);
    return loaded ? clock.nsecsElapsed() : -1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarvesko::bench;
    const int laterRuns = argc >= 2 ? std::atoi(argv[1]) : 10;
    // The browser refuses to start as root with its sandbox; the viewer does the same.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("tarvesko.htm")).toStdString();
    CalculationInput input;
    input.brand = "НЦ-0135";
    input.method = "Пневматический";
    SilentWindow window;
    runCalculation(input, window, reportingRunSetup('.', path, footerFromSettings()));
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    // As long as the report viewer is given to start before the first click.
    settle(300);
    QElapsedTimer clock;
    clock.start();
    auto view = std::make_unique<QWebEngineView>();
    view->resize(633, 441);
    view->show();
    const qint64 first = timeLoad(*view, url);
    say("first %lld\n", static_cast<long long>(first < 0 ? -1 : clock.nsecsElapsed()));
    for (int i = 0; i < laterRuns; ++i)
        say("later %lld\n", static_cast<long long>(timeLoad(*view, url)));
    settle(100);
    printTreeMemory();
    return 0;
}
