// SPDX-License-Identifier: MIT
#pragma once

#include <QCollator>
#include <QComboBox>
#include <QString>

namespace tarvesko {

// The text a brand is sorted and found by: upper case, with the Latin letters that look like
// Cyrillic ones (A B C E H K M O P T X Y) written as those. The catalogue spells a few brands
// with Latin look-alikes ("XC-010"); this way they stand among their Cyrillic kin and either
// keyboard finds them.
QString lookAlikeKey(const QString& text);

// A drop-down list that keeps its entries in alphabetical order whatever the order of adding:
// look-alike Latin and Cyrillic letters as one, then case-insensitive collation of the user's
// locale. Equal entries stay next to each other. Typing finds an entry by its beginning in the
// same way, while every entry keeps its text exactly as added. The list drops down at most 25
// entries at a time.
class SortedComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit SortedComboBox(QWidget* parent = nullptr);

    void addSortedItem(const QString& text);
    // Adds many at once, each where addSortedItem would put it, in one sort: a list of a thousand
    // and more is filled without a search per entry.
    void addSortedItems(const QStringList& texts);
    // Below 0 when `a` goes before `b`, 0 when they may go in either order, above 0 otherwise.
    int compare(const QString& a, const QString& b) const;

  private:
    QCollator collator_;
};

}  // namespace tarvesko
