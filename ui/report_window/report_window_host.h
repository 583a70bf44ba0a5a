// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <string>
#include <vector>

#include "report/report_data.h"
#include "ui/report_window/form2.h"

namespace tarvesko {

// Keeps the one report window: opens it centred when there is none, brings it to the front
// where it stands otherwise. The window has no owner, so either window can be closed alone.
class ReportWindowHost {
  public:
    ReportWindowHost() = default;
    ReportWindowHost(const ReportWindowHost&) = delete;
    ReportWindowHost& operator=(const ReportWindowHost&) = delete;
    // A report window still open goes with the host, before the application object does.
    ~ReportWindowHost();

    // Shows the report window on the file and returns while the page is still loading.
    // `data` holds the values the report was written from, for the window's exports. The path is
    // kept as bytes, as the run wrote to it, whatever the file-name encoding.
    void showReportFile(const std::string& path, ReportData data);
    // The open report window, or nullptr once the user has closed it.
    Form2* window() const { return window_; }

  private:
    QPointer<Form2> window_;
};

}  // namespace tarvesko
