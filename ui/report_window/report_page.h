// SPDX-License-Identifier: MIT
#pragma once

#include <QWebEnginePage>

namespace tarvesko {

// The report's page: no scripts (the report has none), and links leave for the user's own
// browser or mail program instead of replacing the report.
class ReportPage : public QWebEnginePage {
    Q_OBJECT
  public:
    explicit ReportPage(QObject* parent = nullptr);

    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

}  // namespace tarvesko
