// SPDX-License-Identifier: MIT
// The report window, driven through the main window as the user drives it: when it opens,
// where, what it shows, and what it leaves alone; its links, menu and exports.
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QWebEngineSettings>
#include <memory>

#include "ui/common/qt_text.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/sorted_combo_box.h"
#include "ui/report_window/form2.h"
#include "ui/report_window/report_display.h"
#include "ui/report_window/report_export.h"
#include "ui/report_window/report_page.h"
#include "ui/report_window/report_scheme.h"
#include "ui/report_window/report_view.h"
#include "ui/report_window/report_window_host.h"
#include "ui_test_fixture.h"

using namespace tarvesko;
using namespace tarvesko::testing;

namespace {

constexpr int kLoadTimeout = 60000;

QString plainTextOf(ReportView* view) {
    QString text;
    bool done = false;
    view->page()->toPlainText([&](const QString& result) {
        text = result;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kLoadTimeout)) return QStringLiteral("<timeout>");
    return text;
}

QString htmlOf(ReportView* view) {
    QString html;
    bool done = false;
    view->page()->toHtml([&](const QString& result) {
        html = result;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kLoadTimeout)) return QStringLiteral("<timeout>");
    return html;
}

bool isCentred(const QWidget& window) {
    const QRect screen = window.screen()->geometry();
    const QPoint offset = window.frameGeometry().center() - screen.center();
    return qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1;
}

}  // namespace

