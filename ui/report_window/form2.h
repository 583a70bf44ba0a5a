// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "report/source_report.h"
#include "viewer/report_request.h"

namespace tarvesko {

class ReportView;

// The report window: nothing but the browser, at a fixed place and size, showing the report file.
// Created centred, without owner; it deletes itself when the user closes it. The plant's page,
// tables wider than the window, is shown in the whole window, and follows it as it is resized.
class Form2 : public QWidget {
    Q_OBJECT
  public:
    Form2();

    // Has the browser load the file afresh from disk; returns as soon as loading has begun.
    // `contents` is what that report was written from, for the exports.
    void navigate(const std::string& path, ReportContents contents);
    // The same for the plant's report.
    void navigate(const PlantReportRequest& request);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The browser where what it shows has it: the designed rectangle, or the whole window.
    void placeBrowser();

    // WebBrowser1 — the browser showing the report file, with the report's context menu
    ReportView* WebBrowser1 = nullptr;
};

}  // namespace tarvesko
