// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

namespace tarvesko {

// The run's message: modal for the whole application, one OK button, no icon, captioned with the
// program's title. Returns when the user has closed it.
void showRunMessage(QWidget* parent, const QString& text);

}  // namespace tarvesko
