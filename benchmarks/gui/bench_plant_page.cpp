// SPDX-License-Identifier: MIT
// tarvesko-bench-plant-page: the plant's page («Отчет по предприятию.htm» of a plant's folder)
// shown in the report window, as the report viewer keeps it, against a bare Qt WebEngine view of
// the window's size opening the same file by its file: address. Each round shows the page in
// a fresh report window and in a fresh bare view, the order turning from round to round, and
// times each from the request to the page loaded ("first"), then the same file loaded again in
// each ("again"); the medians and their ratios are printed with the file's size. With PDF, the
// first round's window then saves the page as that PDF file as «Сохранить как PDF...» does,
// timed from the request to the file written.
//   Usage: QT_QPA_PLATFORM=offscreen tarvesko-bench-plant-page PAGE [ROUNDS=3] [PDF]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "benchmarks/bench_support.h"
#include "ui/report_window/form2.h"
#include "ui/report_window/report_view.h"
#include "ui/report_window/report_window_host.h"
#include "ui/report_window/viewer_setup.h"

namespace {

using namespace tarvesko;

constexpr int kTimeoutMs = 600000;

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs `start`, which begins a load in `view`; the milliseconds until the view has loaded, or
// -1 when it failed or did not end in time.
double timeLoad(QWebEngineView& view, const std::function<void()>& start) {
    QEventLoop loop;
    bool loaded = false;
    const auto done = QObject::connect(&view, &QWebEngineView::loadFinished, &loop, [&](bool ok) {
        loaded = ok;
        loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    start();
    // A renderer that ends (out of memory) never finishes the load.
    const auto ended = QObject::connect(view.page(), &QWebEnginePage::renderProcessTerminated,
                                        &loop, &QEventLoop::quit);
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(done);
    QObject::disconnect(ended);
    return loaded ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

// The milliseconds of the first load in a fresh report window, and of a second load of the same
// file in it (the window's own reload); -1 for a load that failed.
std::pair<double, double> inReportWindow(const std::string& path, const QString& pdf) {
    ReportWindowHost host;
    PlantReportRequest request;
    request.path = path;
    request.plantName = "Завод для замера";
    // The window is made by the first request; it is timed from there, as the viewer does.
    Form2* window = nullptr;
    QWebEngineView* view = nullptr;
    QElapsedTimer clock;
    clock.start();
    host.showPlantReport(request, nullptr);
    window = host.window();
    view = window ? window->findChild<QWebEngineView*>(QStringLiteral("WebBrowser1")) : nullptr;
    if (!view) return {-1, -1};
    // The first request has begun the load already: wait for its end.
    QEventLoop loop;
    bool loaded = false;
    QObject::connect(view, &QWebEngineView::loadFinished, &loop, [&](bool ok) {
        loaded = ok;
        loop.quit();
    });
    QObject::connect(view->page(), &QWebEnginePage::renderProcessTerminated, &loop,
                     &QEventLoop::quit);
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    const double first = loaded ? double(clock.nsecsElapsed()) / 1e6 : -1;
    auto* report = static_cast<ReportView*>(view);
    if (loaded && !pdf.isEmpty()) {
        QEventLoop saving;
        bool saved = false;
        QObject::connect(report, &ReportView::exportFinished, &saving,
                         [&](const QString&, bool ok) {
                             saved = ok;
                             saving.quit();
                         });
        QElapsedTimer pdfClock;
        pdfClock.start();
        report->saveAsPdf(pdf);
        QTimer::singleShot(kTimeoutMs, &saving, &QEventLoop::quit);
        saving.exec();
        std::printf("PDF %s: %s in %.0f ms, %lld bytes\n", qPrintable(pdf),
                    saved ? "written" : "not written", double(pdfClock.nsecsElapsed()) / 1e6,
                    static_cast<long long>(QFileInfo(pdf).size()));
        std::fflush(stdout);
    }
    // A page the renderer could not show is not tried again.
    const double again = loaded ? timeLoad(*view, [&] { report->showReport(path); }) : -1;
    window->close();
    QCoreApplication::processEvents();
    return {first, again};
}

// The same for a bare view of the window's size opening the file: address.
std::pair<double, double> inBareView(const QUrl& url) {
    QWebEngineView view;
    view.resize(633, 441);
    view.show();
    const double first = timeLoad(view, [&] { view.load(url); });
    return {first, first < 0 ? -1 : timeLoad(view, [&] { view.load(url); })};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarvesko-bench-plant-page PAGE [ROUNDS=3] [PDF]\n");
        return 2;
    }
    const std::string path = argv[1];
    const int rounds = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 3;
    const QString pdf =
        argc >= 4 ? QFileInfo(QFile::decodeName(argv[3])).absoluteFilePath() : QString();
    prepareBeforeApplication();
    QApplication application(argc, argv);
    const QUrl url = QUrl::fromLocalFile(QFileInfo(QFile::decodeName(argv[1])).absoluteFilePath());
    std::vector<double> window, bare, windowAgain, bareAgain;
    // A view made and dropped first: the browser's own start-up counts for neither.
    inBareView(QUrl(QStringLiteral("about:blank")));
    for (int round = 0; round < rounds; ++round) {
        std::pair<double, double> w, b;
        if (round % 2 == 0) {
            w = inReportWindow(path, round == 0 ? pdf : QString());
            b = inBareView(url);
        } else {
            b = inBareView(url);
            w = inReportWindow(path, QString());
        }
        window.push_back(w.first);
        windowAgain.push_back(w.second);
        bare.push_back(b.first);
        bareAgain.push_back(b.second);
        std::printf(
            "round %d: report window %.0f ms (again %.0f), bare view %.0f ms (again %.0f)\n",
            round + 1, w.first, w.second, b.first, b.second);
        std::fflush(stdout);
    }
    const double w = median(window), b = median(bare);
    const double wa = median(windowAgain), ba = median(bareAgain);
    std::printf(
        "%s\npage %s, %lld bytes\nfirst: report window %.0f ms, bare view %.0f ms, ratio "
        "%.2f\nagain: report window %.0f ms, bare view %.0f ms, ratio %.2f\n",
        tarvesko::bench::machine().c_str(), argv[1],
        static_cast<long long>(QFileInfo(QFile::decodeName(argv[1])).size()), w, b,
        b > 0 ? w / b : 0.0, wa, ba, ba > 0 ? wa / ba : 0.0);
    return 0;
}
