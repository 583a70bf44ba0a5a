// SPDX-License-Identifier: MIT
#include "ui/report_window/report_scheme.h"

#include <QBuffer>
#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include "ui/report_window/report_display.h"

namespace tarvesko {
namespace {

class ReportSchemeHandler final : public QWebEngineUrlSchemeHandler {
  public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        QFile file(reportPathOf(job->requestUrl()));
        if (!file.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* body = new QBuffer(job);
        body->setData(displayHtml(file.readAll()).toUtf8());
        job->reply(QByteArrayLiteral("text/html;charset=utf-8"), body);
    }
};

}  // namespace

void registerReportScheme() {
    QWebEngineUrlScheme scheme(kReportScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void installReportSchemeHandler(QWebEngineProfile& profile) {
    if (profile.urlSchemeHandler(kReportScheme)) return;
    profile.installUrlSchemeHandler(kReportScheme, new ReportSchemeHandler(&profile));
}

QUrl reportUrl(const QString& path) {
    QUrl url = QUrl::fromLocalFile(path);
    url.setScheme(QString::fromLatin1(kReportScheme));
    return url;
}

QString reportPathOf(const QUrl& url) {
    QUrl file = url;
    file.setScheme(QStringLiteral("file"));
    return file.toLocalFile();
}

}  // namespace tarvesko
