// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <string>
#include <vector>

#include "report/report_data.h"
#include "ui/common/report_windows.h"
#include "ui/report_window/form2.h"

namespace tarvesko {

// Keeps the one report window: opens it centred when there is none, brings it to the front
// where it stands otherwise. The window has no owner, so either window can be closed alone.
// The report viewer keeps its window here; the tests of the report window keep theirs in their
// own process.
class ReportWindowHost final : public ReportWindows {
  public:
    ReportWindowHost() = default;
    ReportWindowHost(const ReportWindowHost&) = delete;
    ReportWindowHost& operator=(const ReportWindowHost&) = delete;
    // A report window still open goes with the host, before the application object does.
    ~ReportWindowHost() override;

    // Shows the report window on the file and returns while the page is still loading.
    // `data` holds the values the report was written from, for the window's exports. The path is
    // kept as bytes, as the run wrote to it, whatever the file-name encoding.
    void showReportFile(const std::string& path, ReportData data);
    // The same, with the values for the exports computed again from the run's typed inputs.
    // Nothing can fail here that the caller would have to be told.
    void showReportFile(const ReportRequest& request, QWidget* asking) override;
    // The open report window, or nullptr once the user has closed it.
    Form2* window() const { return window_; }
    // The user's own materials file the runs read (empty: the catalogue alone); it is read again
    // for each report, so that a brand the user filled gets its values in the exports too.
    void useMaterialsFile(std::string path) { materialsPath_ = std::move(path); }

  private:
    QPointer<Form2> window_;
    std::string materialsPath_;
};

}  // namespace tarvesko
