// SPDX-License-Identifier: MIT
#pragma once

// The report window kept in the measuring program's own process, as the report viewer keeps it.
#include <QWebEngineView>

#include "benchmarks/gui/gui_driver.h"
#include "ui/report_window/form2.h"
#include "ui/report_window/report_view.h"
#include "ui/report_window/report_window_host.h"

namespace tarvesko::gui {

inline WatchForLoad loadsIn(ReportWindowHost& host) {
    return [&host](std::function<void(bool)> loaded) {
        Form2* window = host.window();
        if (!window) return QMetaObject::Connection();
        return QObject::connect(control<ReportView>(*window, "WebBrowser1"),
                                &QWebEngineView::loadFinished, window, std::move(loaded));
    };
}

}  // namespace tarvesko::gui
