// SPDX-License-Identifier: MIT
#include "ui/main_window/sorted_combo_box.h"

#include <QStandardItemModel>
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <numeric>
#include <vector>

namespace tarvesko {
namespace {

// The list's entries, matched by look-alike keys whenever a match ignores case. That is how the
// view's keyboard search asks (and it asks the model, whether the list is dropped down or not);
// a case-sensitive match, as findText makes it, still compares the texts themselves.
class LookAlikeItemModel final : public QStandardItemModel {
  public:
    using QStandardItemModel::QStandardItemModel;

    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override {
        const Qt::MatchFlags type = flags & Qt::MatchTypeMask;
        const bool byText = type == Qt::MatchFixedString || type == Qt::MatchStartsWith ||
                            type == Qt::MatchEndsWith || type == Qt::MatchContains;
        if (!byText || (flags & Qt::MatchCaseSensitive) || role != Qt::DisplayRole ||
            start.parent().isValid())
            return QStandardItemModel::match(start, role, value, hits, flags);

        const QString wanted = lookAlikeKey(value.toString());
        QModelIndexList found;
        const int rows = rowCount();
        for (int i = 0; i < rows && (hits < 0 || found.size() < hits); ++i) {
            int row = start.row() + i;
            if (row >= rows) {
                if (!(flags & Qt::MatchWrap)) break;
                row -= rows;
            }
            const QModelIndex entry = index(row, start.column());
            const QString key = lookAlikeKey(entry.data(role).toString());
            const bool matches = type == Qt::MatchFixedString  ? key == wanted
                                 : type == Qt::MatchStartsWith ? key.startsWith(wanted)
                                 : type == Qt::MatchEndsWith   ? key.endsWith(wanted)
                                                               : key.contains(wanted);
            if (matches) found.append(entry);
        }
        return found;
    }
};

}  // namespace

QString lookAlikeKey(const QString& text) {
    // The same twelve letters, Latin and then Cyrillic.
    static constexpr char16_t kLatin[] = u"ABCEHKMOPTXY";
    static constexpr char16_t kCyrillic[] = u"АВСЕНКМОРТХУ";
    QString key = text.toUpper();
    for (QChar& c : key)
        for (std::size_t i = 0; i + 1 < std::size(kLatin); ++i)
            if (c == kLatin[i]) c = kCyrillic[i];
    return key;
}

SortedComboBox::SortedComboBox(QWidget* parent) : QComboBox(parent), collator_(QLocale()) {
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
    setModel(new LookAlikeItemModel(0, 1, this));
    setMaxVisibleItems(25);
    // Styles that drop a list down as a menu (Fusion among them) show every entry, up to the
    // screen's height, whatever the limit; as a plain list the limit holds.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
}

int SortedComboBox::compare(const QString& a, const QString& b) const {
    const int byKey = collator_.compare(lookAlikeKey(a), lookAlikeKey(b));
    // Look-alike twins in different letters still get an order, so that a brand listed twice
    // never has its Latin-letter twin in between.
    return byKey != 0 ? byKey : collator_.compare(a, b);
}

void SortedComboBox::addSortedItem(const QString& text) {
    // After the last entry that does not sort behind the text: a repeated text lands right after
    // its twin, and entries already in place never move.
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (compare(itemText(middle), text) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    insertItem(low, text);
}

void SortedComboBox::addSortedItems(const QStringList& texts) {
    // The entries there and the new ones, in that order, sorted stably: just where one insertion
    // after another would have put them. Keys and collation keys are made once per text.
    QStringList all;
    for (int i = 0; i < count(); ++i) all.append(itemText(i));
    all.append(texts);
    std::vector<QCollatorSortKey> keys, byText;
    keys.reserve(std::size_t(all.size()));
    byText.reserve(std::size_t(all.size()));
    for (const QString& text : all) {
        keys.push_back(collator_.sortKey(lookAlikeKey(text)));
        byText.push_back(collator_.sortKey(text));
    }
    std::vector<std::size_t> order(std::size_t(all.size()));
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int byKey = keys[a].compare(keys[b]);
        return byKey != 0 ? byKey < 0 : byText[a].compare(byText[b]) < 0;
    });
    QStringList sorted;
    sorted.reserve(all.size());
    for (std::size_t i : order) sorted.append(all[qsizetype(i)]);
    const bool blocked = blockSignals(true);
    const int chosen = currentIndex();
    const QString chosenText = chosen >= 0 ? itemText(chosen) : QString();
    clear();
    addItems(sorted);
    setCurrentIndex(chosen >= 0 ? findText(chosenText) : -1);
    blockSignals(blocked);
}

}  // namespace tarvesko
