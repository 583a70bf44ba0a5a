// SPDX-License-Identifier: MIT
#pragma once

#include "ui/report_window/viewer_setup.h"
#include "ui_test_fixture.h"

// The application is made the way the report viewer makes it, so that the browser and the
// report's URL scheme behave as they do for the user.
#define TARVESKO_REPORT_WINDOW_TEST_MAIN(TestClass)             \
    int main(int argc, char** argv) {                           \
        tarvesko::testing::IsolatedHome home;                   \
        tarvesko::prepareBeforeApplication();                   \
        QApplication application(argc, argv);                   \
        tarvesko::installReportWindowTranslations(application); \
        QTEST_DISABLE_KEYPAD_NAVIGATION                         \
        TestClass test;                                         \
        return QTest::qExec(&test, argc, argv);                 \
    }
