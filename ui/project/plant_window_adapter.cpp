// SPDX-License-Identifier: MIT
#include "ui/project/plant_window_adapter.h"

#include <QPointer>

#include "project/project.h"
#include "ui/project/plant_window.h"

namespace tarvesko {
namespace {

// Puts a PlantWindow behind the PlantWindowHandle interface, so that callers need not know the
// widget class. Calls are passed straight on, except that addUse first takes the snapshot of the
// typed brand out of the material set. The factory at the end wraps the same construction in a
// function object and leaves its QString argument untouched.
class PlantWindowAdapter final : public PlantWindowHandle {
  public:
    explicit PlantWindowAdapter(const PlantWindowSetup& setup)
        : window_(new PlantWindow(setup.decimalSeparator, setup.materialsPath, *setup.reportWindows,
                                  setup.parent, setup.project)) {
        if (setup.useTaken)
            QObject::connect(window_, &PlantWindow::useTaken, window_, setup.useTaken);
    }
    // QPointer turns null when the parent deletes the window first, and deleting null does
    // nothing, so the window is destroyed once.
    ~PlantWindowAdapter() override { delete window_.data(); }

    void showInFront() override { window_->showInFront(); }
    void addUse(const CalculationInput& typed, const MaterialSet& materials) override {
        window_->addUse(typed, project::snapshotOf(materials, typed.brand));
    }
    void reloadMaterials() override { window_->reloadMaterials(); }
    bool isVisible() const override { return window_->isVisible(); }

  private:
    // A child of the main window, which may go first.
    QPointer<PlantWindow> window_;
};

}  // namespace

std::unique_ptr<PlantWindowHandle> makePlantWindow(const PlantWindowSetup& setup) {
    return std::make_unique<PlantWindowAdapter>(setup);
}

PlantWindowFactory linkedPlantWindow() {
    return [](const PlantWindowSetup& setup, QString&) { return makePlantWindow(setup); };
}

}  // namespace tarvesko
