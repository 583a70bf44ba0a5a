// SPDX-License-Identifier: MIT
#include "ui/main_window/main_window_start.h"

#include <QApplication>
#include <QIcon>
#include <utility>

#include "ui/common/after_first_paint.h"
#include "ui/viewer_link/report_viewer_client.h"

namespace tarvesko {

// Builds the form around a viewer client and puts off starting that client until the form has
// painted once.
MainWindow createMainWindow(RunSetup setup, const QString& viewerProgram,
                            std::string materialsPath) {
    auto client = std::make_unique<ReportViewerClient>(viewerProgram);
    // Taken before the move below: the form then owns the client, so this pointer is good only
    // while the form lives.
    ReportViewerClient* viewer = client.get();
    auto form =
        std::make_unique<Form1>(std::move(setup), std::move(client), std::move(materialsPath));
    afterFirstPaint(*form, [viewer] {
        viewer->start();
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tarvesko.svg")));
    });
    return {std::move(form), viewer};
}

}  // namespace tarvesko
