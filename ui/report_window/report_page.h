// SPDX-License-Identifier: MIT
#pragma once

#include <QWebEnginePage>
#include <string>

class QWebEngineProfile;

namespace tarvesko {

class ReportSchemeHandler;

// The report's page: no scripts (the report has none), nothing loaded but the report itself,
// and web and mail links leave for the user's own browser or mail program instead of replacing
// the report. The report file's markup is not trusted: anyone who may write to its folder can
// replace it between the run and the view.
class ReportPage : public QWebEnginePage {
    Q_OBJECT
  public:
    // `profile` must outlive the page; the page serves its report through it.
    ReportPage(QWebEngineProfile& profile, QObject* parent = nullptr);

    // Loads the report file at `path` (bytes, as the run wrote to it) afresh from disk.
    void showReport(const std::string& path);

    // The report file's bytes as the page shows them; empty when it shows no report.
    const std::string& shownReport() const;

    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

  private:
    ReportSchemeHandler* scheme_;
};

}  // namespace tarvesko
