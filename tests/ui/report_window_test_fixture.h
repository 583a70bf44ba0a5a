// SPDX-License-Identifier: MIT
#pragma once

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <memory>
#include <utility>

#include "ui/main_window/form1.h"
#include "ui/report_window/form2.h"
#include "ui/report_window/report_view.h"
#include "ui/report_window/report_window_host.h"
#include "ui/report_window/viewer_setup.h"
#include "ui_test_fixture.h"
#include "window_test_base.h"

namespace tarvesko::testsupport {

inline constexpr int kLoadTimeout = 60000;

// A run of the worked example (НЦ-0135, Пневматический) in `form`, whose report windows `host`
// keeps in this process; returns once the report window has loaded the page.
inline bool runExampleAndWaitForLoad(Form1& form, ReportWindowHost& host) {
    const auto view = [](const Form2* window) {
        return findControl<ReportView>(*window, "WebBrowser1");
    };
    auto* brands = findControl<QComboBox>(form, "Combo1");
    auto* methods = findControl<QComboBox>(form, "Combo2");
    brands->setCurrentIndex(brands->findText(QStringLiteral("НЦ-0135")));
    methods->setCurrentIndex(methods->findText(QStringLiteral("Пневматический")));
    QPointer<Form2> before = host.window();
    std::unique_ptr<QSignalSpy> loaded;
    if (before) loaded = std::make_unique<QSignalSpy>(view(before), &QWebEngineView::loadFinished);
    QTest::mouseClick(findControl<QPushButton>(form, "Command1"), Qt::LeftButton);
    if (!host.window()) return false;
    if (host.window() != before)
        loaded = std::make_unique<QSignalSpy>(view(host.window()), &QWebEngineView::loadFinished);
    if (loaded->isEmpty() && !loaded->wait(kLoadTimeout)) return false;
    return loaded->first().first().toBool();
}

// The suites of the report window: what the main window's suites hold, the main window's report
// windows made by a host kept in this process, as the report viewer keeps it in its own.
class ReportWindowTestBase : public WindowTestBase {
  protected:
    using WindowTestBase::openMainWindow;
    // The main window on `setup`, with a new host of its report windows.
    void openMainWindow(RunSetup setup) {
        auto host = std::make_unique<ReportWindowHost>();
        host_ = host.get();
        openMainWindow(std::move(setup), std::move(host));
    }
    // A run with the example's choices; returns once the report window has loaded the page.
    bool runAndWaitForLoad() { return runExampleAndWaitForLoad(*form_, *host_); }

    // The report window, once a run has opened it.
    Form2* reportWindow() const { return host_->window(); }
    static ReportView* webBrowser1(const Form2* window) {
        return findControl<ReportView>(*window, "WebBrowser1");
    }

    ReportWindowHost* host_ = nullptr;
};

}  // namespace tarvesko::testsupport

// The application is made the way the report viewer makes it, so that the browser and the
// report's URL scheme behave as they do for the user.
#define TARVESKO_REPORT_WINDOW_TEST_MAIN(TestClass)             \
    int main(int argc, char** argv) {                           \
        tarvesko::testsupport::IsolatedHome home;               \
        tarvesko::prepareBeforeApplication();                   \
        QApplication application(argc, argv);                   \
        tarvesko::useCNumericLocale();                          \
        tarvesko::installReportWindowTranslations(application); \
        QTEST_DISABLE_KEYPAD_NAVIGATION                         \
        TestClass test;                                         \
        return QTest::qExec(&test, argc, argv);                 \
    }
