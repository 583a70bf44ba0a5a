// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "ui/main_window/plant_window_handle.h"

namespace tarvesko {
namespace {

// Where the module is looked for: beside the program, then the folder the package installs it
// in, relative to the program's. Never the working folder or a path from the environment.
QStringList moduleCandidates() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString file = QStringLiteral(TARVESKO_PLANT_MODULE_FILE);
    return {programFolder + QLatin1Char('/') + file,
            QDir::cleanPath(programFolder + QStringLiteral("/" TARVESKO_PLANT_MODULE_FROM_BIN "/") +
                            file)};
}

// The window from the first of `candidates` that is there.
PlantWindowFactory moduleFactory(QStringList candidates) {
    return [candidates](const PlantWindowSetup& setup,
                        QString& message) -> std::unique_ptr<PlantWindowHandle> {
        for (const QString& path : candidates) {
            if (!QFileInfo::exists(path)) continue;
            QLibrary module(path);
            // The module stays loaded: its window may be made again after it was closed.
            module.setLoadHints(QLibrary::PreventUnloadHint);
            const auto entry =
                reinterpret_cast<PlantWindowEntry>(module.resolve(kPlantWindowEntry));
            if (!entry) {
                message = QStringLiteral("Не удалось загрузить окно «Предприятие» из файла %1: %2")
                              .arg(QDir::toNativeSeparators(path), module.errorString());
                return nullptr;
            }
            std::unique_ptr<PlantWindowHandle> window(entry(setup, message));
            if (!window && message.isEmpty())
                message = QStringLiteral("Не удалось открыть окно «Предприятие».");
            return window;
        }
        message = QStringLiteral(
                      "Не найден файл окна «Предприятие» %1. Установите программу "
                      "заново.")
                      .arg(QDir::toNativeSeparators(candidates.constLast()));
        return nullptr;
    };
}

}  // namespace

PlantWindowFactory plantWindowModule() {
    // The program's folder is looked up when the window is first wanted, not at the start.
    return [](const PlantWindowSetup& setup, QString& message) {
        return moduleFactory(moduleCandidates())(setup, message);
    };
}

PlantWindowFactory plantWindowModuleAt(const QString& path) { return moduleFactory({path}); }

}  // namespace tarvesko
