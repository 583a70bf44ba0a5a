// SPDX-License-Identifier: MIT
#pragma once

// A file's bytes for the window suites, read by Qt; `unreadable` when it cannot be opened, which
// a suite may want to tell apart from an empty file.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tarvesko::testsupport {

inline QByteArray fileBytes(const QString& path, const QByteArray& unreadable = QByteArray()) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : unreadable;
}

}  // namespace tarvesko::testsupport
