// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace tarvesko {

// The project file `tarvesko FILE` was started with (a double click on a project in the file
// manager): the first argument after the program's name that is no option, every one after "--"
// counting, made absolute against the working folder so that the recent projects name it
// wherever the program starts next. Empty when there is none.
QString projectArgument(const QStringList& arguments);

}  // namespace tarvesko
