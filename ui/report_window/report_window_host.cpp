// SPDX-License-Identifier: MIT
#include "ui/report_window/report_window_host.h"

#include <utility>

#include "ui/report_window/form2.h"

namespace tarvesko {

ReportWindowHost::~ReportWindowHost() { delete window_.data(); }

Form2& ReportWindowHost::shownWindow() {
    // A closed window waits for its deferred deletion while hidden; it must not be shown again.
    if (window_ && !window_->isVisible()) delete window_.data();
    if (!window_) window_ = new Form2;
    window_->show();
    window_->raise();
    window_->activateWindow();
    return *window_;
}

void ReportWindowHost::showReportFile(const std::string& path, ReportContents contents) {
    shownWindow().navigate(path, std::move(contents));
}

void ReportWindowHost::showPlantReport(const PlantReportRequest& request, QWidget*) {
    shownWindow().navigate(request);
}

void ReportWindowHost::showReportFile(const ReportRequest& request, QWidget*) {
    showReportFile(request.path, contentsOf(request.subject));
}

}  // namespace tarvesko
