// SPDX-License-Identifier: MIT
// tarvesko-bench-plant-page: the plant's page («Отчет по предприятию.htm» of a plant's folder)
// shown in the report window, as the report viewer keeps it, against a bare Qt WebEngine view of
// the window's size opening the same file by its file: address. Each round shows the page in
// a fresh report window and in a fresh bare view, the order turning from round to round, and
// times each from the request to the page loaded; the medians and their ratio are printed with
// the file's size.
//   Usage: QT_QPA_PLATFORM=offscreen tarvesko-bench-plant-page PAGE [ROUNDS=3]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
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
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(done);
    return loaded ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

double inReportWindow(const std::string& path) {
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
    if (!view) return -1;
    // The first request has begun the load already: wait for its end.
    QEventLoop loop;
    bool loaded = false;
    QObject::connect(view, &QWebEngineView::loadFinished, &loop, [&](bool ok) {
        loaded = ok;
        loop.quit();
    });
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    const double ms = loaded ? double(clock.nsecsElapsed()) / 1e6 : -1;
    window->close();
    QCoreApplication::processEvents();
    return ms;
}

double inBareView(const QUrl& url) {
    QWebEngineView view;
    view.resize(633, 441);
    view.show();
    return timeLoad(view, [&] { view.load(url); });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarvesko-bench-plant-page PAGE [ROUNDS=3]\n");
        return 2;
    }
    const std::string path = argv[1];
    const int rounds = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 3;
    prepareBeforeApplication();
    QApplication application(argc, argv);
    const QUrl url = QUrl::fromLocalFile(QFileInfo(QFile::decodeName(argv[1])).absoluteFilePath());
    std::vector<double> window, bare;
    // A view made and dropped first: the browser's own start-up counts for neither.
    inBareView(QUrl(QStringLiteral("about:blank")));
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            window.push_back(inReportWindow(path));
            bare.push_back(inBareView(url));
        } else {
            bare.push_back(inBareView(url));
            window.push_back(inReportWindow(path));
        }
        std::printf("round %d: report window %.0f ms, bare view %.0f ms\n", round + 1,
                    window.back(), bare.back());
        std::fflush(stdout);
    }
    const double w = median(window), b = median(bare);
    std::printf("%s\npage %s, %lld bytes\nreport window %.0f ms, bare view %.0f ms, ratio %.2f\n",
                tarvesko::bench::machine().c_str(), argv[1],
                static_cast<long long>(QFileInfo(QFile::decodeName(argv[1])).size()), w, b,
                b > 0 ? w / b : 0.0);
    return 0;
}
