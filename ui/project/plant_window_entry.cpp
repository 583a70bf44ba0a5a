// SPDX-License-Identifier: MIT
// The entry of the module of the window "Предприятие", which the main program loads when the
// window is first wanted (ui/main_window/plant_window_handle.h).
#include <QtGlobal>

#include "ui/project/plant_window_adapter.h"

extern "C" Q_DECL_EXPORT tarvesko::PlantWindowHandle* tarvesko_create_plant_window(
    const tarvesko::PlantWindowSetup& setup, QString& message) {
    static_assert(
        std::is_same_v<decltype(&tarvesko_create_plant_window), tarvesko::PlantWindowEntry>);
    (void)message;
    return tarvesko::makePlantWindow(setup).release();
}
