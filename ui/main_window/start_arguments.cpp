// SPDX-License-Identifier: MIT
#include "ui/main_window/start_arguments.h"

#include <QFileInfo>

namespace tarvesko {

QString projectArgument(const QStringList& arguments) {
    bool optionsEnded = false;
    // Entry 0 is the program's name, so the search begins at 1.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // An empty argument is passed over even after "--", but there "-a" or a second "--" counts
        // as a file name.
        if (argument.isEmpty() || (!optionsEnded && argument.startsWith(QLatin1Char('-'))))
            continue;
        return QFileInfo(argument).absoluteFilePath();
    }
    return {};
}

}  // namespace tarvesko
