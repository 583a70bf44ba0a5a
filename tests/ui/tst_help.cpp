// SPDX-License-Identifier: MIT
// The help and "О программе", reached from both windows as the user reaches them.
#include <xlsxwriter.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <algorithm>
#include <memory>

#include "calc/messages.h"
#include "report_window_test_fixture.h"
#include "ui/common/help_window.h"
#include "ui/common/qt_text.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/sorted_combo_box.h"
#include "ui/report_window/form2.h"
#include "ui/report_window/report_view.h"
#include "ui/report_window/report_window_host.h"
#include "ui_test_fixture.h"

using namespace tarvesko;
using namespace tarvesko::testsupport;

namespace {

// Collects the top-level widgets named HelpWindow that are on screen. Hidden ones are passed over,
// so an empty list means that no help is shown, and a size of 2 means that a second window was
// opened beside the first.
QList<QWidget*> helpWindows() {
    QList<QWidget*> found;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QStringLiteral("HelpWindow") && window->isVisible())
            found.append(window);
    return found;
}

}  // namespace

// The tests open the help by a user's action and then fetch it with openHelp(), which also holds
// them to a single window. The content checks look for Russian phrases in the help's plain text,
// so rewording the help can fail them.
class HelpTest : public ReportWindowTestBase {
    Q_OBJECT

  private:
    ReportView* reportView() const {
        Form2* window = reportWindow();
        return window ? webBrowser1(window) : nullptr;
    }

    // F1 as the user presses it: in the active main window, the focus in a text box.
    void pressF1InTheMainWindow() {
        form_->activateWindow();
        // Activation is asynchronous, so the key waits for it: in Qt a window's shortcuts answer
        // only while that window is active.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QTest::keyClick(findControl<QLineEdit>(*form_, "Text7"), Qt::Key_F1);
    }

    // The one help window, once it is open.
    QWidget* openHelp() const {
        // Polls for up to five seconds, since the window need not be up when the key press
        // returns. Null stands for both failures, no window and more than one, so callers only
        // test the pointer.
        if (!QTest::qWaitFor([] { return !helpWindows().isEmpty(); }, 5000)) return nullptr;
        return helpWindows().size() == 1 ? helpWindows().first() : nullptr;
    }

  private slots:
    void init() {
        QVERIFY(startTest());
        openMainWindow(scratchRunSetup());
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void cleanup() {
        // The help has no parent widget to delete it, as helpOpens() checks, so one left behind
        // would be counted by helpWindows() in the next test.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QStringLiteral("HelpWindow")) delete window;
        endTest();
    }

    void helpOpens_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("F1 in the main window") << "main";
        QTest::newRow("F1 in the report window") << "report";
        QTest::newRow("Справка in the report's menu") << "menu";
    }
    void helpOpens() {
        QFETCH(QString, how);
        if (how == "main") {
            pressF1InTheMainWindow();
        } else {
            QVERIFY(runAndWaitForLoad());
            ReportView* view = reportView();
            if (how == "report") {
                host_->window()->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(host_->window()));
                // The key goes to the focus proxy, the widget that takes the keyboard input on
                // behalf of the view.
                QVERIFY(view->focusProxy());
                QTest::keyClick(view->focusProxy(), Qt::Key_F1);
            } else {
                // The caller owns the menu, here through the unique_ptr. It is never popped up:
                // the entry is found by its text and triggered while the menu still lives.
                std::unique_ptr<QMenu> menu(view->createReportMenu());
                const QList<QAction*> entries = menu->actions();
                const auto help = std::find_if(entries.begin(), entries.end(), [](QAction* entry) {
                    return entry->text() == QStringLiteral("Справка");
                });
                QVERIFY(help != entries.end());
                (*help)->trigger();
            }
        }
        QWidget* help = openHelp();
        QVERIFY(help);
        QVERIFY(!help->parentWidget());
        const QString text = findControl<QTextBrowser>(*help, "HelpText")->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("Где лежит отчет")), qPrintable(text.left(300)));
        QVERIFY(text.contains(QStringLiteral("Не удалось записать отчет в файл ПУТЬ !!!")));
        QVERIFY(text.contains(QStringLiteral("Сохранить отчет как...")));
        QCOMPARE(watchdog_->texts(), QStringList());
    }

    // Each message a run can show is in the help with what to do about it, and a brand without
    // data leads to the materials window rather than away from the brand.
    void helpExplainsEveryMessageOfARun() {
        auto help = std::make_unique<HelpWindow>();
        const QString text = findControl<QTextBrowser>(*help, "HelpText")->toPlainText();
        // The whole list is gone through, so a message added to kRunMessages fails here until the
        // help quotes it.
        for (std::string_view message : messages::kRunMessages)
            QVERIFY2(text.contains(qtText(message)), qPrintable(qtText(message)));
        QVERIFY(text.contains(qtText(messages::reportNotWritten("ПУТЬ"))));
        QVERIFY(text.contains(
            QStringLiteral("Не удалось открыть окно отчета. Отчет записан в файл ПУТЬ !!!")));
        QVERIFY(text.contains(QStringLiteral("кнопкой «Справочник…»")));
        QVERIFY(!text.contains(QStringLiteral("выберите другую марку")));
        for (const char* section :
             {"Справочник материалов", "Предприятие", "Заполнить…", "Импорт…"})
            QVERIFY2(text.contains(QString::fromUtf8(section)), section);
    }

    void secondF1BringsTheSameWindowBack() {
        pressF1InTheMainWindow();
        // A QPointer becomes null when its window is deleted, so a second F1 that replaced the
        // window fails the comparison below instead of leaving a dangling pointer.
        QPointer<QWidget> first = openHelp();
        QVERIFY(first);
        first->move(first->pos() + QPoint(30, 20));
        const QPoint moved = first->pos();
        pressF1InTheMainWindow();
        QCOMPARE(openHelp(), first.data());
        QCOMPARE(first->pos(), moved);
    }

    void aboutTellsVersionLicenceAndLibraries() {
        const QString about = aboutText();
        QVERIFY(about.contains(qtText(settings::kVersionLine)));
        QVERIFY(about.contains(QStringLiteral("MIT")));
        // qVersion() names the Qt loaded at run time, while LXW_VERSION comes from the header this
        // test is compiled with.
        QVERIFY(about.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())));
        QVERIFY(about.contains(QStringLiteral("libxlsxwriter " LXW_VERSION)));
        QVERIFY(about.contains(QStringLiteral("Компилятор: ")));
    }

    void aboutFromTheHelpWindow() {
        pressF1InTheMainWindow();
        QWidget* help = openHelp();
        QVERIFY(help);
        QTest::mouseClick(findControl<QPushButton>(*help, "AboutButton"), Qt::LeftButton);
        QCOMPARE(watchdog_->messages().size(), 1);
        QCOMPARE(watchdog_->messages().first().caption, QStringLiteral("О программе"));
        QCOMPARE(watchdog_->texts().first(), aboutText());
    }

    // Last: it ends the application's event loop, as closing the last window does for the user.
    void helpDoesNotKeepTheProgramRunning() {
        pressF1InTheMainWindow();
        QVERIFY(openHelp());
        // Posted with a zero timer, so that the close happens inside exec() below and has a
        // running loop to end.
        QTimer::singleShot(0, form_.get(), [this] { form_->close(); });
        // Should the help keep the program running, this ends the loop with another code.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
        QCOMPARE(QApplication::exec(), 0);
        // The program's end takes the help window with it.
        QVERIFY(helpWindows().isEmpty());
    }
};

TARVESKO_REPORT_WINDOW_TEST_MAIN(HelpTest)
#include "tst_help.moc"
