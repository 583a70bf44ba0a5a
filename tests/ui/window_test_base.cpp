// SPDX-License-Identifier: MIT
#include "window_test_base.h"

#include <QStringList>
#include <QTest>
#include <utility>

namespace tarvesko::testsupport {

// Sets up and takes down what a main window test works on, in nested order: folder, watchdog,
// window, then the reverse. The control finders need a window from openMainWindow(). The paths
// need the folder from startTest().
bool WindowTestBase::startTest() {
    folder_ = std::make_unique<QTemporaryDir>();
    if (!folder_->isValid()) return false;
    watchdog_ = std::make_unique<ModalWatchdog>();
    return true;
}

void WindowTestBase::endTest() {
    // The window goes first, while the watchdog still runs, so that a dialog opened by its closing
    // is still answered and recorded.
    form_.reset();
    QCOMPARE(watchdog_->unexpected(), QStringList());
    watchdog_.reset();
    folder_.reset();
}

void WindowTestBase::openMainWindow(RunSetup setup, std::unique_ptr<ReportWindows> reportWindows) {
    form_ = std::make_unique<Form1>(std::move(setup), std::move(reportWindows));
    form_->show();
}

RunSetup WindowTestBase::scratchRunSetup() const { return temporaryRunSetup(*folder_); }

QLineEdit* WindowTestBase::textBox(const QString& name) const {
    return findControl<QLineEdit>(*form_, name);
}

SortedComboBox* WindowTestBase::combo1() const {
    return findControl<SortedComboBox>(*form_, "Combo1");
}

QComboBox* WindowTestBase::combo2() const { return findControl<QComboBox>(*form_, "Combo2"); }

QPushButton* WindowTestBase::command1() const {
    return findControl<QPushButton>(*form_, "Command1");
}

QString WindowTestBase::reportPath() const {
    return folder_->filePath(QStringLiteral("tarvesko.htm"));
}

}  // namespace tarvesko::testsupport
