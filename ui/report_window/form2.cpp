// SPDX-License-Identifier: MIT
#include "ui/report_window/form2.h"

#include <utility>

#include "ui/common/centre_on_screen.h"
#include "ui/common/qt_text.h"
#include "ui/common/twips.h"
#include "ui/common/window_texts.h"
#include "ui/report_window/report_view.h"

namespace tarvesko {

// Holds a ReportView in a top-level window and places it by hand, without a layout. What the view
// shows decides its rectangle, so placeBrowser runs at construction, when the view signals another
// kind of page, and at each resize.
Form2::Form2()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form2"));
    // Closing the window deletes it, so it must be created with new, and a pointer kept to it is
    // dead afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(qtText(texts::kForm2Caption));
    // The window is still hidden, so Qt holds the resize event back until it is shown; by then
    // WebBrowser1, which resizeEvent needs, exists.
    resize(twipSize(9480, 6795));
    WebBrowser1 = new ReportView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    placeBrowser();
    connect(WebBrowser1, &ReportView::shownKindChanged, this, &Form2::placeBrowser);
    centreOnScreen(*this);
}

void Form2::placeBrowser() {
    if (WebBrowser1->showsPlantPage())
        WebBrowser1->setGeometry(rect());
    else
        // One pixel wider than the client area, as designed; a report keeps it as the window is
        // resized.
        WebBrowser1->setGeometry(twipRect(0, 120, 9495, 6615));
}

void Form2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeBrowser();
}

void Form2::navigate(const std::string& path, ReportContents contents) {
    WebBrowser1->setReportContents(std::move(contents));
    WebBrowser1->showReport(path);
}

void Form2::navigate(const PlantReportRequest& request) {
    WebBrowser1->setPlantReport(request);
    WebBrowser1->showReport(request.path);
}

}  // namespace tarvesko
