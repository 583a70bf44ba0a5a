// SPDX-License-Identifier: MIT
// The report window, driven through the main window as the user drives it: when it opens,
// where, what it shows, and what it leaves alone; its links, menu and exports.
#include <sys/stat.h>

#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QXmlStreamReader>
#include <clocale>
#include <memory>
#include <optional>
#include <string_view>

#include "calc/numbers.h"
#include "desktop/footer_settings.h"
#include "export/workbook.h"
#include "project/outputs/inventory_files.h"
#include "project/outputs/plant_outputs.h"
#include "project/outputs/plant_source_report.h"
#include "project/project_run.h"
#include "report/summary_table.h"
#include "report/windows1251.h"
#include "report_window_test_fixture.h"
#include "tests/support/qt_file_bytes.h"
#include "tests/support/qt_sheet.h"
#include "tests/support/xml_numbers.h"
#include "ui/common/qt_text.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/sorted_combo_box.h"
#include "ui/report_window/form2.h"
#include "ui/report_window/report_display.h"
#include "ui/report_window/report_page.h"
#include "ui/report_window/report_printing.h"
#include "ui/report_window/report_scheme.h"
#include "ui/report_window/report_view.h"
#include "ui/report_window/report_window_host.h"
#include "ui/report_window/saved_files.h"
#include "ui_test_fixture.h"
#include "viewer/report_access.h"

using namespace tarvesko;
using namespace tarvesko::testsupport;

