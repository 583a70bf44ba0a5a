// SPDX-License-Identifier: MIT
#include "ui/hyperlink/property_bag.h"

namespace tarvesko {
namespace {

// Keeps the properties in a list searched from the front, with this one lookup behind writing,
// reading and testing, so that they agree on which names are equal. Being a template, it yields a
// writable entry for write and a read-only one for the const methods.
template <typename Entries>
auto findEntry(Entries& entries, const QString& name) {
    return std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
        return entry.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

}  // namespace

// Writing "Font" and then "font" leaves one entry, still spelled "Font" and in its old place, with
// the second value.
void PropertyBag::write(const QString& name, const QVariant& value) {
    if (auto entry = findEntry(entries_, name); entry != entries_.end())
        entry->second = value;
    else
        entries_.append({name, value});
}

QVariant PropertyBag::read(const QString& name, const QVariant& defaultValue) const {
    const auto entry = findEntry(entries_, name);
    return entry != entries_.end() ? entry->second : defaultValue;
}

bool PropertyBag::contains(const QString& name) const {
    return findEntry(entries_, name) != entries_.end();
}

QStringList PropertyBag::names() const {
    QStringList result;
    for (const auto& entry : entries_) result.append(entry.first);
    return result;
}

}  // namespace tarvesko
