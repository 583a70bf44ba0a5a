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
    // Loads the plant's page at `path` afresh from disk; its links to the sources' report
    // files beside it show those reports in this page.
    void showPlantPage(const std::string& path);
    // Whether the page shows the plant's page (not a report, nor a source's report it linked to).
    bool showsPlantPage() const { return plantPage_; }

    // Whether the page shows a report file.
    bool showsReport() const;
    // The report file's bytes as the page shows them; empty when it shows no report.
    std::string shownReport() const;
    // The path of the file shown (bytes).
    const std::string& shownPath() const;

    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

  signals:
    // A link of the plant's page has had the page load that source's report file, whose path
    // (bytes) this is.
    void linkedReportShown(const std::string& path);

  private:
    ReportSchemeHandler* scheme_;
    // The folder of the plant's page shown, where its links lead (bytes, with its "/"); empty
    // when no plant's page is shown.
    std::string plantFolder_;
    bool plantPage_ = false;
};

}  // namespace tarvesko