namespace {

// The browser hands over its text later, through the callback, so this turns the event loop until
// the callback has set the flag and only then returns. Waiting here also lets pending work of the
// page run, which runWithInputErrorLeavesTheWindowAlone relies on.
QString plainTextOf(ReportView* view) {
    QString text;
    bool done = false;
    view->page()->toPlainText([&](const QString& result) {
        text = result;
        done = true;
    });
    // A page that never answers yields a marker instead of an empty string, so that a comparison
    // fails with a telling text. An empty string would pass a check that only says what must not
    // be on the page.
    if (!QTest::qWaitFor([&] { return done; }, kLoadTimeout)) return QStringLiteral("<timeout>");
    return text;
}

// What a poppler tool (poppler-utils) prints for `file`; the test stops when the tool is not
// installed, since the package list installs it.
QString popplerOutput(const QString& tool, const QStringList& arguments) {
    if (QStandardPaths::findExecutable(tool).isEmpty())
        qFatal("%s is missing: install poppler-utils (tools/debian-packages.txt)",
               qPrintable(tool));
    QProcess process;
    process.start(tool, arguments);
    // A failing tool does not stop the test here. Its error output comes back inside the returned
    // text, which cannot contain the expected line, so the caller's check fails and shows why.
    if (!process.waitForFinished(kLoadTimeout) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(tool, process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The last argument "-" has pdftotext write to its standard output, where popplerOutput reads;
// without it the text would go to a file beside the PDF. The encoding is named because
// popplerOutput decodes the bytes as UTF-8.
QString pdfText(const QString& file) {
    return popplerOutput(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
}

// The value of the line `key` ("Title:", "Pages:") of what pdfinfo tells of `file`.
QString pdfInfo(const QString& file, const QString& key) {
    const QString info = popplerOutput(QStringLiteral("pdfinfo"),
                                       {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file});
    // The first line that begins with the key wins, and the padding after the colon is trimmed:
    // "Pages:          4" gives "4" for the key "Pages:". The key must include its colon, since
    // whatever follows it is taken as the value.
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed();
    // When popplerOutput failed, its message is carried along in this text. Turned into a number
    // the text gives 0, so a check for a least number of pages fails as well.
    return QStringLiteral("<no %1 in: %2>").arg(key, info);
}

QString pdfTitle(const QString& file) { return pdfInfo(file, QStringLiteral("Title:")); }

// The title of the example run's PDF.
const QString kExampleTitle =
    QStringLiteral("Расчет выбросов — источник __________, НЦ-0135, Пневматический");
// A line of the example's report, as a PDF's text gives it back.
const QString kExampleLine =
    QStringLiteral("Расход грунтовки марки НЦ-0135 составляет - 470 кг. в год.");
// What a file that cannot be read reads as, so that a comparison shows it.
const QByteArray kUnreadable = QByteArrayLiteral("<unreadable>");

// Sets the process's umask for the life of the object.
class UmaskForTheTest {
  public:
    // umask sets the new mask and returns the old one in a single call, so the mask to restore is
    // known without a separate reading. The mask belongs to the whole process: files that other
    // threads create meanwhile get it too.
    explicit UmaskForTheTest(mode_t mask) : previous_(::umask(mask)) {}
    ~UmaskForTheTest() { ::umask(previous_); }

  private:
    mode_t previous_;
};

// Puts `folder` in front of PATH (or in its place) for the life of the object.
class PathForTheTest {
  public:
    // The old PATH is read in the initialiser, before the body overwrites it. With a folder /tmp/x
    // and an old PATH of /usr/bin the new value is /tmp/x:/usr/bin, so a program in the folder is
    // found first and the system's others still work. With `alone` only the folder is searched,
    // and what it lacks cannot be found.
    PathForTheTest(const QString& folder, bool alone) : previous_(qgetenv("PATH")) {
        qputenv("PATH",
                alone ? QFile::encodeName(folder) : QFile::encodeName(folder) + ':' + previous_);
    }
    ~PathForTheTest() { qputenv("PATH", previous_); }

  private:
    QByteArray previous_;
};

// The menu's entry of that text; the test program stops when there is none.
QAction* menuEntry(const QMenu& menu, const QString& text) {
    // The text has to match in full, the dots of "Печать..." included, and the first match is
    // returned. The entry belongs to the menu, so it must not be used after the menu is gone.
    for (QAction* action : menu.actions())
        if (action->text() == text) return action;
    qFatal("the menu has no entry %s", qPrintable(text));
}

// Compares the frame, title bar included, with the full screen rather than the part left free by
// panels. One pixel either way is allowed because QRect::center() halves whole numbers: a screen
// 1920 wide has its centre at (0 + 1919) / 2 = 959, and a window of odd or even width may round to
// the neighbouring pixel.
bool isCentred(const QWidget& window) {
    const QRect screen = window.screen()->geometry();
    const QPoint offset = window.frameGeometry().center() - screen.center();
    return qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1;
}

}  // namespace

class Form2Test : public ReportWindowTestBase {
    Q_OBJECT

  private:
    // Whether the view ends the load begun (or ended) since `loaded` watches it well.
    static bool loadsWell(QSignalSpy& loaded) {
        return (!loaded.isEmpty() || loaded.wait(kLoadTimeout)) && loaded.first().first().toBool();
    }
    // Clicks the page's first link as the user would, and waits for the page it loads. The
    // click's own navigation is turned down for the window's load of the report, and the engine
    // may tell that one's end, as failed, before or after the report's: only a load that ends
    // well counts, or none within the time.
    static bool clickFirstLinkAndWait(ReportView* view) {
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        // A script of the window's own world: the page's scripts are off.
        view->page()->runJavaScript(QStringLiteral("document.querySelector('a').click()"),
                                    QWebEngineScript::ApplicationWorld);
        QDeadlineTimer deadline(kLoadTimeout);
        for (qsizetype seen = 0;;) {
            for (; seen < loaded.size(); ++seen)
                if (loaded.at(seen).first().toBool()) return true;
            if (deadline.hasExpired() || !loaded.wait(int(deadline.remainingTime()))) return false;
        }
    }

    // Has the open report window show the report file again, as a later run would.
    bool reloadReport() {
        ReportView* view = webBrowser1(reportWindow());
        // The spy has to exist before the report is asked for, or a load that ends early would go
        // uncounted and the wait would run to its limit.
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        view->showReport(QFile::encodeName(reportPath()).toStdString());
        // False both when the load never ends and when it ends in failure. A page that only tells
        // why the report is not shown still counts as loaded, as oversizedReportIsNotShown needs.
        return loaded.wait(kLoadTimeout) && loaded.first().first().toBool();
    }
    // The file is closed, and so flushed, when this function returns, which is what lets a
    // following reloadReport read the new bytes. A failed check in here marks the test as failed
    // but leaves only this helper; the calling test goes on with its next line.
    void replaceReportFile(const QByteArray& bytes) const {
        QFile file(reportPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // A sheet of what the report window's Excel export writes, read back (by default the
    // summary); empty when it failed.
    WorkbookSheet exportedWorkbook(std::string_view sheet = kSummaryHeading) const {
        ReportView* view = webBrowser1(reportWindow());
        const QString path = folder_->filePath(QStringLiteral("summary.xlsx"));
        // Several tests export more than once to this one path. Removing the earlier workbook
        // first means that a failed export cannot be mistaken for a good one by reading the old
        // file.
        QFile::remove(path);
        QSignalSpy finished(view, &ReportView::exportFinished);
        view->exportForExcel(path);
        // The signal carries the path and then the success. It is counted without waiting, so this
        // helper requires the Excel export to finish before exportForExcel returns; an export that
        // ended later would be reported as an empty sheet.
        if (finished.size() != 1 || !finished.first().at(1).toBool()) return {};
        return readSheet(path, qtText(sheet));
    }

    // The lines of the paragraphs of what the report window's Word export writes, blanks
    // collapsed; empty when it failed.
    QStringList exportedDocumentLines() const {
        ReportView* view = webBrowser1(reportWindow());
        const QString path = folder_->filePath(QStringLiteral("report.odt"));
        QFile::remove(path);
        QSignalSpy finished(view, &ReportView::exportFinished);
        view->exportForWord(path);
        if (finished.size() != 1 || !finished.first().at(1).toBool()) return {};
        // An .odt file is a ZIP archive whose text stands in content.xml. Only that entry is
        // parsed; styles and other entries do not reach the lines.
        QXmlStreamReader xml(
            QByteArray::fromStdString(entryBytes(unpackedFile(path), "content.xml")));
        QStringList lines;
        QString line;
        int depth = 0;  // inside a paragraph
        // Closes the line gathered so far: blanks are collapsed, an empty line is dropped, and the
        // buffer is cleared in either case so that nothing runs into the next line. "Цех  3 "
        // becomes "Цех 3".
        const auto endLine = [&] {
            if (!line.simplified().isEmpty()) lines.append(line.simplified());
            line.clear();
        };
        // Reading also ends at malformed XML, since the reader then reports its end; the lines
        // found up to there are returned. A paragraph holding A, a line break and B gives the two
        // lines "A" and "B".
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.qualifiedName() == QLatin1String("text:p")) ++depth;
            if (xml.isEndElement() && xml.qualifiedName() == QLatin1String("text:p")) {
                --depth;
                endLine();
            }
            if (xml.isStartElement() && xml.qualifiedName() == QLatin1String("text:line-break"))
                endLine();
            // Text outside a paragraph, such as the indentation of the XML, is left out by the
            // depth. Text inside inner elements is joined without a mark, so an "f" followed by a
            // lowered "p" and "%" reads "fp%" here, whereas the clipboard text writes "f_p%".
            if (xml.isCharacters() && depth > 0) line += xml.text();
        }
        return lines;
    }

    // Saves the shown report as "pdf", "print" (to a file) or "copy" at `path`; whether that
    // succeeded, or nothing when it never finished.
    static std::optional<bool> saveFile(ReportView* view, const QString& kind,
                                        const QString& path) {
        // Both spies are connected before anything is started because the signals may come during
        // the call itself. Only one of them will fire, depending on the kind.
        QSignalSpy exported(view, &ReportView::exportFinished);
        QSignalSpy printed(view, &ReportView::printingFinished);
        if (kind == "pdf") view->saveAsPdf(path);
        if (kind == "copy") view->saveReportCopy(path);
        if (kind == "print") {
            PrintTarget printer;
            printer.outputFile = path;
            view->printTo(printer);
        }
        // A signal that has already arrived must not be waited for: wait() looks for a further one
        // and would run to its limit. The copy finishes within its call, while the PDF may come
        // later through the event loop.
        QSignalSpy& finished = kind == "print" ? printed : exported;
        if (finished.isEmpty() && !finished.wait(kLoadTimeout)) return std::nullopt;
        // exportFinished carries the path and the success, printingFinished the success alone, so
        // the last argument is the outcome in both.
        return finished.first().constLast().toBool();
    }

    // A plant's source: its first use saved with НЦ-0135 at f_p 10, unlike what the materials
    // file says (the catalogue's 47.5), the second, when asked for, with МС-17.
    static project::Source plantSource(bool twoMaterials) {
        project::Source source;
        source.number = "0001";
        source.name = "Окрасочная камера";
        source.simultaneous = true;
        // Every use gets its own snapshot of the material taken from a default MaterialSet. The
        // source's numbers then come from what is saved in the use, which lets one use be changed
        // without touching the other.
        const auto use = [](const char* brand) {
            project::MaterialUse use;
            use.input.brand = brand;
            use.input.method = "Пневматический";
            use.material = project::snapshotOf(MaterialSet{}, brand);
            return use;
        };
        source.uses.push_back(use("НЦ-0135"));
        // The first use is still the only one at this point, so back() is НЦ-0135. Moved below the
        // next line, the change would hit МС-17 whenever two materials are asked for.
        source.uses.back().material.volatileShare = 10;
        if (twoMaterials) source.uses.push_back(use("МС-17"));
        return source;
    }

    // Writes the source's report where the runs write theirs (or at `at`) and has the report
    // window show it as the window "Предприятие" does; the outcome it was written from.
    std::optional<project::SourceOutcome> showSourceReport(const project::Source& source,
                                                           QString at = {}) {
        project::SourceOutcome outcome = project::computeSource(source, '.');
        const std::string path = QFile::encodeName(at.isEmpty() ? reportPath() : at).toStdString();
        if (!project::writeSourceReport(path, source, outcome, footerFromSettings())) return {};
        host_->showReportFile(path, project::sourceReportContents(source, outcome));
        QSignalSpy loaded(webBrowser1(reportWindow()), &QWebEngineView::loadFinished);
        if (!loaded.wait(kLoadTimeout) || !loaded.first().first().toBool()) return {};
        return outcome;
    }

  private slots:
    void init() {
        QVERIFY(startTest());
        openMainWindow(scratchRunSetup());
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void cleanup() { endTest(); }

    // The controls are left as they stand after start, without the example's choices. The click
    // then brings two messages, and the report window must not appear even for a moment that
    // leaves an object behind, hence the check for null and not just for invisible.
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
        // Having no parent makes it a window of its own that the main window does not hide or
        // close along with itself; programEndsOnlyWithTheLastWindow depends on that.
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
        // The view is one pixel wider than the window's 632, starts 8 below the top and ends at 8
        // + 441 = 449 of the 453. It is a fixed rectangle and no layout result, which
        // browserKeepsItsRectangleWhenResized checks again after resizing.
        QCOMPARE(webBrowser1(window)->geometry(), QRect(0, 8, 633, 441));
        QCOMPARE(webBrowser1(window)->url(), reportPageUrl());
        QVERIFY(
            !webBrowser1(window)->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));

        const QString text = plainTextOf(webBrowser1(window));
        QVERIFY2(text.contains(
                     QStringLiteral("Расход грунтовки марки НЦ-0135 составляет - 470 кг. в год.")),
                 qPrintable(text.left(300)));
        QVERIFY(text.contains(qtText(kSummaryHeading)));
        // The page shows a real δ where the report file has a "d" in the Symbol font. Checking the
        // page here and the file below shows that the letter is changed only on the way to the
        // window, never in the file.
        QVERIFY(text.contains(QStringLiteral("Содержание δx")));
        QVERIFY(form_->isEnabled());
        // The file itself keeps the Symbol font's letter.
        QFile file(reportPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("<FONT face=Symbol size=4>d</FONT>"));
    }

    // A second run has to load into the window that is already open and leave it where the user
    // put it. The window is moved off its place first, since a window that was centred again would
    // otherwise have the same position and the test would prove nothing.
    void laterGoodRunReusesTheWindowWhereItStands() {
        QVERIFY(runAndWaitForLoad());
        QPointer<Form2> window = reportWindow();
        window->move(window->pos() + QPoint(-40, 30));
        const QPoint moved = window->pos();
        textBox("Text1")->setText(QStringLiteral("940"));
        QVERIFY(runAndWaitForLoad());
        // The QPointer would be null had the window been deleted, so this comparison shows that
        // the same object is still in use and not a new one.
        QCOMPARE(reportWindow(), window.data());
        QCOMPARE(window->pos(), moved);
        // Shows that the run took the changed amount: 940 kg over 180 working days is 5.222 a day,
        // rounded to 5.22.
        QCOMPARE(textBox("Text5")->text(), QStringLiteral("5.22"));
        QVERIFY(plainTextOf(webBrowser1(window))
                    .contains(QStringLiteral("составляет - 940 кг. в год.")));
    }

    // A run with zero working days still writes its report file but must not touch the window. The
    // amount is changed together with the days, so that 940 in the file and 470 in the window tell
    // the two runs apart.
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
        // Checked after plainTextOf, which has turned the event loop: a load set off by the run
        // would have had its chance to start and be counted by now.
        QCOMPARE(started.size(), 0);
        QCOMPARE(reportWindow(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->pos(), where);
    }

    // The place of a closed window is not remembered. It is moved by 50 pixels each way before
    // closing, so that a window that came back at its old place would fail the check for being
    // centred.
    void closedWindowReopensCentred() {
        QVERIFY(runAndWaitForLoad());
        QPointer<Form2> first = reportWindow();
        first->move(first->pos() + QPoint(50, 50));
        QVERIFY(first->close());
        // The host may have dropped the window at once or may only have it hidden until deletion;
        // both are accepted here. After the next run the old object has to be gone for good, which
        // the QPointer shows by being null.
        QVERIFY(!reportWindow() || !reportWindow()->isVisible());
        QVERIFY(runAndWaitForLoad());
        QVERIFY(first.isNull());
        QVERIFY(reportWindow()->isVisible());
        QVERIFY(isCentred(*reportWindow()));
    }

    // One size above and one below the starting 632 by 453 are tried. qWait(0) lets the pending
    // resize events through first; without it a view that follows the window might not have moved
    // yet and the check would pass too early.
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
            // Qt gives the top-level widgets in no fixed order, so the names are sorted before
            // they are compared with a list.
            names.sort();
            return names;
        };
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());
        QVERIFY(runAndWaitForLoad());
        // Held as a QPointer because closing may delete the window. form_ is closed but not
        // destroyed here, so the host and the report window it shows stay alive after Form1 has
        // left the screen.
        QPointer<Form2> window = reportWindow();
        QCOMPARE(openWindows(), (QStringList{"Form1", "Form2"}));
        QVERIFY(form_->close());
        QCOMPARE(openWindows(), QStringList{"Form2"});
        QVERIFY(window->close());
        QCOMPARE(openWindows(), QStringList());
    }

