// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "report/source_report.h"

class QWidget;

namespace tarvesko {

// What the report window is asked to show: the file just written, and what it was written from
// (one run, or a source's runs and totals), which the window's exports write as they are.
struct ReportRequest {
    // The report file, as the bytes the run wrote to, whatever the file-name encoding.
    std::string path;
    // Views that need to last only for the call.
    ReportSubject subject;
};

// The report window as the main window sees it: opened centred on the first good run, raised
// and reloaded by the later ones. The program keeps it in a viewer process of its own; the tests
// of the report window keep it in theirs.
class ReportWindows {
  public:
    virtual ~ReportWindows() = default;
    // Returns at once, while the window may still be opening. When it cannot be opened, the
    // user is told so in a message over `asking`, the window that ran; the report is on disk.
    virtual void showReportFile(const ReportRequest& request, QWidget* asking) = 0;
};

}  // namespace tarvesko
