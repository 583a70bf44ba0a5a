// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace tarvesko {

// A control's saved properties: values under names, kept in the order written. Names are matched
// without regard to case; a name that was never written reads as the caller's default.
class PropertyBag {
  public:
    void write(const QString& name, const QVariant& value);
    QVariant read(const QString& name, const QVariant& defaultValue) const;
    bool contains(const QString& name) const;
    // The names in the order they were first written.
    QStringList names() const;

  private:
    QList<QPair<QString, QVariant>> entries_;
};

}  // namespace tarvesko