    // The page is asked directly whether it would go to an address. False means that the view
    // stays where it is; for a clicked web or mail link the address is handed to the desktop
    // instead, where the recording service notes it and nothing is really opened.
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
        // The recorded strings are turned back into QUrl before comparing. The mail address has
        // Cyrillic letters and blanks in its query, and as text its encoded and decoded spellings
        // would differ although they name the same thing.
        QCOMPARE(QUrl(desktop.opened[0]), site);
        QCOMPARE(QUrl(desktop.opened[1]), mail);
        // The one navigation that is accepted: the report's own address, typed, in the main frame.
        // The refusals after it change one thing at a time, first the frame, then the path, then
        // the kind of navigation.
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
        // A web address counts only when the user clicked it. The same kind of address reached by
        // a redirect is refused and not passed to the desktop either.
        QVERIFY(!page->acceptNavigationRequest(QUrl(QStringLiteral("http://example.org/")),
                                               QWebEnginePage::NavigationTypeRedirect, true));
        // Still the two links from the start of the test, so none of the refused addresses was
        // opened outside the page.
        QCOMPARE(desktop.opened.size(), 2);
    }

    // The replaced file tries two ways to another file: a refresh to a path within the report's
    // own scheme, and a frame with a file address. After both had their time, the view must still
    // be at the report's address and show only the replaced file's own text.
    void replacedReportReachesNothingElse() {
        QVERIFY(runAndWaitForLoad());
        // Anyone who may write to the report's folder can replace the file before it is shown.
        const QString secret = folder_->filePath(QStringLiteral("secret.htm"));
        QFile secretFile(secret);
        QVERIFY(secretFile.open(QIODevice::WriteOnly));
        secretFile.write("SECRET-CONTENT");
        // Closing writes the text to the disk. Were it still in the buffer, the page could load an
        // empty file and the check for the absent text would say nothing.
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
        // The marker shows that the replaced file really was loaded; without this check a page
        // that failed to load would satisfy the next one.
        QVERIFY2(text.contains(QStringLiteral("MARKER")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("SECRET-CONTENT")));
    }

    void oversizedReportIsNotShown() {
        QVERIFY(runAndWaitForLoad());
        // 16 * 1024 * 1024 + 1 is 16777217 bytes, a single byte over the limit, so the boundary
        // itself is tested and not merely some large file.
        replaceReportFile(QByteArray(16 * 1024 * 1024 + 1, 'x'));
        // The load succeeds here because the view shows a page with a notice in place of the
        // report.
        QVERIFY(reloadReport());
        const QString text = plainTextOf(webBrowser1(reportWindow()));
        QVERIFY2(text.contains(QStringLiteral("больше 16 МБ")), qPrintable(text.left(300)));
        // What is not shown cannot be saved as the shown report.
        std::unique_ptr<QMenu> menu(webBrowser1(reportWindow())->createReportMenu());
        QVERIFY(!menuEntry(*menu, QStringLiteral("Сохранить отчет как..."))->isEnabled());
    }

    void reportInAFolderNamedInWindows1251IsShown() {
        // "Отчет" in Windows-1251: a home folder made on a system of that code page.
        const QByteArray folder = QFile::encodeName(folder_->path()) + "/\xCE\xF2\xF7\xE5\xF2";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        // Replaces the window that init opened, so that this run writes to the oddly named folder
        // and the view reads from there. host_ follows to the new window, which is why
        // runAndWaitForLoad works unchanged.
        openMainWindow(
            reportingRunSetup('.', (folder + "/tarvesko.htm").toStdString(), footerFromSettings()));
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QVERIFY(runAndWaitForLoad());
        QVERIFY(plainTextOf(webBrowser1(reportWindow()))
                    .contains(QStringLiteral("Расход грунтовки марки НЦ-0135")));
    }

    void contextMenuInRussian() {
        QVERIFY(runAndWaitForLoad());
        // The caller owns the menu that createReportMenu returns, hence the unique_ptr here and in
        // the other tests. Its actions live as long as it does.
        std::unique_ptr<QMenu> menu(webBrowser1(reportWindow())->createReportMenu());
        QStringList texts;
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) texts.append(action->text());
        QCOMPARE(texts, (QStringList{"Копировать", "Копировать весь отчет", "Выделить все",
                                     "Печать...", "Сохранить как PDF...", "Сохранить отчет как...",
                                     "Экспорт в Word (.odt)...", "Экспорт в Excel (.xlsx)...",
                                     "Справка", "О программе"}));
        QVERIFY(!menu->actions().first()->isEnabled());  // nothing selected yet
        QList<QKeySequence> keys;
        for (QAction* action : menu->actions())
            if (!action->shortcut().isEmpty()) keys.append(action->shortcut());
        // Exactly these two shortcuts, in the order of the entries: saving the report and the
        // help. An entry that gained a shortcut would lengthen the list and fail here.
        QCOMPARE(keys, (QList<QKeySequence>{QKeySequence::Save, QKeySequence::HelpContents}));
        QVERIFY(menuEntry(*menu, QStringLiteral("Сохранить отчет как..."))->isEnabled());
    }

    void aboutFromTheMenu() {
        QVERIFY(runAndWaitForLoad());
        std::unique_ptr<QMenu> menu(webBrowser1(reportWindow())->createReportMenu());
        // The box has been shown and recorded by the time trigger() returns, so the checks can
        // follow without waiting.
        menuEntry(*menu, QStringLiteral("О программе"))->trigger();
        QCOMPARE(watchdog_->messages().size(), 1);
        QCOMPARE(watchdog_->messages().first().caption, QStringLiteral("О программе"));
        QVERIFY(watchdog_->texts().first().contains(qtText(settings::kVersionLine)));
        QVERIFY(watchdog_->texts().first().contains(QStringLiteral("MIT")));
    }

    void copyWholeReportGivesTextWithDelta() {
        QVERIFY(runAndWaitForLoad());
        // Copying the whole report ends later, through the event loop. With the clipboard emptied
        // first, the first text that appears in it has to be the copy and not something left from
        // before.
        QApplication::clipboard()->clear();
        webBrowser1(reportWindow())->copyWholeReport();
        QVERIFY(QTest::qWaitFor([] { return !QApplication::clipboard()->text().isEmpty(); },
                                kLoadTimeout));
        QVERIFY(QApplication::clipboard()->text().contains(qtText(kSummaryHeading)));
        QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("δ")));
        QVERIFY(QApplication::clipboard()->mimeData()->hasHtml());
    }

    // Pasted as plain text, a formula keeps its raised and lowered parts; the markup is the
    // browser's, and the page is left as it was.
    void copiedTextMarksSuperscriptsAndSubscripts_data() {
        // The three ways a copy can start: the method behind the menu's whole-report entry, the
        // method for the selection, and the key press. All three have to end in the same marked
        // text, so one test body serves them.
        QTest::addColumn<QString>("how");
        QTest::newRow("Копировать весь отчет") << "whole";
        QTest::newRow("Копировать, all selected") << "selection";
        QTest::newRow("Ctrl+C, all selected") << "key";
    }
    void copiedTextMarksSuperscriptsAndSubscripts() {
        QFETCH(QString, how);
        QVERIFY(runAndWaitForLoad());
        ReportView* view = webBrowser1(reportWindow());
        // Taken before anything is selected or copied, and compared at the very end: marking the
        // raised and lowered parts for the clipboard must not alter the page that is shown.
        const QString shownBefore = plainTextOf(view);
        if (how != "whole") {
            // As the user selects: in the active window, the report having the focus.
            reportWindow()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(reportWindow()));
            view->setFocus();
            view->page()->triggerAction(QWebEnginePage::SelectAll);
            // Selecting runs in the browser and is only asked for by triggerAction. Copying before
            // the view reports a selection would find nothing to copy.
            QVERIFY(QTest::qWaitFor([view] { return view->hasSelection(); }, kLoadTimeout));
        }
        QApplication::clipboard()->clear();
        if (how == "whole") view->copyWholeReport();
        if (how == "selection") view->copySelection();
        if (how == "key") {
            // A web view passes its focus to an inner widget that receives the keys, so the key
            // press goes to that widget. Sent to the view itself it would not take the way of a
            // real key press.
            QVERIFY(view->focusProxy());
            QTest::keyClick(view->focusProxy(), Qt::Key_C, Qt::ControlModifier);
        }
        // Waits for a caret and not merely for some text: the browser's own plain text has no such
        // marks and would end the wait too soon.
        QVERIFY(QTest::qWaitFor([] { return QApplication::clipboard()->text().contains(u'^'); },
                                kLoadTimeout));
        const QString text = QApplication::clipboard()->text();
        // The line is also right as arithmetic: 0.05217 x 10^6 is 52170, 180 x 14400 is 2592000,
        // and their quotient is 0.02012731. A copy that lost the caret would read "106" and make
        // the formula wrong.
        QVERIFY2(text.contains(QStringLiteral(
                     "G_(общ.) = (0.05217 х 10^6)/(180 х 14400) = 0.02012731 г / сек")),
                 qPrintable(text.left(2000)));
        QVERIFY(text.contains(QStringLiteral("Доля летучей части f_p%, мас. - 63")));
        QVERIFY(text.contains(QStringLiteral("М^х_okр = m`_k х f_p x δ`_p x δ_x x 10^-9, т/год")));
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        QVERIFY(copied->hasHtml());
        QVERIFY(copied->html().contains(QStringLiteral("<sup")));
        // The carets are for plain text only. The HTML put on the clipboard beside it keeps its
        // sup elements, so a paste into a word processor still shows raised figures.
        QVERIFY(!copied->html().contains(QStringLiteral("10^6")));
        QCOMPARE(plainTextOf(view), shownBefore);
    }

    void exports_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("begins");
        QTest::addColumn<QByteArray>("holds");
        // The PDF row expects nothing inside: contains() is true for an empty array, so only the
        // beginning is checked. The other two files are ZIP archives and begin with "PK"; the
        // names of their entries, and the media type an OpenDocument file stores uncompressed, can
        // be found in the raw bytes.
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
        // A signal that already came is accepted as it is, otherwise one is waited for. This lets
        // exports that finish within the call and the PDF, which may finish later, share one test.
        QVERIFY(finished.size() == 1 || finished.wait(kLoadTimeout));
        QCOMPARE(finished.first().at(1).toBool(), true);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith(begins));
        QVERIFY(bytes.contains(holds));
    }

    // Paper holds none of the window's own texts: the hint on the context menu and the author's
    // links stay on screen and in the report file, and are left out of the PDF, the print to a
    // file and both exports, of the main window's report and of a plant's source alike.
    void paperHoldsNoTextOfTheWindowAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ofAPlantsSource");
        for (const char* kind : {"pdf", "print", "odt", "xlsx"})
            for (const bool plant : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                    QString::fromLatin1(kind),
                    plant ? QStringLiteral("a plant's source") : QStringLiteral("a run"))))
                    << QString::fromLatin1(kind) << plant;
    }
    void paperHoldsNoTextOfTheWindowAlone() {
        QFETCH(QString, kind);
        QFETCH(bool, ofAPlantsSource);
        if (ofAPlantsSource)
            QVERIFY(showSourceReport(plantSource(true)));
        else
            QVERIFY(runAndWaitForLoad());
        ReportView* view = webBrowser1(reportWindow());
        const QString path =
            folder_->filePath(QStringLiteral("paper.") + (kind == "print" ? "pdf" : kind));
        std::optional<bool> saved;
        if (kind == "pdf" || kind == "print") {
            saved = saveFile(view, kind, path);
        } else {
            QSignalSpy finished(view, &ReportView::exportFinished);
            if (kind == "odt") view->exportForWord(path);
            if (kind == "xlsx") view->exportForExcel(path);
            if (!finished.isEmpty()) saved = finished.first().at(1).toBool();
        }
        QCOMPARE(saved, std::optional<bool>(true));
        QString paper;
        if (kind == "pdf" || kind == "print") {
            paper = pdfText(path);
        } else {
            for (const ZipEntry& entry : unpackedFile(path))
                paper += QString::fromStdString(entry.bytes);
        }
        // The report itself is on paper.
        QVERIFY2(paper.contains(qtText(kSummaryHeading)), qPrintable(paper.left(500)));
        const QString file = qtText(windows1251ToUtf8(view->reportPage()->shownReport()));
        const QString shown = plainTextOf(view);
        for (const QString& line :
             {QStringLiteral("Клик правой кнопкой по полю отчета открывает контекстное меню"),
              QStringLiteral("Посетить сайт автора этой программы"),
              QStringLiteral("Написать автору")}) {
            QVERIFY2(file.contains(line), qPrintable(line));
            QVERIFY2(shown.contains(line), qPrintable(line));
            QVERIFY2(!paper.contains(line), qPrintable(line));
        }
    }

    // The save dialogs of the PDF and the exports: for a plant's source, its report's own name
    // in the plant's folder with the export's ending; for the main window's report, ~/tarvesko.*.
    void saveDialogsSuggestTheReportsOwnPlace_data() {
        QTest::addColumn<bool>("ofAPlantsSource");
        QTest::newRow("a run of the main window") << false;
        QTest::newRow("a plant's source") << true;
    }
    void saveDialogsSuggestTheReportsOwnPlace() {
        QFETCH(bool, ofAPlantsSource);
        const QDir plant(folder_->filePath(QStringLiteral("plant")));
        QVERIFY(plant.mkpath(QStringLiteral(".")));
        if (ofAPlantsSource)
            QVERIFY(showSourceReport(plantSource(true),
                                     plant.filePath(QStringLiteral("0001 Окрасочная камера.htm"))));
        else
            QVERIFY(runAndWaitForLoad());
        ReportView* view = webBrowser1(reportWindow());
        for (const auto& [entry, suffix] : {std::pair{"Сохранить как PDF...", "pdf"},
                                            std::pair{"Экспорт в Word (.odt)...", "odt"},
                                            std::pair{"Экспорт в Excel (.xlsx)...", "xlsx"}}) {
            const QString ending = QString::fromLatin1(suffix);
            const QString expected =
                ofAPlantsSource ? plant.filePath(QStringLiteral("0001 Окрасочная камера.") + ending)
                                : QDir::home().filePath(QStringLiteral("tarvesko.") + ending);
            QCOMPARE(view->suggestedPath(ending), expected);
            watchdog_->clear();
            std::unique_ptr<QMenu> menu(view->createReportMenu());
            menuEntry(*menu, QString::fromUtf8(entry))->trigger();
            QCOMPARE(watchdog_->unexpected(), QStringList{"QFileDialog"});
            QCOMPARE(watchdog_->offeredFiles(), QStringList{expected});
        }
        watchdog_->clear();
    }

    // The numbers of both exports read the same whatever the C library's LC_NUMERIC: the
    // ".ru_RU" run of this suite has the environment of a user whose separator is a comma.
    void exportsWriteTheirNumbersWithAPoint_data() {
        QTest::addColumn<bool>("commaInTheCLibrary");
        QTest::newRow("the C library as the program leaves it") << false;
        QTest::newRow("the C library's numbers set to ru_RU") << true;
    }
    void exportsWriteTheirNumbersWithAPoint() {
        QFETCH(bool, commaInTheCLibrary);
        QVERIFY(runAndWaitForLoad());
        // Called with a null pointer, setlocale only tells the current setting. The answer is
        // copied into a string because the next call may overwrite the buffer it points to.
        const std::string before = std::setlocale(LC_NUMERIC, nullptr);
        // setlocale returns null and changes nothing when the locale is not installed, so skipping
        // here leaves nothing to restore.
        if (commaInTheCLibrary && !std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"))
            QSKIP("no ru_RU.UTF-8 locale here; ctest builds one for the suite's .ru_RU run");
        ReportView* view = webBrowser1(reportWindow());
        const QString xlsx = folder_->filePath(QStringLiteral("numbers.xlsx")),
                      odt = folder_->filePath(QStringLiteral("numbers.odt"));
        view->exportForExcel(xlsx);
        view->exportForWord(odt);
        // Restored before the first check. A failed QVERIFY leaves the function at once, and the
        // comma would then stay in force for all the tests that follow. Both exports have finished
        // by this point, so they ran wholly under the chosen locale.
        std::setlocale(LC_NUMERIC, before.c_str());
        const std::vector<ZipEntry> workbook = unpackedFile(xlsx), document = unpackedFile(odt);
        QVERIFY(!workbook.empty());
        QVERIFY(!document.empty());
        QStringList commas;
        for (const auto& package : {workbook, document})
            for (const std::string& found : commaNumbers(package))
                commas.append(QString::fromStdString(found));
        QVERIFY2(commas.isEmpty(), qPrintable(commas.join(QStringLiteral("; "))));
        // The aerosol's g/s, the input sheet's first column and the tables' width.
        QByteArray sheets;
        // The sheets are joined into one text, so that the patterns below find their cell or
        // column in whichever sheet holds it. Each pattern asks for a point where a formatter that
        // follows the C library would have put a comma.
        for (const ZipEntry& file : workbook)
            if (file.name.starts_with("xl/worksheets/"))
                sheets += QByteArray::fromStdString(file.bytes);
        QVERIFY(QRegularExpression(QStringLiteral(R"(<c r="C2"[^>]*><v>0\.02012731</v>)"))
                    .match(QString::fromUtf8(sheets))
                    .hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral(R"(<col [^>]*width="[0-9]+\.7109375")"))
                    .match(QString::fromUtf8(sheets))
                    .hasMatch());
        QVERIFY(entryBytes(document, "content.xml").find(R"(style:width="17.000cm")") !=
                std::string::npos);
    }

    void printToAFileGivesTheVectorPdf() {
        QVERIFY(runAndWaitForLoad());
        ReportView* view = webBrowser1(reportWindow());
        // What the print dialog leaves on its printer for "print to file".
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = folder_->filePath(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(path);
        // Connected before printing starts, so that a file finished within the call is counted as
        // well.
        QSignalSpy finished(view, &ReportView::printingFinished);
        QElapsedTimer clock;
        clock.start();
        view->printTo(printTargetOf(printer));
        QVERIFY(finished.size() == 1 || finished.wait(kLoadTimeout));
        const qint64 ms = clock.elapsed();
        QCOMPARE(finished.first().first().toBool(), true);
        const qint64 size = QFileInfo(path).size();
        qInfo("printed to a file: %lld bytes in %lld ms", size, ms);
        // Under 1 MiB, and the text can be read back below: together these tell a PDF with real
        // text from one made of page pictures, which would hold no text. The time is only logged,
        // since it depends on the machine.
        QVERIFY2(size > 0 && size < 1024 * 1024, qPrintable(QString::number(size)));
        QVERIFY(fileBytes(path, kUnreadable).startsWith("%PDF"));
        const QString text = pdfText(path);
        QVERIFY2(text.contains(kExampleLine), qPrintable(text.left(500)));
        QCOMPARE(pdfTitle(path), kExampleTitle);
    }

    void printOnAPrinterGoesThroughThePrintService_data() {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("message");
        QTest::newRow("job taken") << 0 << true << QString();
        QTest::newRow("job refused")
            << 1 << true
            << "Не удалось напечатать отчет на принтере Принтер отдела !!!\n\n"
               "lp: The printer or class does not exist.";
        // The exit code of this row has no effect, as no lp program is written when it is marked
        // as not installed.
        QTest::newRow("no print service")
            << 0 << false
            << "Не удалось напечатать отчет: не найдена программа печати lp (пакет cups-client) !!!";
    }
    void printOnAPrinterGoesThroughThePrintService() {
        QFETCH(int, exitCode);
        QFETCH(bool, installed);
        QFETCH(QString, message);
        QVERIFY(runAndWaitForLoad());
        ReportView* view = webBrowser1(reportWindow());
        // A stand-in for CUPS's lp: it keeps its arguments and the file it was given.
        QTemporaryDir service;
        const QString arguments = service.filePath(QStringLiteral("arguments"));
        const QString printed = service.filePath(QStringLiteral("printed.pdf"));
        if (installed) {
            QFile lp(service.filePath(QStringLiteral("lp")));
            QVERIFY(lp.open(QIODevice::WriteOnly));
            // The script writes its arguments one to a line. Its empty loop leaves the last
            // argument in `file`, which is the PDF, and copies it, because the original is gone
            // once printing has ended. For a refused job it writes the error that the message box
            // is expected to quote, and it ends with the row's exit code.
            lp.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n"
                                    "for file; do :; done\n/bin/cp \"$file\" '%2'\n"
                                    "[ %3 = 0 ] || echo 'lp: The printer or class does not "
                                    "exist.' >&2\nexit %3\n")
                         .arg(arguments, printed)
                         .arg(exitCode)
                         .toUtf8());
            lp.close();
            // Without the execute right the file would not count as a program, and the row for a
            // taken job would behave like the one without a print service.
            QVERIFY(lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        // Written only after the script is ready, and undone at the end of the test. Without the
        // print service the empty folder is the whole PATH, so an lp that the machine may really
        // have is not found either.
        const PathForTheTest path(service.path(), !installed);
        PrintTarget target;
        target.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        target.printerName = QStringLiteral("Принтер отдела");
        target.copies = 2;
        target.collate = false;
        target.sides = PrintTarget::Sides::LongEdge;
        QSignalSpy finished(view, &ReportView::printingFinished);
        view->printTo(target);
        QVERIFY(finished.size() == 1 || finished.wait(kLoadTimeout));
        // An empty message stands for success: the signal then says true and no box appears. In
        // the other rows the signal says false and exactly one box with the row's text is shown.
        QCOMPARE(finished.first().first().toBool(), message.isEmpty());
        QCOMPARE(watchdog_->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // Nothing ran in that case, so there are no recorded arguments to look at. A refused job
        // is checked further, since the script had received everything before it refused.
        if (!installed) return;
        // Ten arguments come before the file: printer, title, number of copies and two options,
        // each a flag with its value. They take the places 0 to 9, so the PDF's path is at 10.
        // Splitting by lines also keeps the blank in the printer's name intact.
        const QStringList given = QString::fromUtf8(fileBytes(arguments, kUnreadable)).split(u'\n');
        QCOMPARE(given.mid(0, 10),
                 (QStringList{"-d", "Принтер отдела", "-t", kExampleTitle, "-n", "2", "-o",
                              "collate=false", "-o", "sides=two-sided-long-edge"}));
        // The file handed over was the report's PDF, with its text, and is gone afterwards.
        QVERIFY(!QFile::exists(given.value(10)));
        QVERIFY(fileBytes(printed, kUnreadable).startsWith("%PDF"));
        QVERIFY(pdfText(printed).contains(kExampleLine));
    }

    // The PDF, the print to a file and the copy of the report are written as the report is:
    // through a temporary file beside them, with the permissions the user's umask gives.
    void savedFilesFollowTheUmask_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("Сохранить как PDF") << "pdf";
        QTest::newRow("Печать в файл") << "print";
        QTest::newRow("Сохранить отчет как") << "copy";
    }
    void savedFilesFollowTheUmask() {
        QFETCH(QString, kind);
        QVERIFY(runAndWaitForLoad());
        ReportView* view = webBrowser1(reportWindow());
        QTemporaryDir target;
        const QString path = target.filePath(QStringLiteral("saved"));
        // Restored by the destructor, also when a check below fails and leaves the test early.
        const UmaskForTheTest umask(027);
        QCOMPARE(saveFile(view, kind, path), std::optional<bool>(true));
        // Hidden files are listed too, so a temporary file left beside the result would show even
        // under a name that begins with a dot.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"saved"});
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        // New files ask for 0666, and the mask 027 takes away writing for the group and everything
        // for others: 0666 without 027 is 0640. The right for the group to read also tells this
        // from the 0600 that temporary files usually have.
        QCOMPARE(status.st_mode & 0777, mode_t(0640));
        if (kind == "copy")
            QCOMPARE(fileBytes(path, kUnreadable), fileBytes(reportPath(), kUnreadable));
        else
            QCOMPARE(pdfTitle(path), kExampleTitle);
    }

    void savedFileThatCannotBeWrittenIsToldAndLosesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("Сохранить как PDF") << "pdf";
        QTest::newRow("Печать в файл") << "print";
        QTest::newRow("Сохранить отчет как") << "copy";
    }
    void savedFileThatCannotBeWrittenIsToldAndLosesNothing() {
        QFETCH(QString, kind);
        QVERIFY(runAndWaitForLoad());
        ReportView* view = webBrowser1(reportWindow());
        // The folder in this path is never created, so the file cannot be opened whatever rights
        // the user has; a test based on rights alone would not fail for root.
        const QString path = folder_->filePath(QStringLiteral("missing folder/saved"));
        QCOMPARE(saveFile(view, kind, path), std::optional<bool>(false));
        QCOMPARE(watchdog_->texts(), QStringList{"Не удалось сохранить файл " + path + " !!!"});
        // The failed save must not have harmed the report it was made from: the run's file is
        // still there and still begins as a report.
        QVERIFY(fileBytes(reportPath(), kUnreadable).startsWith("<HTML>"));
    }

    void reportCopyIsTheShownReportByteForByte() {
        QVERIFY(runAndWaitForLoad());
        ReportView* view = webBrowser1(reportWindow());
        const QByteArray shown = fileBytes(reportPath(), kUnreadable);
        // A run with an input error rewrites the file; the window keeps showing the report
        // before it, and that is the one it saves.
        textBox("Text1")->setText(QStringLiteral("940"));
        textBox("Text4")->setText(QStringLiteral("0"));
        QTest::mouseClick(command1(), Qt::LeftButton);
        QCOMPARE(watchdog_->texts(), QStringList{"Рабочих дней в году не может быть 0 !!!"});
        // Makes sure that the file really changed. Otherwise the copy would equal it by chance,
        // and the last comparison could not tell the shown report from the file on the disk.
        QVERIFY(fileBytes(reportPath(), kUnreadable) != shown);
        const QString path = folder_->filePath(QStringLiteral("copy.htm"));
        QSignalSpy finished(view, &ReportView::exportFinished);
        view->saveReportCopy(path);
        // The copy is finished when the call returns, so its signal is counted without waiting.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(fileBytes(path, kUnreadable), shown);
    }

    void reportCopyIsOfferedUnderTheSourceAndBrand() {
        QVERIFY(runAndWaitForLoad());
        textBox("Text7")->setText(QStringLiteral("ИЗА 0001/2"));
        QVERIFY(runAndWaitForLoad());
        // The slash of the source's number would name a folder, so it becomes an underscore: "ИЗА
        // 0001/2" with "НЦ-0135" gives "ИЗА 0001_2 НЦ-0135.htm".
        QCOMPARE(reportFileName(QStringLiteral("ИЗА 0001/2"), QStringLiteral("НЦ-0135")),
                 QStringLiteral("ИЗА 0001_2 НЦ-0135.htm"));
        // Ctrl+S asks where, starting from that name in the home folder.
        ReportView* view = webBrowser1(reportWindow());
        QTest::keyClick(view->focusProxy(), Qt::Key_S, Qt::ControlModifier);
        // The file dialog is what this test wants, yet the watchdog lists it as unexpected. That
        // is why the list is checked here and cleared at the end; left in place, it would fail
        // cleanup.
        QCOMPARE(watchdog_->unexpected(), QStringList{"QFileDialog"});
        QCOMPARE(watchdog_->offeredFiles(),
                 QStringList{QDir::home().filePath(QStringLiteral("ИЗА 0001_2 НЦ-0135.htm"))});
        watchdog_->clear();
    }

    void wordDocumentIsTheShownReport() {
        QVERIFY(runAndWaitForLoad());
        const QStringList lines = exportedDocumentLines();
        QVERIFY(lines.size() > 100);
        // Every line the window shows stands in the document, a table's cells one by one, but
        // for the window's own lines after the footer's version line, which paper leaves out.
        const QString shown = plainTextOf(webBrowser1(reportWindow()));
        const QString version = qtText(footerFromSettings().versionLine);
        QVERIFY(shown.contains(version));
        int pieces = 0;
        for (const QString& piece : shown.left(shown.indexOf(version) + version.size())
                                        .split(QRegularExpression(QStringLiteral("[\n\t]")))) {
            if (piece.simplified().isEmpty()) continue;
            ++pieces;
            QVERIFY2(lines.contains(piece.simplified()), qPrintable(piece));
        }
        for (const QString& piece : shown.mid(shown.indexOf(version) + version.size())
                                        .split(QRegularExpression(QStringLiteral("[\n\t]")))) {
            if (piece.simplified().isEmpty()) continue;
            QVERIFY2(!lines.contains(piece.simplified()), qPrintable(piece));
        }
        QVERIFY(pieces > 100);
        QVERIFY(lines.contains(
            QStringLiteral("Расход грунтовки марки НЦ-0135 составляет - 470 кг. в год.")));
    }

    void excelWorkbookHoldsTheWindowsInputs() {
        textBox("Text7")->setText(QStringLiteral("Цех 3"));
        // Typed with a leading blank, a trailing zero and a unit. The run reads 470.5 from it, and
        // the sheet has to keep both the number and the text exactly as entered.
        textBox("Text1")->setText(QStringLiteral(" 470.50 кг"));
        QVERIFY(runAndWaitForLoad());
        const WorkbookSheet sheet = exportedWorkbook(exports::kInputSheetName);
        QCOMPARE(sheet.name, qtText(exports::kInputSheetName));
        QCOMPARE(sheet.rows.value(0), (QVariantList{"Номер источника", "Цех 3"}));
        QCOMPARE(sheet.rows.value(1), (QVariantList{"Марка краски", "НЦ-0135"}));
        QCOMPARE(sheet.rows.value(3), (QVariantList{"Способ окраски", "Пневматический"}));
        QCOMPARE(sheet.rows.value(4).value(1).typeId(), QMetaType::Double);  // the date
        // As the run took it and as it was typed.
        QCOMPARE(sheet.rows.value(7),
                 (QVariantList{"Масса израсходованной за год краски, кг", 470.5, " 470.50 кг"}));
        QCOMPARE(sheet.rows.value(12),
                 (QVariantList{"Количество рабочих дней в году", 180.0, "180"}));
    }

    void exportFailureIsToldAndTheNextExportWorks_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("Word") << "odt";
        QTest::newRow("Excel") << "xlsx";
    }
    void exportFailureIsToldAndTheNextExportWorks() {
        QFETCH(QString, kind);
        QVERIFY(runAndWaitForLoad());
        ReportView* view = webBrowser1(reportWindow());
        // A fresh spy for each call counts the signals of that export alone. True needs exactly
        // one signal, naming the path that was asked for and telling success, so a missing or
        // repeated signal is a failure too.
        const auto exportTo = [&](const QString& path) {
            QSignalSpy finished(view, &ReportView::exportFinished);
            if (kind == "odt") view->exportForWord(path);
            if (kind == "xlsx") view->exportForExcel(path);
            return finished.size() == 1 && finished.first().at(0).toString() == path &&
                   finished.first().at(1).toBool();
        };
        const QString missing = folder_->filePath(QStringLiteral("missing/export.") + kind);
        QVERIFY(!exportTo(missing));
        QCOMPARE(watchdog_->texts(), QStringList{QStringLiteral("Не удалось сохранить файл ") +
                                                 missing + QStringLiteral(" !!!")});
        // A failed export leaves no partial file or folder behind at that path.
        QVERIFY(!QFile::exists(missing));
        // The recorded messages add up over a test, so the first failure's text is dropped before
        // the second export is checked for having none.
        watchdog_->clear();
        QVERIFY(exportTo(folder_->filePath(QStringLiteral("export.") + kind)));
        QCOMPARE(watchdog_->texts(), QStringList());
    }

    void exportsFollowTheUmask() {
        QVERIFY(runAndWaitForLoad());
        ReportView* view = webBrowser1(reportWindow());
        const QString odt = folder_->filePath(QStringLiteral("umask.odt")),
                      xlsx = folder_->filePath(QStringLiteral("umask.xlsx"));
        // The mask is set for the two exports only and put back before the checks, which may leave
        // the function early. Both exports finish within their calls, so their files are created
        // while it is in force.
        const mode_t before = ::umask(027);
        view->exportForWord(odt);
        view->exportForExcel(xlsx);
        ::umask(before);
        for (const QString& path : {odt, xlsx}) {
            struct stat status;
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
            QCOMPARE(status.st_mode & 0777, mode_t(0640));
        }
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
            // The code is text and not a number, so that leading zeros of a code would be kept.
            // The two emissions are real numbers that a spreadsheet can add up.
            QCOMPARE(row[0].typeId(), QMetaType::QString);
            QCOMPARE(row[1].typeId(), QMetaType::QString);
            QCOMPARE(row[2].typeId(), QMetaType::Double);
            QCOMPARE(row[3].typeId(), QMetaType::Double);
            // Rebuilds the row as the page's plain text has it, tabs between the cells and the
            // figures through the report's own formatter. A figure that differed from the shown
            // one in any printed digit would not be found.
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

    // The exports of a source's report are those of its saved materials, not of the materials
    // file as it is now.
    void sourceOfOneSavedMaterialExportsItsOwnNumbers() {
        const std::optional<project::SourceOutcome> outcome = showSourceReport(plantSource(false));
        QVERIFY(outcome);
        const double gross = outcome->totals[0].gross;
        // The figure follows from the changed share. The example's run has 63 % volatile and gives
        // 0.05217; with 10 % the solid part grows from 37 to 90 parts, and 0.05217 x 90 / 37 is
        // 0.1269.
        QCOMPARE(qtText(formatNumber(gross, '.')), QStringLiteral("0.1269"));
        const WorkbookSheet sheet = exportedWorkbook();
        QCOMPARE(sheet.rows.value(1).value(3).toDouble(), gross);
        QVERIFY(plainTextOf(webBrowser1(reportWindow())).contains(QStringLiteral("0.1269")));
        // The lowered "p" stands in an element of its own in the document, and the helper joins
        // such parts without a mark, hence "fp%".
        QVERIFY(
            exportedDocumentLines().contains(QStringLiteral("Доля летучей части fp%, мас. - 10")));
    }

    void sourceOfTwoMaterialsExportsBothAndTheSourcesTotals() {
        const std::optional<project::SourceOutcome> outcome = showSourceReport(plantSource(true));
        QVERIFY(outcome);
        const QString shown = plainTextOf(webBrowser1(reportWindow()));

        // The totals: each row stands in the shown report, the aerosol's the source's sum.
        const WorkbookSheet totals = exportedWorkbook();
        QCOMPARE(totals.rows.value(1).value(0).toString(), QStringLiteral("2902"));
        QCOMPARE(totals.rows.value(1).value(2).toDouble(), outcome->totals[0].maxOneTime);
        QCOMPARE(totals.rows.value(1).value(3).toDouble(), outcome->totals[0].gross);
        QVERIFY(outcome->totals[0].gross > outcome->uses[0].result.aerosolGross);
        int rows = 0;
        for (const QVariantList& row : totals.rows) {
            if (row.size() != 4 || row[2].typeId() != QMetaType::Double) continue;
            ++rows;
            const QString line = QStringList{row[0].toString(), row[1].toString(),
                                             qtText(formatNumber(row[2].toDouble(), '.')),
                                             qtText(formatNumber(row[3].toDouble(), '.'))}
                                     .join(u'\t');
            QVERIFY2(shown.contains(line), qPrintable(line));
        }
        QCOMPARE(rows, int(totalsRows(outcome->totals).size()));
        QVERIFY(totals.rows.contains(QVariantList{qtText(kSimultaneousRuleText)}));

        // Each material's own table, and each material's inputs.
        const WorkbookSheet materials = exportedWorkbook(exports::kMaterialSummarySheetName);
        // Each heading across the table's four columns, merged into one cell.
        const QVariantList acrossTheRest{QVariant(), QVariant(), QVariant()};
        QVERIFY(materials.rows.contains(QVariantList{"Материал 1 из 2, марка НЦ-0135"} +
                                        acrossTheRest));
        QVERIFY(
            materials.rows.contains(QVariantList{"Материал 2 из 2, марка МС-17"} + acrossTheRest));
        const WorkbookSheet inputs = exportedWorkbook(exports::kInputSheetName);
        QVERIFY(inputs.rows.contains(QVariantList{"Марка краски", "МС-17"}));
        QVERIFY(inputs.rows.contains(QVariantList{"Марка краски", "НЦ-0135"}));

        // The document is the whole source report: every line shown stands in it, but for the
        // window's own after the footer's version line.
        const QStringList lines = exportedDocumentLines();
        const QString version = qtText(footerFromSettings().versionLine);
        for (const QString& piece : shown.left(shown.indexOf(version) + version.size())
                                        .split(QRegularExpression(QStringLiteral("[\n\t]")))) {
            if (piece.simplified().isEmpty()) continue;
            QVERIFY2(lines.contains(piece.simplified()), qPrintable(piece));
        }
        QVERIFY(lines.contains(QStringLiteral("Материал 2 из 2")));
    }

    // The plant's report: its page shown, the tables and a link to the source's report file in
    // place of the report, and saved as PDF by the same browser on pages across; its own
    // document and workbook stand for the exports, which the menu names and does not offer.
    void plantsReportIsShownAndSavedAsPdfAcrossThePage() {
        project::Project plant;
        plant.plant.name = "Завод «Прибор»";
        plant.sources.push_back(plantSource(true));
        const OutputFolder folder(QFile::encodeName(folder_->filePath("plant")).toStdString());
        project::writePlantOutputs(folder, plant, '.', footerFromSettings(), {});
        const PlantReportRequest request{
            folder.pathOf(project::kPlantReportPageName), folder.pathOf(project::kPlantReportName),
            folder.pathOf(project::kInventoryWorkbookName), plant.plant.name};
        host_->showPlantReport(request, nullptr);
        ReportView* view = webBrowser1(reportWindow());
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        QVERIFY(loaded.wait(kLoadTimeout) && loaded.first().first().toBool());
        const QString shown = plainTextOf(view);
        QVERIFY2(shown.contains("Предприятие: Завод «Прибор»") &&
                     shown.contains("Источник 0001 «Окрасочная камера»: source-0001.htm") &&
                     shown.contains("Метилбензол (фенилметан; толуол)") &&
                     !shown.contains("Источник выброса - 0001") &&
                     !shown.contains("Материал 2 из 2"),
                 qPrintable(shown.left(500)));

        std::unique_ptr<QMenu> menu(view->createReportMenu());
        const QString plantFolder = folder_->filePath("plant");
        for (const auto& [entry, file] :
             {std::pair{"Экспорт в Word (.odt)...", "«Отчет по предприятию.odt»"},
              std::pair{"Экспорт в Excel (.xlsx)...", "«inventory.xlsx»"}}) {
            QAction* action = menuEntry(*menu, QString::fromUtf8(entry));
            QVERIFY(!action->isEnabled());
            QVERIFY2(action->toolTip().contains(QString::fromUtf8(file)) &&
                         action->toolTip().contains(plantFolder),
                     qPrintable(action->toolTip()));
        }
        QVERIFY(menu->toolTipsVisible());
        QVERIFY(menuEntry(*menu, QStringLiteral("Сохранить как PDF..."))->isEnabled());

        const QString pdf = folder_->filePath(QStringLiteral("plant.pdf"));
        QCOMPARE(saveFile(view, "pdf", pdf), std::optional<bool>(true));
        const QString text = pdfText(pdf);
        for (const char* line :
             {"Отчет по предприятию", "Предприятие: Завод «Прибор»", "Суммарные выбросы",
              "Источник 0001 «Окрасочная камера»: source-0001.htm", "Руководитель предприятия"})
            QVERIFY2(text.contains(QString::fromUtf8(line)), line);
        QCOMPARE(pdfTitle(pdf), QStringLiteral("Отчет по предприятию — Завод «Прибор»"));
        // A4 across: "841.92 x 594.96 pts (A4)".
        const QString size = pdfInfo(pdf, "Page size:");
        const QStringList sides = size.section(u' ', 0, 2).split(QStringLiteral(" x "));
        QVERIFY2(
            size.endsWith("(A4)") && sides.size() == 2 && sides[0].toDouble() > sides[1].toDouble(),
            qPrintable(size));
        // The title page, the tables, the links and the signatures each begin a page.
        QVERIFY2(pdfInfo(pdf, "Pages:").toInt() >= 4, qPrintable(pdfInfo(pdf, "Pages:")));

        // The page's link shows the source's report in the same window, as a report: in the
        // rectangle of the design, saved under its own name.
        QVERIFY(clickFirstLinkAndWait(view));
        const QString report = plainTextOf(view);
        QVERIFY2(report.contains("Источник выброса - 0001") && report.contains("Материал 2 из 2"),
                 qPrintable(report.left(500)));
        QCOMPARE(view->geometry(), QRect(0, 8, 633, 441));
        const QString copy = folder_->filePath(QStringLiteral("source copy.htm"));
        QCOMPARE(saveFile(view, "copy", copy), std::optional<bool>(true));
        QCOMPARE(fileBytes(copy, kUnreadable),
                 fileBytes(plantFolder + "/source-0001.htm", kUnreadable));

        // A run's report after it has its exports back.
        QVERIFY(runAndWaitForLoad());
        menu.reset(webBrowser1(reportWindow())->createReportMenu());
        QVERIFY(menuEntry(*menu, QStringLiteral("Экспорт в Word (.odt)..."))->isEnabled());
        QVERIFY(menuEntry(*menu, QStringLiteral("Экспорт в Excel (.xlsx)..."))->isEnabled());
    }

    // The plant's page fills the window and follows it as it is resized; a run's report shown in
    // the same window afterwards has the designed rectangle again.
    void plantsPageFillsTheWindowAsItIsResized() {
        project::Project plant;
        plant.sources.push_back(plantSource(false));
        const OutputFolder folder(QFile::encodeName(folder_->filePath("plant")).toStdString());
        project::writePlantOutputs(folder, plant, '.', footerFromSettings(), {});
        host_->showPlantReport({folder.pathOf(project::kPlantReportPageName), {}, {}, {}}, nullptr);
        Form2* window = reportWindow();
        ReportView* view = webBrowser1(window);
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        QVERIFY(loadsWell(loaded));
        QCOMPARE(view->geometry(), window->rect());
        for (const QSize size : {QSize(900, 700), QSize(300, 200), QSize(1000, 300)}) {
            window->resize(size);
            QTest::qWait(0);
            QCOMPARE(view->geometry(), QRect(QPoint(0, 0), window->size()));
        }
        QVERIFY(runAndWaitForLoad());
        QCOMPARE(view->geometry(), QRect(0, 8, 633, 441));
        window->resize(800, 600);
        QTest::qWait(0);
        QCOMPARE(view->geometry(), QRect(0, 8, 633, 441));
    }

    // A plant's page past the 16 MB a report may have is shown whole: the browser reads it from
    // the file; saved, the copy is the file as it was shown.
    void plantsPageLargerThanAReportMayBeIsShown() {
        const QString page = folder_->filePath(QStringLiteral("Отчет по предприятию.htm"));
        {
            QFile file(page);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("<!DOCTYPE html>\r\n<html><head><meta charset=\"windows-1251\">"
                                  "</head><body>\r\n<p>") +
                       utf8ToWindows1251("Начало").c_str() + "</p>\r\n<!--");
            const QByteArray filler(1 << 20, 'x');
            for (int i = 0; i < 17; ++i) file.write(filler);
            file.write(QByteArray("-->\r\n<p>") + utf8ToWindows1251("Конец страницы").c_str() +
                       "</p></body></html>\r\n");
            QVERIFY(file.size() > qint64(access::kDisplayLimitBytes));
        }
        host_->showPlantReport({QFile::encodeName(page).toStdString(), {}, {}, {}}, nullptr);
        ReportView* view = webBrowser1(reportWindow());
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        QVERIFY(loadsWell(loaded));
        const QString shown = plainTextOf(view);
        QVERIFY2(shown.contains("Начало") && shown.contains("Конец страницы") &&
                     !shown.contains("16 МБ"),
                 qPrintable(shown.left(300)));
        const QString copy = folder_->filePath(QStringLiteral("copy.htm"));
        QCOMPARE(saveFile(view, "copy", copy), std::optional<bool>(true));
        QCOMPARE(QFileInfo(copy).size(), QFileInfo(page).size());
    }

    // The workbook's table has to change together with the shown page and not with the report
    // file. The same cell, the aerosol's yearly amount, is read after a good run, after a run with
    // an error and after the next good run.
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
        // The amount of 940 is still in its box from the failed run. Being twice 470 it doubles
        // the yearly emission: 2 x 0.05217 = 0.10434.
        QCOMPARE(exportedWorkbook().rows.value(1).value(3).toDouble(), 0.10434);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the code moc
// generates for it has to be included below the class, where its definition is known.
TARVESKO_REPORT_WINDOW_TEST_MAIN(Form2Test)
#include "tst_form2.moc"
