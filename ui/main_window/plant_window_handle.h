// SPDX-License-Identifier: MIT
#pragma once

// What the main window needs of the window "Предприятие". That window, with the project file's
// libraries (SQLite, the workbook writer), is a module of its own that the program loads when the
// window is first wanted, so that a start of the program maps none of them.

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "calc/calculation_run.h"
#include "calc/material_set.h"

class QWidget;

namespace tarvesko {

class ReportWindows;

class PlantWindowHandle {
  public:
    virtual ~PlantWindowHandle() = default;
    // Shows the window in front.
    virtual void showInFront() = 0;
    // "Добавить в источник…": the inputs as typed, with the snapshot of their brand in
    // `materials`, go to a source the user chooses.
    virtual void addUse(const CalculationInput& typed, const MaterialSet& materials) = 0;
    // Reads the user's materials file afresh.
    virtual void reloadMaterials() = 0;
    virtual bool isVisible() const = 0;
};

struct PlantWindowSetup {
    char decimalSeparator = '.';
    std::string materialsPath;               // empty: the catalogue alone
    ReportWindows* reportWindows = nullptr;  // must outlive the window
    QWidget* parent = nullptr;               // the window is a window of its own, owned by it
    // "Взять из источника…": the selected use's inputs, its source's number among them.
    std::function<void(const CalculationInput&)> useTaken;
    // The project file the window opens in place of the last one (the file the program was
    // started with); empty: the last one.
    QString project;
};

// Makes the window; nothing, and `message` saying why in Russian, when it cannot.
using PlantWindowFactory =
    std::function<std::unique_ptr<PlantWindowHandle>(const PlantWindowSetup&, QString& message)>;

// The factory of the module installed with the program: beside it (a build tree) or in the
// program's library folder.
PlantWindowFactory plantWindowModule();
// The factory of the module in that file.
PlantWindowFactory plantWindowModuleAt(const QString& path);

// The name of the module's entry, a C function taking a PlantWindowSetup and a QString for the
// message, and giving a PlantWindowHandle the caller owns (null when it cannot).
inline constexpr char kPlantWindowEntry[] = "tarvesko_create_plant_window";
using PlantWindowEntry = PlantWindowHandle* (*)(const PlantWindowSetup&, QString&);

}  // namespace tarvesko
