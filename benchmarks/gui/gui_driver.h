// SPDX-License-Identifier: MIT
#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "ui/main_window/form1.h"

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

// Connects `loaded` to whatever tells that the report window has loaded the page (with the
// load's outcome); an invalid connection while there is nothing to connect to yet.
using WatchForLoad = std::function<QMetaObject::Connection(std::function<void(bool)> loaded)>;

// Clicks the calculate button and returns once the report window has loaded the page: the
// nanoseconds from the click, or -1 when no page loaded within a minute.
inline qint64 clickAndWaitForReport(Form1& form, const WatchForLoad& watch) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    bool finished = false, loaded = false;
    auto done = [&](bool ok) {
        finished = true;
        loaded = ok;
        loop.quit();
    };
    QMetaObject::Connection connection = watch(done);
    control<QPushButton>(form, "Command1")->click();
    if (!connection) connection = watch(done);  // the first run creates the window in the click
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!finished) loop.exec();
    QObject::disconnect(connection);
    return loaded ? clock.nsecsElapsed() : -1;
}

}  // namespace tarvesko::gui
