// SPDX-License-Identifier: MIT
#include "ui/main_window/sorted_combo_box.h"

namespace tarvesko {

SortedComboBox::SortedComboBox(QWidget* parent) : QComboBox(parent), collator_(QLocale()) {
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

void SortedComboBox::addSortedItem(const QString& text) {
    // After the last entry that does not sort behind the text: a repeated text lands right after
    // its twin, and entries already in place never move.
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (collator_.compare(itemText(middle), text) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    insertItem(low, text);
}

}  // namespace tarvesko
