// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QUrl>

class QWebEngineProfile;

namespace tarvesko {

// The report file reaches the browser through a URL scheme of our own: the browser would guess
// the encoding of a page that declares none (a short report can come out as Chinese), and the
// handler reads the file from disk at every request, so each navigation shows the latest run.
inline constexpr char kReportScheme[] = "tarvesko-report";

// Must run before the application object exists.
void registerReportScheme();

// Serves the scheme in this profile; repeated calls change nothing.
void installReportSchemeHandler(QWebEngineProfile& profile);

QUrl reportUrl(const QString& path);
QString reportPathOf(const QUrl& url);

}  // namespace tarvesko
