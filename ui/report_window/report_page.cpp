// SPDX-License-Identifier: MIT
#include "ui/report_window/report_page.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

#include "ui/common/open_document_service.h"
#include "ui/report_window/report_scheme.h"
#include "viewer/report_access.h"

namespace tarvesko {
namespace {

// Shows one report at a time in a web engine page, through a URL scheme of the program's own.
// Showing a file first tells scheme_ which one to serve and then loads the one fixed address. The
// interceptor decides which requests may be fetched, and acceptNavigationRequest decides where a
// navigation may lead. The latter uses plantPage_ and plantFolder_, set by the last page shown, to
// turn a link of the plant's page into a file beside it.
std::string encoded(const QUrl& url) { return url.toEncoded().toStdString(); }

// Whatever the markup asks for (frames, images, style sheets, other files) is not fetched: the
// page is the report and nothing else.
class OnlyTheReport final : public QWebEngineUrlRequestInterceptor {
  public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        // Both conditions are needed: an image or inner frame that asks for the report's own
        // address is blocked too, as it is not the main frame.
        const bool ownPage =
            info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
            access::servesReport(encoded(info.requestUrl()));
        if (!ownPage) info.block(true);
    }
};

// Without a default label, a navigation type not listed here leaves the switch and is judged as
// Other.
access::Navigation navigationOf(QWebEnginePage::NavigationType type) {
    switch (type) {
        case QWebEnginePage::NavigationTypeTyped:
            return access::Navigation::Typed;
        case QWebEnginePage::NavigationTypeReload:
            return access::Navigation::Reload;
        case QWebEnginePage::NavigationTypeLinkClicked:
            return access::Navigation::LinkClicked;
        case QWebEnginePage::NavigationTypeFormSubmitted:
            return access::Navigation::FormSubmitted;
        case QWebEnginePage::NavigationTypeBackForward:
            return access::Navigation::BackForward;
        case QWebEnginePage::NavigationTypeRedirect:
            return access::Navigation::Redirect;
        case QWebEnginePage::NavigationTypeOther:
            break;
    }
    return access::Navigation::Other;
}

}  // namespace

// The profile owns the scheme handler, since it goes on calling it, while the page owns the
// interceptor. Qt takes one handler for a scheme on a profile, so a second page needs a profile of
// its own.
ReportPage::ReportPage(QWebEngineProfile& profile, QObject* parent)
    : QWebEnginePage(&profile, parent), scheme_(new ReportSchemeHandler(&profile)) {
    profile.installUrlSchemeHandler(kReportScheme, scheme_);
    setUrlRequestInterceptor(new OnlyTheReport(this));
    QWebEngineSettings* page = settings();
    page->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    page->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    page->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    page->setAttribute(QWebEngineSettings::PluginsEnabled, false);
}

void ReportPage::showReport(const std::string& path) {
    plantFolder_.clear();
    plantPage_ = false;
    // The served file is set before loading, because the address is the same for each report and
    // does not tell which one is wanted.
    scheme_->serve(path);
    load(reportPageUrl());
}

void ReportPage::showPlantPage(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // The slash is kept so that a name can simply be appended: "out/plant.html" gives "out/", and
    // a bare "plant.html" gives "./".
    plantFolder_ = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    plantPage_ = true;
    scheme_->servePage(path);
    load(reportPageUrl());
}

bool ReportPage::showsReport() const { return scheme_->hasServed(); }

std::string ReportPage::shownReport() const { return scheme_->servedReport(); }

const std::string& ReportPage::shownPath() const { return scheme_->path(); }

bool ReportPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    const std::string address = encoded(url);
    // A link of the plant's page to a source's report beside it: the window loads that file at
    // its one address, as it loads a run's report; the page chooses a name in its folder only.
    if (plantPage_ && isMainFrame && type == NavigationTypeLinkClicked) {
        // With the folder "out/" and the name "12.html" the path becomes "out/12.html". A link
        // that yields no name goes on to the general judgement below.
        if (const std::optional<std::string> name = access::linkedReportName(address)) {
            const std::string path = plantFolder_ + *name;
            // Turned off before the load, so that the links of the source's report are judged as
            // those of a run's report.
            plantPage_ = false;
            scheme_->serve(path);
            // Not from inside the browser's question: it is answered first.
            QMetaObject::invokeMethod(
                this,
                [this, path] {
                    load(reportPageUrl());
                    emit linkedReportShown(path);
                },
                Qt::QueuedConnection);
            return false;
        }
    }
    switch (access::judgeNavigation(address, navigationOf(type), isMainFrame)) {
        case access::Verdict::Load:
            return true;
        case access::Verdict::OpenOutside:
            // The link goes to the document service, and returning false keeps the report in the
            // page.
            openDocumentService().open(url.toString(QUrl::FullyEncoded));
            return false;
        case access::Verdict::Refuse:
            break;
    }
    return false;
}

}  // namespace tarvesko
