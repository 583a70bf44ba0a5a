// SPDX-License-Identifier: MIT
#pragma once

#include <QUrl>
#include <QWebEngineUrlSchemeHandler>
#include <string>

#include "files/descriptor.h"

namespace tarvesko {

// The report file reaches the browser through a URL scheme of our own: the browser would guess
// the encoding of a page that declares none (a short report can come out as Chinese), and the
// handler reads the file from disk at every request, so each navigation shows the latest run.
// The scheme has one address; which file it serves is the window's business, never the page's.
inline constexpr char kReportScheme[] = "tarvesko-report";

// Must run before the application object exists.
void registerReportScheme();

// The address of the report page.
QUrl reportPageUrl();

// Serves the one report file of one report window: the file at the path the window was told
// to show (bytes, as the run wrote to it), read once per request and at most 16 MB of it.
// Every other address of the scheme is "not found".
// The plant's page is no run's report: the program lays it out itself, in Windows-1251 with its
// charset declared and no Symbol font, so it needs none of the report's display. It is handed to
// the browser as the open file, which the browser reads a piece at a time as it renders, as it
// reads a file: address; no copy of it is made, and it has no limit of size (a plant of 10 000
// sources has a page of tens of megabytes, all of it tables the user asked for).
class ReportSchemeHandler final : public QWebEngineUrlSchemeHandler {
  public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // A run's or a source's report.
    void serve(std::string path) {
        path_ = std::move(path);
        page_ = false;
    }
    // The plant's page.
    void servePage(std::string path) {
        path_ = std::move(path);
        page_ = true;
    }
    void requestStarted(QWebEngineUrlRequestJob* job) override;
    const std::string& path() const { return path_; }
    // Whether a report was served at the last request.
    bool hasServed() const { return !served_.empty() || servedFile_.get() >= 0; }
    // The bytes of the report file as last served, which is what the window shows even after a
    // later run has rewritten the file (the plant's page read again from the file as it was
    // opened, which a rewrite replaces by another); empty when no report is shown.
    std::string servedReport() const;

  private:
    std::string path_;
    bool page_ = false;
    std::string served_;
    Descriptor servedFile_;  // the plant's page as served
};

}  // namespace tarvesko
