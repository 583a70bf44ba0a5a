// SPDX-License-Identifier: MIT
#include "message_box.h"

#include <QMessageBox>

#include "qt_text.h"
#include "settings.h"

namespace tarvesko {

// Blocks the caller in a nested event loop until the user dismisses an application-modal box with
// one OK button.
void showRunMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, qtText(settings::kApplicationTitle), text, QMessageBox::Ok,
                    parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace tarvesko
