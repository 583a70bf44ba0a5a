// SPDX-License-Identifier: MIT
#pragma once

#include <QWebEngineView>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "report/source_report.h"
#include "viewer/report_request.h"

class QAction;
class QMenu;
class QPageLayout;
class QPageRanges;
class QWebEngineProfile;

namespace tarvesko {

class ReportPage;
struct PrintTarget;

// The report window's browser, with a context menu in Russian for what the report's closing note
// promises: copying, printing, PDF, and exports for Word and Excel; besides, a copy of the report
// under a name of the user's, and the help. Ctrl+S and F1 work anywhere in the window.
class ReportView : public QWebEngineView {
    Q_OBJECT
  public:
    explicit ReportView(QWidget* parent = nullptr);
    ~ReportView() override;

    ReportPage* reportPage() const { return page_; }
    // What the report being shown was written from: what the exports write. Set with each
    // report the view is navigated to.
    void setReportContents(ReportContents contents) {
        contents_ = std::move(contents);
        plant_.reset();
    }
    // The plant's report: it is shown and printed as a run's, and its own document and workbook,
    // written with it, stand for the exports, which are not offered.
    void setPlantReport(PlantReportRequest request) {
        contents_ = {};
        plant_ = std::move(request);
    }
    // Shows the report file at `path` (bytes, as the run wrote to it), read afresh from disk:
    // the plant's page when the view was given the plant's report.
    void showReport(const std::string& path);
    // What the save dialogs of the PDF and the exports suggest, the file ending in `suffix`: for
    // a plant's source, its report's own name in the plant's folder; otherwise in the home
    // folder, the run's "tarvesko" or the plant's page's name.
    QString suggestedPath(const QString& suffix) const;
    // Whether the view shows the plant's page (not a run's report, nor a source's report the
    // page linked to).
    bool showsPlantPage() const;
    // The menu the right button opens, built afresh for the current selection.
    QMenu* createReportMenu();

    // Both copy the markup as the browser copies it and the plain text of `reportPlainText`.
    void copySelection();
    void copyWholeReport();
    // Asks for a printer and its options in the system's print dialog, then prints on it.
    void printReport();
    // Prints on `target` as the dialog would have: the PDF of `saveAsPdf` with the target's
    // paper, margins and pages.
    void printTo(const PrintTarget& target);
    void saveAsPdf(const QString& path);
    // Writes the report file as the window shows it, byte for byte.
    void saveReportCopy(const QString& path);
    // The exports of the report's values (export/): the whole report as an OpenDocument text,
    // the inputs and the summary table as a workbook. Each is finished before it returns.
    void exportForWord(const QString& path);
    void exportForExcel(const QString& path);

  signals:
    // An export or PDF file has been written (or failed to be); tests and the status of the
    // user's request follow this.
    void exportFinished(const QString& path, bool success);
    // A print has been handed to the print service or written to its file, or has failed.
    void printingFinished(bool success);
    // The view has begun to show the plant's page, or a report, in place of what it showed.
    void shownKindChanged();

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The report as a vector PDF titled after the run, or empty when the browser could not make
    // one; `done` is not called once the view has gone.
    void makePdf(const QPageLayout& layout, const QPageRanges& pages,
                 std::function<void(const QByteArray&)> done);
    void askAndSaveReportCopy();
    // `path` is what the dialog suggests.
    QString askSavePath(const QString& title, const QString& path, const QString& suffix,
                        const QString& filter);
    QString pdfTitle() const;
    void reportFailure(const QString& path);

    QWebEngineProfile* profile_;
    ReportPage* page_;
    // Ctrl+S: "Сохранить отчет как..."
    QAction* saveReportAction_;
    // F1: "Справка"
    QAction* helpAction_;
    bool printing_ = false;
    ReportContents contents_;
    std::optional<PlantReportRequest> plant_;
    std::string shownPath_;  // the report file last shown, as bytes
    // A source's report the plant's page linked to is shown.
    bool plantSource_ = false;
};

}  // namespace tarvesko
