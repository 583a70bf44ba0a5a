// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <memory>

#include "calc/calculation_run.h"
#include "ui/main_window/form1.h"

namespace tarvesko {

class ReportViewerClient;

struct MainWindow {
    std::unique_ptr<Form1> form;
    // The report window's viewer, owned by the form.
    ReportViewerClient* viewer = nullptr;
};

// The main window as the program opens it, not yet shown: its first paint waits for nothing but
// the window itself. Right after it, the report viewer `viewerProgram` starts in the background
// (so that the first report is not kept waiting) and the program's icon is set (its drawing
// would load the SVG library before the paint).
// `materialsPath` is the user's own materials file (empty: the catalogue alone).
MainWindow createMainWindow(RunSetup setup, const QString& viewerProgram,
                            std::string materialsPath = {});

}  // namespace tarvesko
