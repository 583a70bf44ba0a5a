// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <string>
#include <vector>

#include "report/source_report.h"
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
    // `contents` is what the report was written from, for the window's exports. The path is
    // kept as bytes, as the run wrote to it, whatever the file-name encoding.
    void showReportFile(const std::string& path, ReportContents contents);
    // The same with a copy of the request's values. Nothing can fail here that the caller would
    // have to be told.
    void showReportFile(const ReportRequest& request, QWidget* asking) override;
    // The plant's report, whose own document and workbook take the place of the exports.
    void showPlantReport(const PlantReportRequest& request, QWidget* asking) override;
    // The open report window, or nullptr once the user has closed it.
    Form2* window() const { return window_; }

  private:
    // The window, made when there is none, in front.
    Form2& shownWindow();

    QPointer<Form2> window_;
};

}  // namespace tarvesko
