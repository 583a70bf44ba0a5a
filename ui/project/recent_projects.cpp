// SPDX-License-Identifier: MIT
#include "ui/project/recent_projects.h"

#include <QSettings>

namespace tarvesko {
namespace {

// Keeps the list of paths under one settings key. Nothing is held in memory between calls, so a
// change reads the stored list, edits a copy and writes it back whole.
const QString kKey = QStringLiteral("project/recent");

// The user's configuration file, not the desktop's registry of the program.
class Store : public QSettings {
  public:
    Store()
        : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("tarvesko"),
                    QStringLiteral("tarvesko")) {}
};

}  // namespace

QStringList RecentProjects::list() { return Store().value(kKey).toStringList(); }

QString RecentProjects::last() { return list().value(0); }

void RecentProjects::opened(const QString& path) {
    QStringList paths = list();
    // Removing the path first keeps it in the list once: opening B in A, B, C gives B, A, C.
    paths.removeAll(path);
    paths.prepend(path);
    while (paths.size() > kLength) paths.removeLast();
    Store().setValue(kKey, paths);
}

void RecentProjects::forget(const QString& path) {
    QStringList paths = list();
    paths.removeAll(path);
    Store().setValue(kKey, paths);
}

}  // namespace tarvesko
