// SPDX-License-Identifier: MIT
#include "ui/common/message_box.h"

#include <QMessageBox>

#include "desktop/settings.h"
#include "ui/common/qt_text.h"

namespace tarvesko {

// Shows a stack-allocated box through a nested event loop, so timers and queued events still run
// in the program while the caller waits.
void showRunMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, qtText(settings::kApplicationTitle), text, QMessageBox::Ok,
                    parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace tarvesko
