// SPDX-License-Identifier: MIT
#include "ui/report_window/report_page.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "ui/common/open_document_service.h"
#include "ui/report_window/report_scheme.h"

namespace tarvesko {

ReportPage::ReportPage(QObject* parent)
    : QWebEnginePage(QWebEngineProfile::defaultProfile(), parent) {
    installReportSchemeHandler(*profile());
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
}

bool ReportPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (url.scheme() == QLatin1String(kReportScheme) && type != NavigationTypeLinkClicked)
        return true;
    if (type == NavigationTypeLinkClicked)
        openDocumentService().open(url.toString(QUrl::FullyEncoded));
    Q_UNUSED(isMainFrame);
    return false;
}

}  // namespace tarvesko