class Form2Test : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<ModalWatchdog> watchdog_;
    std::unique_ptr<Form1> form_;

    Form2* reportWindow() const { return form_->reportWindows().window(); }
    QString reportPath() const { return folder_->filePath(QStringLiteral("tarvesko.htm")); }

    // A run with the example's choices; returns once the report window has loaded the page.
    bool runAndWaitForLoad() {
        form_->Combo1->setCurrentIndex(form_->Combo1->findText(QStringLiteral("НЦ-0135")));
        form_->Combo2->setCurrentIndex(form_->Combo2->findText(QStringLiteral("Пневматический")));
        QPointer<Form2> before = reportWindow();
        std::unique_ptr<QSignalSpy> loaded;
        if (before)
            loaded =
                std::make_unique<QSignalSpy>(before->WebBrowser1, &QWebEngineView::loadFinished);
        QTest::mouseClick(form_->Command1, Qt::LeftButton);
        if (!reportWindow()) return false;
        if (reportWindow() != before)
            loaded = std::make_unique<QSignalSpy>(reportWindow()->WebBrowser1,
                                                  &QWebEngineView::loadFinished);
        if (loaded->isEmpty() && !loaded->wait(kLoadTimeout)) return false;
        return loaded->first().first().toBool();
    }

  private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        watchdog_ = std::make_unique<ModalWatchdog>();
        form_ = std::make_unique<Form1>(temporaryRunSetup(*folder_));
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void cleanup() {
        form_.reset();
        QCOMPARE(watchdog_->unexpected(), QStringList());
        watchdog_.reset();
        folder_.reset();
    }

    void noReportWindowBeforeTheFirstGoodRun() {
        QVERIFY(!reportWindow());
        QTest::mouseClick(form_->Command1, Qt::LeftButton);
        QCOMPARE(watchdog_->texts().size(), 2);
        QVERIFY(!reportWindow());
    }

    void firstGoodRunOpensCentredWindowShowingTheReport() {
        QVERIFY(runAndWaitForLoad());
        Form2* window = reportWindow();
        QVERIFY(window->isVisible());
        QVERIFY(!window->parentWidget());
        QCOMPARE(window->windowTitle(),
                 QStringLiteral(
                     "Отчет (расчет выбросов загрязняющих веществ от операций окраски и сушки)"));
        QCOMPARE(window->size(), QSize(632, 453));
        QVERIFY(isCentred(*window));
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(window->WebBrowser1->geometry(), QRect(0, 8, 633, 441));
        QCOMPARE(reportPathOf(window->WebBrowser1->url()), reportPath());
        QVERIFY(
            !window->WebBrowser1->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));

        const QString text = plainTextOf(window->WebBrowser1);
        QVERIFY2(text.contains(
                     QStringLiteral("Расход грунтовки марки НЦ-0135 составляет - 470 кг. в год.")),
                 qPrintable(text.left(300)));
        QVERIFY(text.contains(QStringLiteral("Итого по источнику")));
        QVERIFY(text.contains(QStringLiteral("Содержание δx")));
        QVERIFY(form_->isEnabled());
        // The file itself keeps the Symbol font's letter.
        QFile file(reportPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("<FONT face=Symbol size=4>d</FONT>"));
    }

    void laterGoodRunReusesTheWindowWhereItStands() {
        QVERIFY(runAndWaitForLoad());
        QPointer<Form2> window = reportWindow();
        window->move(window->pos() + QPoint(-40, 30));
        const QPoint moved = window->pos();
        form_->Text1->setText(QStringLiteral("940"));
        QVERIFY(runAndWaitForLoad());
        QCOMPARE(reportWindow(), window.data());
        QCOMPARE(window->pos(), moved);
        QCOMPARE(form_->Text5->text(), QStringLiteral("5.22"));
        QVERIFY(plainTextOf(window->WebBrowser1)
                    .contains(QStringLiteral("составляет - 940 кг. в год.")));
    }

    void runWithInputErrorLeavesTheWindowAlone() {
        QVERIFY(runAndWaitForLoad());
        Form2* window = reportWindow();
        const QPoint where = window->pos();
        QSignalSpy started(window->WebBrowser1, &QWebEngineView::loadStarted);
        form_->Text1->setText(QStringLiteral("940"));
        form_->Text4->setText(QStringLiteral("0"));
        QTest::mouseClick(form_->Command1, Qt::LeftButton);
        QCOMPARE(watchdog_->texts(), QStringList{"Рабочих дней в году не может быть 0 !!!"});
        // The file now holds the new run; the window still shows the earlier one.
        QFile file(reportPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(displayHtml(file.readAll()).contains(QStringLiteral("составляет - 940 кг.")));
        const QString text = plainTextOf(window->WebBrowser1);
        QVERIFY(text.contains(QStringLiteral("составляет - 470 кг. в год.")));
        QCOMPARE(started.size(), 0);
        QCOMPARE(reportWindow(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->pos(), where);
    }

    void closedWindowReopensCentred() {
        QVERIFY(runAndWaitForLoad());
        QPointer<Form2> first = reportWindow();
        first->move(first->pos() + QPoint(50, 50));
        QVERIFY(first->close());
        QVERIFY(!form_->reportWindows().window() || !form_->reportWindows().window()->isVisible());
        QVERIFY(runAndWaitForLoad());
        QVERIFY(first.isNull());
        QVERIFY(reportWindow()->isVisible());
        QVERIFY(isCentred(*reportWindow()));
    }

    void browserKeepsItsRectangleWhenResized() {
        QVERIFY(runAndWaitForLoad());
        Form2* window = reportWindow();
        window->resize(900, 700);
        QTest::qWait(0);
        QCOMPARE(window->WebBrowser1->geometry(), QRect(0, 8, 633, 441));
        window->resize(300, 200);
        QTest::qWait(0);
        QCOMPARE(window->WebBrowser1->geometry(), QRect(0, 8, 633, 441));
    }

    void programEndsOnlyWithTheLastWindow() {
        // Qt ends the program when no window is left visible; neither window owns the other.
        auto openWindows = [] {
            QStringList names;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible()) names.append(window->objectName());
            names.sort();
            return names;
        };
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());
        QVERIFY(runAndWaitForLoad());
        QPointer<Form2> window = reportWindow();
        QCOMPARE(openWindows(), (QStringList{"Form1", "Form2"}));
        QVERIFY(form_->close());
        QCOMPARE(openWindows(), QStringList{"Form2"});
        QVERIFY(window->close());
        QCOMPARE(openWindows(), QStringList());
    }

    void linksOpenOutsideTheReport() {
        RecordingOpenDocumentService desktop;
        QVERIFY(runAndWaitForLoad());
        ReportPage* page = reportWindow()->WebBrowser1->reportPage();
        const QUrl site(qtText(settings::kSiteAddress));
        const QUrl mail(
            QStringLiteral("mailto:") + qtText(settings::kContactEmail) +
            QStringLiteral("?body=Мое мнение о программе тарвеско&subject=Автору сайта о ПДВ"));
        QVERIFY(
            !page->acceptNavigationRequest(site, QWebEnginePage::NavigationTypeLinkClicked, true));
        QVERIFY(
            !page->acceptNavigationRequest(mail, QWebEnginePage::NavigationTypeLinkClicked, true));
        QCOMPARE(desktop.opened.size(), 2);
        QCOMPARE(QUrl(desktop.opened[0]), site);
        QCOMPARE(QUrl(desktop.opened[1]), mail);
        QVERIFY(page->acceptNavigationRequest(reportUrl(reportPath()),
                                              QWebEnginePage::NavigationTypeTyped, true));
        QVERIFY(!page->acceptNavigationRequest(QUrl(QStringLiteral("http://example.org/")),
                                               QWebEnginePage::NavigationTypeRedirect, true));
        QCOMPARE(desktop.opened.size(), 2);
    }

    void contextMenuInRussian() {
        QVERIFY(runAndWaitForLoad());
        std::unique_ptr<QMenu> menu(reportWindow()->WebBrowser1->createReportMenu());
        QStringList texts;
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) texts.append(action->text());
        QCOMPARE(texts, (QStringList{"Копировать", "Копировать весь отчет", "Выделить все",
                                     "Печать...", "Сохранить как PDF...",
                                     "Экспорт в Word (.odt)...", "Экспорт в Excel (.xlsx)..."}));
        QVERIFY(!menu->actions().first()->isEnabled());  // nothing selected yet
    }

    void copyWholeReportGivesTextWithDelta() {
        QVERIFY(runAndWaitForLoad());
        QApplication::clipboard()->clear();
        reportWindow()->WebBrowser1->copyWholeReport();
        QVERIFY(QTest::qWaitFor([] { return !QApplication::clipboard()->text().isEmpty(); },
                                kLoadTimeout));
        QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("Итого по источнику")));
        QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("δ")));
        QVERIFY(QApplication::clipboard()->mimeData()->hasHtml());
    }

    void exports_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("begins");
        QTest::addColumn<QByteArray>("holds");
        QTest::newRow("PDF") << "pdf" << QByteArray("%PDF") << QByteArray();
        QTest::newRow("Word: OpenDocument text")
            << "odt" << QByteArray("PK") << QByteArray("application/vnd.oasis.opendocument.text");
        QTest::newRow("Excel: workbook")
            << "xlsx" << QByteArray("PK") << QByteArray("xl/worksheets/sheet1.xml");
    }
    void exports() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, begins);
        QFETCH(QByteArray, holds);
        QVERIFY(runAndWaitForLoad());
        ReportView* view = reportWindow()->WebBrowser1;
        const QString path = folder_->filePath(QStringLiteral("export.") + kind);
        QSignalSpy finished(view, &ReportView::exportFinished);
        if (kind == "pdf") view->saveAsPdf(path);
        if (kind == "odt") view->exportForWord(path);
        if (kind == "xlsx") view->exportForExcel(path);
        QVERIFY(finished.size() == 1 || finished.wait(kLoadTimeout));
        QCOMPARE(finished.first().at(1).toBool(), true);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith(begins));
        QVERIFY(bytes.contains(holds));
    }

    void excelTableIsTheDisplayedSummary() {
        QVERIFY(runAndWaitForLoad());
        const SummaryTable shown = summaryTableOf(htmlOf(reportWindow()->WebBrowser1));
        QFile file(reportPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const SummaryTable written = summaryTableOf(displayHtml(file.readAll()));
        QCOMPARE(shown.header, written.header);
        QCOMPARE(shown.rows.size(), 8);  // the aerosol and seven substances
        QCOMPARE(shown.rows.size(), written.rows.size());
        for (qsizetype i = 0; i < shown.rows.size(); ++i) {
            QCOMPARE(shown.rows[i].code, written.rows[i].code);
            QCOMPARE(shown.rows[i].maxOneTime, written.rows[i].maxOneTime);
            QCOMPARE(shown.rows[i].gross, written.rows[i].gross);
        }
        QCOMPARE(shown.rows[0].code, QStringLiteral("2902"));
        QCOMPARE(shown.rows[0].gross, 0.05217);
    }
};

TARVESKO_UI_TEST_MAIN(Form2Test)
#include "tst_form2.moc"
