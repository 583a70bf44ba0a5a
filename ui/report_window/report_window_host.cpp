// SPDX-License-Identifier: MIT
#include "ui/report_window/report_window_host.h"

#include <optional>
#include <utility>

#include "app/user_materials.h"
#include "ui/report_window/form2.h"

namespace tarvesko {

ReportWindowHost::~ReportWindowHost() { delete window_.data(); }

void ReportWindowHost::showReportFile(const std::string& path, ReportData data) {
    // A closed window waits for its deferred deletion while hidden; it must not be shown again.
    if (window_ && !window_->isVisible()) delete window_.data();
    if (!window_) window_ = new Form2;
    window_->show();
    window_->raise();
    window_->activateWindow();
    window_->navigate(path, std::move(data));
}

void ReportWindowHost::showReportFile(const ReportRequest& request, QWidget*) {
    // The run is deterministic: the very values the report was written from, given the same
    // materials.
    std::optional<MaterialsFileState> materials;
    if (!materialsPath_.empty()) materials = readMaterialsFile(materialsPath_);
    showReportFile(request.path,
                   recomputeReportData(request.typed, request.decimalSeparator,
                                       materials ? &materials->loaded.materials : nullptr)
                       .value_or(ReportData{}));
}

}  // namespace tarvesko
