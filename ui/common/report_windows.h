// SPDX-License-Identifier: MIT
#pragma once

#include "viewer/report_request.h"

class QWidget;

namespace tarvesko {

// The report window as the main window sees it: opened centred on the first good run, raised
// and reloaded by the later ones. The program keeps it in a viewer process of its own; the tests
// of the report window keep it in theirs.
class ReportWindows {
  public:
    virtual ~ReportWindows() = default;
    // Returns at once, while the window may still be opening. When it cannot be opened, the
    // user is told so in a message over `asking`, the window that ran; the report is on disk.
    virtual void showReportFile(const ReportRequest& request, QWidget* asking) = 0;
    // The same for the plant's report.
    virtual void showPlantReport(const PlantReportRequest& request, QWidget* asking) = 0;
};

}  // namespace tarvesko
