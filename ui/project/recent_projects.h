// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace tarvesko {

// The project files the window "Предприятие" has opened, newest first, kept in the user's
// configuration (tarvesko/tarvesko.ini under $XDG_CONFIG_HOME): the menu of recent projects, and
// the newest, which the window opens again when it is next opened.
class RecentProjects {
  public:
    static constexpr int kLength = 8;

    static QStringList list();
    // The newest; empty when there is none.
    static QString last();
    // Puts `path` first.
    static void opened(const QString& path);
    static void forget(const QString& path);
};

}  // namespace tarvesko
