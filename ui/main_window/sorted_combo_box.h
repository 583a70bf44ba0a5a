// SPDX-License-Identifier: MIT
#pragma once

#include <QCollator>
#include <QComboBox>

namespace tarvesko {

// A drop-down list that keeps its entries in alphabetical order whatever the order of adding:
// case-insensitive collation of the user's locale. Equal entries stay next to each other.
class SortedComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit SortedComboBox(QWidget* parent = nullptr);

    void addSortedItem(const QString& text);
    const QCollator& collator() const { return collator_; }

  private:
    QCollator collator_;
};

}  // namespace tarvesko
