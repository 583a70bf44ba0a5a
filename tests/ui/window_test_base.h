// SPDX-License-Identifier: MIT
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "calc/calculation_run.h"
#include "ui/common/report_windows.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/sorted_combo_box.h"
#include "ui_test_fixture.h"

namespace tarvesko::testsupport {

// What the suites of the main window hold for each test: a scratch folder of its own, the
// answers to the message boxes it opens, and the main window writing its report into that
// folder. A suite derives from it and calls startTest() from init() and endTest() from
// cleanup(); what it sees of the main window beyond these controls stays its own.
class WindowTestBase : public QObject {
  protected:
    // A new scratch folder and a new watchdog; false when no folder could be made.
    bool startTest();
    // Closes the main window, then compares the dialogs nobody expected with none (which ends
    // the test there when it fails), then removes the watchdog and the folder.
    void endTest();

    // The main window on `setup`, showing its reports through `reportWindows`; shown, not yet
    // waited for. A window open before is closed after the new one is made.
    void openMainWindow(RunSetup setup, std::unique_ptr<ReportWindows> reportWindows);
    // A run setup with a point as decimal separator, writing tarvesko.htm into the scratch
    // folder.
    RunSetup scratchRunSetup() const;

    // The controls, found by their design names.
    QLineEdit* textBox(const QString& name) const;
    SortedComboBox* combo1() const;
    QComboBox* combo2() const;
    QPushButton* command1() const;
    // Where the main window writes its report.
    QString reportPath() const;

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<ModalWatchdog> watchdog_;
    std::unique_ptr<Form1> form_;
};

}  // namespace tarvesko::testsupport
