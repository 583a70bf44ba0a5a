// SPDX-License-Identifier: MIT
#pragma once

#include "ui/main_window/plant_window_handle.h"

namespace tarvesko {

// The window "Предприятие" as the main window sees it. The module of the window gives it; the
// tests and programs that link the window in take it from here.
std::unique_ptr<PlantWindowHandle> makePlantWindow(const PlantWindowSetup& setup);
PlantWindowFactory linkedPlantWindow();

}  // namespace tarvesko
