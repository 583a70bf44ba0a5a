// SPDX-License-Identifier: MIT
#pragma once

#include <QUrl>
#include <QWebEngineUrlSchemeHandler>
#include <string>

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
class ReportSchemeHandler final : public QWebEngineUrlSchemeHandler {
  public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void serve(std::string path) { path_ = std::move(path); }
    void requestStarted(QWebEngineUrlRequestJob* job) override;
    // The bytes of the report file as last served, which is what the window shows even after a
    // later run has rewritten the file; empty when no report is shown.
    const std::string& servedReport() const { return served_; }

  private:
    std::string path_;
    std::string served_;
};

}  // namespace tarvesko
