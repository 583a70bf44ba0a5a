// SPDX-License-Identifier: MIT
#pragma once

#include <QWebEngineView>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "report/report_data.h"

class QMenu;
class QPrinter;
class QWebEngineProfile;

namespace tarvesko {

class ReportPage;

// The report window's browser, with a context menu in Russian for what the report's closing note
// promises: copying, printing, PDF, and exports for Word and Excel.
class ReportView : public QWebEngineView {
    Q_OBJECT
  public:
    explicit ReportView(QWidget* parent = nullptr);
    ~ReportView() override;

    ReportPage* reportPage() const { return page_; }
    // The values of the report being shown, as the run computed them: what the exports write.
    // Set with each report the view is navigated to.
    void setReportData(ReportData data) { data_ = std::move(data); }
    // Shows the report file at `path` (bytes, as the run wrote to it), read afresh from disk.
    void showReport(const std::string& path);
    // The menu the right button opens, built afresh for the current selection.
    QMenu* createReportMenu();

    void copySelection();
    void copyWholeReport();
    void printReport();
    void saveAsPdf(const QString& path);
    // The exports of the report's values (export/): the whole report as an OpenDocument text,
    // the inputs and the summary table as a workbook. Each is finished before it returns.
    void exportForWord(const QString& path);
    void exportForExcel(const QString& path);

  signals:
    // An export or PDF file has been written (or failed to be); tests and the status of the
    // user's request follow this.
    void exportFinished(const QString& path, bool success);

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    QString askSavePath(const QString& title, const QString& suffix, const QString& filter);
    void reportFailure(const QString& path);

    QWebEngineProfile* profile_;
    ReportPage* page_;
    std::unique_ptr<QPrinter> printer_;
    ReportData data_;
};

}  // namespace tarvesko
