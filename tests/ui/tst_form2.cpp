// SPDX-License-Identifier: MIT
// The report window, driven through the main window as the user drives it: when it opens,
// where, what it shows, and what it leaves alone; its links, menu and exports.
#include <sys/stat.h>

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

#include "calc/numbers.h"
#include "report/summary_table.h"
#include "report_window_test_fixture.h"
#include "ui/common/qt_text.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/sorted_combo_box.h"
#include "ui/report_window/form2.h"
#include "ui/report_window/report_display.h"
#include "ui/report_window/report_page.h"
#include "ui/report_window/report_scheme.h"
#include "ui/report_window/report_view.h"
#include "ui/report_window/report_window_host.h"
#include "workbook_reader.h"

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
    // The report window's host, kept in this process as the report viewer keeps it in its own.
    ReportWindowHost* host_ = nullptr;

    Form2* reportWindow() const { return host_->window(); }
    // The controls, found by their design names.
    QLineEdit* textBox(const QString& name) const { return findControl<QLineEdit>(*form_, name); }
    SortedComboBox* combo1() const { return findControl<SortedComboBox>(*form_, "Combo1"); }
    QComboBox* combo2() const { return findControl<QComboBox>(*form_, "Combo2"); }
    QPushButton* command1() const { return findControl<QPushButton>(*form_, "Command1"); }
    static ReportView* webBrowser1(const Form2* window) {
        return findControl<ReportView>(*window, "WebBrowser1");
    }
    QString reportPath() const { return folder_->filePath(QStringLiteral("tarvesko.htm")); }

    // Has the open report window show the report file again, as a later run would.
    bool reloadReport() {
        ReportView* view = webBrowser1(reportWindow());
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        view->showReport(QFile::encodeName(reportPath()).toStdString());
        return loaded.wait(kLoadTimeout) && loaded.first().first().toBool();
    }
    void replaceReportFile(const QByteArray& bytes) const {
        QFile file(reportPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // A run with the example's choices; returns once the report window has loaded the page.
    bool runAndWaitForLoad() {
        combo1()->setCurrentIndex(combo1()->findText(QStringLiteral("НЦ-0135")));
        combo2()->setCurrentIndex(combo2()->findText(QStringLiteral("Пневматический")));
        QPointer<Form2> before = reportWindow();
        std::unique_ptr<QSignalSpy> loaded;
        if (before)
            loaded =
                std::make_unique<QSignalSpy>(webBrowser1(before), &QWebEngineView::loadFinished);
        QTest::mouseClick(command1(), Qt::LeftButton);
        if (!reportWindow()) return false;
        if (reportWindow() != before)
            loaded = std::make_unique<QSignalSpy>(webBrowser1(reportWindow()),
                                                  &QWebEngineView::loadFinished);
        if (loaded->isEmpty() && !loaded->wait(kLoadTimeout)) return false;
        return loaded->first().first().toBool();
    }

    // What the report window's Excel export writes, read back; empty when it failed.
    WorkbookSheet exportedWorkbook() const {
        ReportView* view = webBrowser1(reportWindow());
        const QString path = folder_->filePath(QStringLiteral("summary.xlsx"));
        QFile::remove(path);
        QSignalSpy finished(view, &ReportView::exportFinished);
        view->exportForExcel(path);
        if (finished.size() != 1 || !finished.first().at(1).toBool()) return {};
        return readFirstSheet(path);
    }

    void openMainWindow(RunSetup setup) {
        auto host = std::make_unique<ReportWindowHost>();
        host_ = host.get();
        form_ = std::make_unique<Form1>(std::move(setup), std::move(host));
        form_->show();
    }

  private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        watchdog_ = std::make_unique<ModalWatchdog>();
        openMainWindow(temporaryRunSetup(*folder_));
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
        QTest::mouseClick(command1(), Qt::LeftButton);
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
        QCOMPARE(webBrowser1(window)->geometry(), QRect(0, 8, 633, 441));
        QCOMPARE(webBrowser1(window)->url(), reportPageUrl());
        QVERIFY(
            !webBrowser1(window)->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));

        const QString text = plainTextOf(webBrowser1(window));
        QVERIFY2(text.contains(
                     QStringLiteral("Расход грунтовки марки НЦ-0135 составляет - 470 кг. в год.")),
                 qPrintable(text.left(300)));
        QVERIFY(text.contains(qtText(kSummaryHeading)));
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
        textBox("Text1")->setText(QStringLiteral("940"));
        QVERIFY(runAndWaitForLoad());
        QCOMPARE(reportWindow(), window.data());
        QCOMPARE(window->pos(), moved);
        QCOMPARE(textBox("Text5")->text(), QStringLiteral("5.22"));
        QVERIFY(plainTextOf(webBrowser1(window))
                    .contains(QStringLiteral("составляет - 940 кг. в год.")));
    }

    void runWithInputErrorLeavesTheWindowAlone() {
        QVERIFY(runAndWaitForLoad());
        Form2* window = reportWindow();
        const QPoint where = window->pos();
        QSignalSpy started(webBrowser1(window), &QWebEngineView::loadStarted);
        textBox("Text1")->setText(QStringLiteral("940"));
        textBox("Text4")->setText(QStringLiteral("0"));
        QTest::mouseClick(command1(), Qt::LeftButton);
        QCOMPARE(watchdog_->texts(), QStringList{"Рабочих дней в году не может быть 0 !!!"});
        // The file now holds the new run; the window still shows the earlier one.
        QFile file(reportPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(displayHtml(file.readAll()).contains(QStringLiteral("составляет - 940 кг.")));
        const QString text = plainTextOf(webBrowser1(window));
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
        QVERIFY(!reportWindow() || !reportWindow()->isVisible());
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
        QCOMPARE(webBrowser1(window)->geometry(), QRect(0, 8, 633, 441));
        window->resize(300, 200);
        QTest::qWait(0);
        QCOMPARE(webBrowser1(window)->geometry(), QRect(0, 8, 633, 441));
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
        ReportPage* page = webBrowser1(reportWindow())->reportPage();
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
        QVERIFY(page->acceptNavigationRequest(reportPageUrl(), QWebEnginePage::NavigationTypeTyped,
                                              true));
        // Nothing else of the scheme, no frame, no local file, and no link but web and mail.
        QVERIFY(!page->acceptNavigationRequest(reportPageUrl(), QWebEnginePage::NavigationTypeTyped,
                                               false));
        QVERIFY(!page->acceptNavigationRequest(QUrl(QStringLiteral("tarvesko-report:/etc/passwd")),
                                               QWebEnginePage::NavigationTypeTyped, true));
        QVERIFY(!page->acceptNavigationRequest(reportPageUrl(),
                                               QWebEnginePage::NavigationTypeFormSubmitted, true));
        QVERIFY(!page->acceptNavigationRequest(QUrl(QStringLiteral("file:///usr/bin/xterm")),
                                               QWebEnginePage::NavigationTypeLinkClicked, true));
        QVERIFY(!page->acceptNavigationRequest(QUrl(QStringLiteral("http://example.org/")),
                                               QWebEnginePage::NavigationTypeRedirect, true));
        QCOMPARE(desktop.opened.size(), 2);
    }

    void replacedReportReachesNothingElse() {
        QVERIFY(runAndWaitForLoad());
        // Anyone who may write to the report's folder can replace the file before it is shown.
        const QString secret = folder_->filePath(QStringLiteral("secret.htm"));
        QFile secretFile(secret);
        QVERIFY(secretFile.open(QIODevice::WriteOnly));
        secretFile.write("SECRET-CONTENT");
        secretFile.close();
        const QByteArray address = QUrl::fromLocalFile(secret).toEncoded();
        replaceReportFile("<HTML><meta http-equiv=\"refresh\" content=\"0; url=tarvesko-report:" +
                          QUrl::fromLocalFile(secret).path().toUtf8() + "\"><iframe src=\"" +
                          address + "\"></iframe>MARKER</HTML>");
        QVERIFY(reloadReport());
        QTest::qWait(1500);  // time for the refresh to be tried
        ReportView* view = webBrowser1(reportWindow());
        QCOMPARE(view->url(), reportPageUrl());
        const QString text = plainTextOf(view);
        QVERIFY2(text.contains(QStringLiteral("MARKER")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("SECRET-CONTENT")));
    }

    void oversizedReportIsNotShown() {
        QVERIFY(runAndWaitForLoad());
        replaceReportFile(QByteArray(16 * 1024 * 1024 + 1, 'x'));
        QVERIFY(reloadReport());
        const QString text = plainTextOf(webBrowser1(reportWindow()));
        QVERIFY2(text.contains(QStringLiteral("больше 16 МБ")), qPrintable(text.left(300)));
    }

    void reportInAFolderNamedInWindows1251IsShown() {
        // "Отчет" in Windows-1251: a home folder made on a system of that code page.
        const QByteArray folder = QFile::encodeName(folder_->path()) + "/\xCE\xF2\xF7\xE5\xF2";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        openMainWindow(
            reportingRunSetup('.', (folder + "/tarvesko.htm").toStdString(), footerFromSettings()));
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QVERIFY(runAndWaitForLoad());
        QVERIFY(plainTextOf(webBrowser1(reportWindow()))
                    .contains(QStringLiteral("Расход грунтовки марки НЦ-0135")));
    }

    void contextMenuInRussian() {
        QVERIFY(runAndWaitForLoad());
        std::unique_ptr<QMenu> menu(webBrowser1(reportWindow())->createReportMenu());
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
        webBrowser1(reportWindow())->copyWholeReport();
        QVERIFY(QTest::qWaitFor([] { return !QApplication::clipboard()->text().isEmpty(); },
                                kLoadTimeout));
        QVERIFY(QApplication::clipboard()->text().contains(qtText(kSummaryHeading)));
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
        ReportView* view = webBrowser1(reportWindow());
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

    void excelWorkbookIsTheShownSummary() {
        QVERIFY(runAndWaitForLoad());
        const WorkbookSheet sheet = exportedWorkbook();
        QCOMPARE(sheet.name, qtText(kSummaryHeading));
        QCOMPARE(sheet.rows.size(), 1 + 8);  // the column titles, the aerosol, seven substances
        QCOMPARE(sheet.rows[0],
                 (QVariantList{"Код вещества", "Наименование вещества",
                               "Максимально разовый выброс, г/сек", "Валовый выброс, т/год"}));
        // Every row also stands in the shown report, its numbers as the report writes them.
        const QString shown = plainTextOf(webBrowser1(reportWindow()));
        for (qsizetype i = 1; i < sheet.rows.size(); ++i) {
            const QVariantList& row = sheet.rows[i];
            QCOMPARE(row.size(), 4);
            QCOMPARE(row[0].typeId(), QMetaType::QString);
            QCOMPARE(row[1].typeId(), QMetaType::QString);
            QCOMPARE(row[2].typeId(), QMetaType::Double);
            QCOMPARE(row[3].typeId(), QMetaType::Double);
            const QString line = QStringList{row[0].toString(), row[1].toString(),
                                             qtText(formatNumber(row[2].toDouble(), '.')),
                                             qtText(formatNumber(row[3].toDouble(), '.'))}
                                     .join(u'\t');
            QVERIFY2(shown.contains(line), qPrintable(line));
        }
        QCOMPARE(sheet.rows[1][0].toString(), QStringLiteral("2902"));
        // Exactly what the report prints, not the last bits the arithmetic left.
        QVERIFY(sheet.rows[1][3].toDouble() == 0.05217);
    }

    void excelWorkbookFollowsTheShownReport() {
        QVERIFY(runAndWaitForLoad());
        QCOMPARE(exportedWorkbook().rows.value(1).value(3).toDouble(), 0.05217);
        // A run with an input error rewrites the file, but the window keeps its report and table.
        textBox("Text1")->setText(QStringLiteral("940"));
        textBox("Text4")->setText(QStringLiteral("0"));
        QTest::mouseClick(command1(), Qt::LeftButton);
        QCOMPARE(watchdog_->texts(), QStringList{"Рабочих дней в году не может быть 0 !!!"});
        QCOMPARE(exportedWorkbook().rows.value(1).value(3).toDouble(), 0.05217);
        // The next good run brings its own.
        textBox("Text4")->setText(QStringLiteral("180"));
        QVERIFY(runAndWaitForLoad());
        QCOMPARE(exportedWorkbook().rows.value(1).value(3).toDouble(), 0.10434);
    }
};

TARVESKO_REPORT_WINDOW_TEST_MAIN(Form2Test)
#include "tst_form2.moc"
