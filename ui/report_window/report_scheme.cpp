// SPDX-License-Identifier: MIT
#include "ui/report_window/report_scheme.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <cerrno>

#include "ui/report_window/report_display.h"
#include "viewer/report_access.h"

namespace tarvesko {
namespace {

// A short page in the report's place that says why the report is not shown.
QByteArray messagePage(const QString& text) {
    // The text is escaped because it carries a file path: a "<" or "&" in a file name shows as
    // that character instead of becoming markup.
    return (QStringLiteral("<html><body><p style=\"font-family: sans-serif\">") +
            text.toHtmlEscaped() + QStringLiteral("</p></body></html>"))
        .toUtf8();
}

// `bytes` counts only for `Read`; for the other outcomes the caller may pass it empty, since the
// page is then a message naming `path`.
QByteArray pageFor(access::ReadOutcome outcome, const std::string& path, const std::string& bytes) {
    const QString shownPath = QFile::decodeName(QByteArray::fromStdString(path));
    switch (outcome) {
        case access::ReadOutcome::Read:
            return displayHtml(QByteArray::fromStdString(bytes)).toUtf8();
        case access::ReadOutcome::TooLarge:
            return messagePage(QStringLiteral("Отчет не показан: файл ") + shownPath +
                               QStringLiteral(" больше 16 МБ. Откройте его другой программой."));
        case access::ReadOutcome::NotAFile:
            return messagePage(QStringLiteral("Отчет не показан: ") + shownPath +
                               QStringLiteral(" не является обычным файлом."));
        case access::ReadOutcome::Missing:
            // Leaves the switch for the message below it, so the function returns a page whatever
            // the outcome.
            break;
    }
    return messagePage(QStringLiteral("Отчет не показан: не удалось прочитать файл ") + shownPath +
                       QStringLiteral("."));
}

}  // namespace

void registerReportScheme() {
    QWebEngineUrlScheme scheme(kReportScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Local, but without access to other local content: the page reaches no file: address.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl reportPageUrl() {
    // The length is passed along with the pointer, so the conversion does not rely on a
    // terminating zero.
    return QUrl(
        QString::fromLatin1(access::kReportUrl.data(), qsizetype(access::kReportUrl.size())));
}

void ReportSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QByteArray url = job->requestUrl().toEncoded();
    // Refused before anything is cleared: a request for another address leaves the record of the
    // last served report as it was.
    if (path_.empty() || !access::servesReport(std::string_view(url.constData(), url.size()))) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Both records are dropped before either branch, so `hasServed` is false after a request
    // answered with a message page.
    served_.clear();
    servedFile_ = Descriptor();
    if (page_) {
        int fd = -1;
        const access::ReadOutcome outcome = access::openPageFile(path_, fd);
        if (outcome != access::ReadOutcome::Read) {
            auto* body = new QBuffer(job);
            body->setData(pageFor(outcome, path_, {}));
            job->reply(QByteArrayLiteral("text/html;charset=utf-8"), body);
            return;
        }
        // The job owns the file and reads it; a descriptor of its own is kept for the copy.
        servedFile_ = Descriptor(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
        auto* body = new QFile(job);
        // Once opened, the QFile closes `fd` itself; when opening fails, `fd` is still ours to
        // close.
        if (!body->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            job->fail(QWebEngineUrlRequestJob::RequestFailed);
            return;
        }
        // The file's bytes go out unconverted, hence this charset; the pages built here are UTF-8.
        job->reply(QByteArrayLiteral("text/html;charset=windows-1251"), body);
        return;
    }
    std::string bytes;
    const access::ReadOutcome outcome =
        access::readReportFile(path_, access::kDisplayLimitBytes, bytes);
    auto* body = new QBuffer(job);
    body->setData(pageFor(outcome, path_, bytes));
    // Moved only after `pageFor` has read `bytes`; what is kept is the file's own content, not the
    // converted page.
    served_ = outcome == access::ReadOutcome::Read ? std::move(bytes) : std::string();
    job->reply(QByteArrayLiteral("text/html;charset=utf-8"), body);
}

// The kept descriptor is a duplicate and shares its file offset with the one the browser reads, so
// `pread` is used: it takes an explicit position and moves neither. A file of 100000 bytes comes
// as 65536, then 34464, then 0, which ends the loop.
std::string ReportSchemeHandler::servedReport() const {
    if (servedFile_.get() < 0) return served_;
    std::string bytes;
    char buffer[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(servedFile_.get(), buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        // A read error discards what was gathered, so a caller never gets a truncated report.
        if (got < 0) return {};
        if (got == 0) return bytes;
        bytes.append(buffer, std::size_t(got));
        at += got;
    }
}

}  // namespace tarvesko
