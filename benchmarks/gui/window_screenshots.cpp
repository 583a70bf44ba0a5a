// SPDX-License-Identifier: MIT
// tarvesko-screenshots: pictures of the running windows for the documentation, taken from the
// screen (run it under xvfb-run -a -s '-screen 0 1280x800x24'). The report window is kept in
// this process, as the report viewer keeps it in its own: the pictures are the same.
//   Usage: tarvesko-screenshots OUTPUT-FOLDER
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/footer_settings.h"
#include "app/settings.h"
#include "benchmarks/gui/gui_driver_report_window.h"
#include "report/report_writer.h"
#include "ui/report_window/viewer_setup.h"

namespace {

using namespace tarvesko;

void settle(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool shoot(const QWidget& window, const QString& path) {
    const QRect area = window.frameGeometry();
    const QPixmap picture =
        window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const bool saved = picture.save(path);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
    return saved;
}

void pressKeys(QWidget* target, Qt::Key key, int times) {
    for (int i = 0; i < times; ++i) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarvesko-screenshots OUTPUT-FOLDER\n");
        return 2;
    }
    prepareBeforeApplication();
    QApplication application(argc, argv);
    installReportWindowTranslations(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tarvesko.svg")));
    const QDir output(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir folder;
    auto reportWindows = std::make_unique<ReportWindowHost>();
    ReportWindowHost& host = *reportWindows;
    Form1 form(
        reportingRunSetup('.', folder.filePath("tarvesko.htm").toStdString(), footerFromSettings()),
        std::move(reportWindows));
    form.show();
    settle(500);
    bool ok = shoot(form, output.filePath("form1-start.png"));

    gui::chooseExample(form);
    if (gui::clickAndWaitForReport(form, gui::loadsIn(host)) < 0) return 1;
    Form2& report = *host.window();
    // Side by side, so that neither hides the other.
    form.move(20, 20);
    report.move(form.frameGeometry().right() + 20, 20);
    settle(1500);
    ok = shoot(form, output.filePath("form1-after-run.png")) && ok;
    ok = shoot(report, output.filePath("form2-report.png")) && ok;
    ReportView* browser = gui::control<ReportView>(report, "WebBrowser1");
    browser->setFocus();
    pressKeys(browser->focusProxy(), Qt::Key_PageDown, 1);
    settle(1000);
    ok = shoot(report, output.filePath("form2-formulas.png")) && ok;
    pressKeys(browser->focusProxy(), Qt::Key_End, 1);
    settle(1000);
    ok = shoot(report, output.filePath("form2-summary.png")) && ok;
    return ok ? 0 : 1;
}
