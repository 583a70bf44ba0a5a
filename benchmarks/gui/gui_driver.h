// SPDX-License-Identifier: MIT
#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include "ui/main_window/form1.h"
#include "ui/report_window/form2.h"
#include "ui/report_window/report_view.h"
#include "ui/report_window/report_window_host.h"

namespace tarvesko::gui {

// A window's control by its design name, which is its object name. The program stops when there
// is none: it could measure nothing without it.
template <typename Control>
Control* control(const QWidget& window, const char* name) {
    auto* found = window.findChild<Control*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (!found) qFatal("%s has no control %s", qPrintable(window.objectName()), name);
    return found;
}

// Chooses the example's brand and method, as the user would.
inline void chooseExample(Form1& form) {
    auto* brands = control<QComboBox>(form, "Combo1");
    auto* methods = control<QComboBox>(form, "Combo2");
    brands->setCurrentIndex(brands->findText(QStringLiteral("НЦ-0135")));
    methods->setCurrentIndex(methods->findText(QStringLiteral("Пневматический")));
}

// Clicks the calculate button and returns once the report window has loaded the page: the
// nanoseconds from the click, or -1 when no page loaded within a minute.
inline qint64 clickAndWaitForReport(Form1& form) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    bool loaded = false;
    QMetaObject::Connection done;
    auto watch = [&] {
        if (Form2* window = form.reportWindows().window())
            done = QObject::connect(control<ReportView>(*window, "WebBrowser1"),
                                    &QWebEngineView::loadFinished, &loop, [&](bool ok) {
                                        loaded = ok;
                                        loop.quit();
                                    });
    };
    watch();
    control<QPushButton>(form, "Command1")->click();
    if (!done) watch();  // the first run creates the window during the click
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!loaded) loop.exec();
    QObject::disconnect(done);
    return loaded ? clock.nsecsElapsed() : -1;
}

}  // namespace tarvesko::gui
