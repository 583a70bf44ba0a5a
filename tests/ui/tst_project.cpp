// SPDX-License-Identifier: MIT
// The window "Предприятие" with the main window: a plant's sources built from the main window's
// inputs, computed beside the window, reported and summed up; deletion and its undo; a project
// another program holds and a damaged one; the file let go of as the window closes, and the open
// project chosen again. Project files and reports in a scratch folder.
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QThread>
#include <memory>

#include "calc/csv_table.h"
#include "project/file/project_file.h"
#include "project/outputs/plant_file_names.h"
#include "project/outputs/plant_summary.h"
#include "report/windows1251.h"
#include "tests/project/project_samples.h"
#include "tests/support/qt_file_bytes.h"
#include "tests/support/qt_sheet.h"
#include "tests/workbook/zip_bytes.h"
#include "ui/common/qt_text.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/start_arguments.h"
#include "ui/project/plant_window.h"
#include "ui/project/plant_window_adapter.h"
#include "ui/project/project_texts.h"
#include "ui/project/source_choice_dialog.h"
#include "ui/project/source_dialog.h"
#include "ui/project/sources_import_dialog.h"
#include "ui/project/use_dialog.h"
#include "ui/project/uses_import_dialog.h"
#include "ui_test_fixture.h"

using namespace tarvesko;
using namespace tarvesko::testsupport;

namespace {

// The project code and SQLite take paths as bytes in the file system's encoding, which
// encodeName() gives. Where a test compares such a path with a QString it goes back through
// decodeName(); the Russian file names used here depend on both steps.
std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A dialog's control by its object name, in a frame of the dialog or not.
template <typename Control>
Control* within(const QWidget& dialog, const char* name) {
    // findChild() searches the whole subtree, so a box inside a group is found too. A missing name
    // ends the whole run through qFatal() instead of failing one test, which is why callers use
    // the result without a check.
    auto* found = dialog.findChild<Control*>(QString::fromLatin1(name));
    if (!found) qFatal("%s has no %s", qPrintable(dialog.objectName()), name);
    return found;
}

// What the file holds now, read by a program of its own.
project::Project saved(const QString& path) {
    // Opens a handle of its own while the window may still hold the project, and drops it on
    // return. A handle that comes out read-only is enough for loading. A check against the result
    // therefore sees what reached the disk, not what the window keeps in memory.
    project::OpenOutcome opened =
        project::openProjectFile(local(path), project::OpenIntent::OpenExisting);
    if (!opened.file) qFatal("%s", opened.message.c_str());
    std::string message;
    std::optional<project::Project> loaded = opened.file->load(message);
    if (!loaded) qFatal("%s", message.c_str());
    return *loaded;
}

// tarvesko-calc --import-uses of one use at source 0002 into `project`, as another program
// changing the file: its exit status, -1 when it did not end by itself; what it printed in
// `output`.
int importWithCalc(const QString& project, const QString& table, QByteArray& output) {
    // Truncated on each call, so a second import into the same project reads the same single line
    // again instead of a growing table.
    QFile csv(table);
    if (!csv.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write the table");
    csv.write(
        "source_number,source_name,simultaneous,brand,method,annual_mass,painting_hours,"
        "painting_minutes,drying_hours,drying_minutes,working_days,split\n"
        "0002,Участок сушки,0,МС-17,Окунание,120.5,2,30,8,00,250,1\n");
    // Closed before the process starts, so that the lines have left QFile's buffer when the other
    // program reads the table.
    csv.close();
    QProcess calc;
    // The error stream is joined to the output, so a failed check in a test can print what the
    // program complained of.
    calc.setProcessChannelMode(QProcess::MergedChannels);
    calc.start(QStringLiteral(TARVESKO_CALC),
               {QStringLiteral("--project=") + project, QStringLiteral("--import-uses=") + table});
    // False after 30 seconds without an end. That and a crash both become -1, which cannot be
    // mistaken for the codes the tests expect, 0 for an import done and 4 while the window holds
    // the project.
    const bool ended = calc.waitForFinished(30000);
    output = calc.readAll();
    return ended && calc.exitStatus() == QProcess::NormalExit ? calc.exitCode() : -1;
}

// tarvesko-calc with `arguments`: its exit status, -1 when it did not end by itself; what it
// printed in `output`.
int runCalc(const QStringList& arguments, QByteArray& output) {
    // Works as importWithCalc() does, but with the caller's own arguments and a wait of 60
    // seconds, since the tests also use it for computing a whole plant into a folder.
    QProcess calc;
    calc.setProcessChannelMode(QProcess::MergedChannels);
    calc.start(QStringLiteral(TARVESKO_CALC), arguments);
    const bool ended = calc.waitForFinished(60000);
    output = calc.readAll();
    return ended && calc.exitStatus() == QProcess::NormalExit ? calc.exitCode() : -1;
}

// write() returns the number of bytes taken or -1, so a short write ends the run just as a failed
// open does. The file closes as the function returns, and a program started next can read the
// whole text.
void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

// What a plant's folder holds, as a comparison sees it: each file's bytes, a workbook's or a
// document's parts but the time it was made (docProps/core.xml, meta.xml) and the parts' times
// in the archive.
QMap<QString, QByteArray> folderContents(const QString& folder) {
    // The keys are file names, or for an archive the file and its part, such as
    // summary.xlsx/xl/workbook.xml, so a failed comparison names the very part that differs. QMap
    // keeps them sorted, and the keys of two folders can be compared as lists.
    QMap<QString, QByteArray> contents;
    const QDir dir(folder);
    // Hidden files are listed too, so a temporary file left behind by one writer shows up as an
    // additional key. Subfolders are not looked into.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QByteArray bytes = fileBytes(dir.filePath(name));
        if (!name.endsWith(QStringLiteral(".xlsx")) && !name.endsWith(QStringLiteral(".odt"))) {
            contents.insert(name, bytes);
            continue;
        }
        for (const testsupport::ZipEntry& entry : testsupport::unzip(bytes.toStdString()))
            if (entry.name != "docProps/core.xml" && entry.name != "meta.xml")
                contents.insert(name + "/" + QString::fromStdString(entry.name),
                                QByteArray::fromStdString(entry.bytes));
    }
    return contents;
}

// What of the window `shown` lies off the free area of its screen: its frame, or a button of its
// own (one in a scroll area is scrolled to), each named with where it stands; and a button too
// narrow for its text, which a window squeezed into the screen cuts.
QStringList offTheScreen(const QWidget& shown) {
    const QRect free = shown.screen()->availableGeometry();
    // Writes a rectangle as WIDTHxHEIGHT+X+Y: 800 by 600 at 10, -5 becomes 800x600+10-5. The plus
    // is added only from 0 upwards, because a negative number brings its own sign.
    const auto where = [](const QRect& r) {
        return QStringLiteral(" %1x%2%3%4%5%6")
            .arg(r.width())
            .arg(r.height())
            .arg(r.x() < 0 ? "" : "+")
            .arg(r.x())
            .arg(r.y() < 0 ? "" : "+")
            .arg(r.y());
    };
    QStringList off;
    if (!free.contains(shown.frameGeometry()))
        off.append(shown.objectName() + where(shown.frameGeometry()));
    for (const QPushButton* button : shown.findChildren<QPushButton*>()) {
        // findChildren() also returns the buttons of dialogs that are children of this window;
        // comparing window() leaves those out. Buttons hidden inside the window take no place on
        // the screen and are skipped as well.
        if (button->window() != &shown || !button->isVisibleTo(&shown)) continue;
        bool scrolled = false;
        // Climbs from the button through its parents until it meets a scroll area or runs out of
        // parents. One scroll area at any depth is enough for the button to count as reachable by
        // scrolling.
        for (const QWidget* up = button; up && !scrolled; up = up->parentWidget())
            scrolled = qobject_cast<const QAbstractScrollArea*>(up) != nullptr;
        const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (!scrolled && !free.contains(at))
            off.append(shown.objectName() + "/" + button->text() + where(at));
        // Asked of scrolled buttons too, since scrolling does not bring back a text that is cut.
        // One button can thus give two entries, one for its place and one for its width.
        if (button->width() < button->minimumSizeHint().width())
            off.append(shown.objectName() + "/" + button->text() + " cut to" + where(at));
    }
    return off;
}

// The version SQLite reads in the file's header.
int userVersionOf(const QString& path) {
    // Asks SQLite itself and not the project code, so the answer is the number stored in the file
    // whatever the window says about it. The value -1 stands for a query that gave no row.
    sqlite3* db = nullptr;
    sqlite3_open_v2(local(path).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
    const int version =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    // The statement goes before the connection: sqlite3_close() refuses to close a connection that
    // still has an unfinalized statement.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return version;
}

// Runs SQL on a file as another program would; the connection stays open, with what the SQL
// left (a transaction, its locks), until the object goes.
class OtherProgram {
  public:
    OtherProgram(const QString& path, const char* sql) {
        // Opened without SQLITE_OPEN_CREATE, so a mistyped path ends the run here instead of
        // leaving a new empty database that the test would then work with.
        if (sqlite3_open_v2(local(path).c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
                SQLITE_OK ||
            sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(db_));
    }
    // Closing a connection rolls back its open transaction and frees the locks. The tests rely on
    // this: resetting the holder of a BEGIN EXCLUSIVE is what lets the window's waiting open go
    // on.
    ~OtherProgram() { sqlite3_close(db_); }
    void run(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(db_));
    }

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace

// The tests work as a user does: they fill the main window's boxes, hand the material over with
// its button and go on in the plant window. Results are read from the window's tables, from the
// project through saved() and from the reports' folder. All tests share one scratch folder, so a
// test needs a file name of its own or has to remove an older file first; the form and the message
// answers are made anew for each test.
class ProjectTest : public QObject {
    Q_OBJECT

  private:
    // Declared before the form, so it is destroyed after it: members go in reverse order, and the
    // folder outlives a form that is still there when the object goes.
    std::unique_ptr<QTemporaryDir> folder_;
    // Answers the message boxes and keeps a record of them: `queued` holds the answers to come,
    // `texts` what was shown. Tests take out or clear the texts they expect, so a last comparison
    // with an empty list shows that nothing else was told.
    std::unique_ptr<MessageAnswers> answers_;
    std::unique_ptr<Form1> form_;
    // The object is handed over to form_ in startMainWindow(), and this is only a way to look into
    // it. After form_.reset() the pointer must not be used until startMainWindow() has set it
    // again.
    RecordingReportWindows* reportWindows_ = nullptr;

    QString path(const QString& name) const { return folder_->filePath(name); }
    // Looked up on each call and never kept, so after a restart of the form the tests reach the
    // new window. A call made before the form has a plant window ends the run.
    PlantWindow* window() const {
        auto* found = form_->findChild<PlantWindow*>();
        if (!found) qFatal("no plant window");
        return found;
    }
    // A control of the plant window by its object name, wherever in its layout it stands.
    template <typename Control>
    Control* control(const char* name) const {
        auto* found = window()->findChild<Control*>(QString::fromLatin1(name));
        if (!found) qFatal("the plant window has no %s", name);
        return found;
    }
    QPushButton* button(const char* name) const { return control<QPushButton>(name); }
    // The check comes first because a click on a disabled button would simply be lost and the
    // failure would show far from its cause. A failed QVERIFY2 leaves only this function, not the
    // test that called it.
    void click(QPushButton* pressed) {
        QVERIFY2(pressed->isEnabled(), qPrintable(pressed->objectName()));
        QTest::mouseClick(pressed, Qt::LeftButton);
    }
    void startMainWindow() {
        auto reportWindows = std::make_unique<RecordingReportWindows>();
        // Taken before the move below, since the unique_ptr is empty once the form has been given
        // its contents.
        reportWindows_ = reportWindows.get();
        form_ = std::make_unique<Form1>(temporaryRunSetup(*folder_), std::move(reportWindows),
                                        local(path("data/tarvesko/materials.csv")));
        // Linked in, so that the test reaches the window's own class.
        form_->setPlantWindowFactory(linkedPlantWindow());
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    // The window may have the project of the last session to read back. Waiting until it is no
    // longer busy lets a test press buttons straight after this call.
    void openWindow() {
        QTest::mouseClick(findControl<QPushButton>(*form_, "ProjectButton"), Qt::LeftButton);
        QVERIFY(window()->isVisible());
        QTRY_VERIFY(!window()->busy());
    }
    // Answers the file dialog `name` of the window with `file`, as its button does.
    // The file dialog `name` once it shows, answered with `file`.
    void chooseInFileDialog(const char* name, const QString& file) {
        // The pointer is assigned inside the condition, which QTRY_VERIFY evaluates again and
        // again until the dialog exists and is visible, so it ends with the dialog of the last
        // look.
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = window()->findChild<QFileDialog*>(QString::fromLatin1(name))) &&
                    dialog->isVisible());
        dialog->selectFile(file);
        // accept() is protected in QFileDialog but public in QDialog. The cast makes the call
        // possible, and since the function is virtual, QFileDialog's own version still runs with
        // the selected file.
        static_cast<QDialog*>(dialog)->accept();
    }
    // The window's dialog of its kind once it shows; nothing when it does not.
    template <class Dialog>
    Dialog* shownDialog() {
        Dialog* shown = nullptr;
        // QTRY_VERIFY leaves its function with a bare return when it fails, which a function that
        // returns a pointer does not allow. The lambda returns nothing and gives the macro a place
        // to return from.
        [&] { QTRY_VERIFY((shown = window()->findChild<Dialog*>()) && shown->isVisible()); }();
        return shown;
    }
    void answerFileDialog(const char* name, const QString& file) {
        chooseInFileDialog(name, file);
        // Runs the events already posted by the dialog's closing, so that work put off until then
        // is under way before loading() is first asked.
        QTest::qWait(0);
        // A project is opened beside the window.
        QTRY_VERIFY(!window()->loading());
    }
    void openProject(const QString& file) {
        click(button("OpenButton"));
        answerFileDialog("OpenProjectDialog", file);
    }
    // The window opened on a new project `file` holding one source of one use (НЦ-0135).
    void openNewProjectWithOneUse(const QString& file) {
        openWindow();
        click(button("NewButton"));
        answerFileDialog("NewProjectDialog", file);
        // The main window hands over whatever its boxes hold, so they are filled before
        // addToSource() presses the button.
        typeInMainWindow("0001", "НЦ-0135", "Пневматический", "470.00");
        addToSource();
    }
    // Chooses `file` in the menu «Недавние», as the user does.
    void openRecent(const QString& file) {
        auto* menu = control<QMenu>("RecentMenu");
        // Shown before its entries are read, since a menu may fill itself only as it is about to
        // open.
        menu->popup(window()->mapToGlobal(QPoint(0, 0)));
        QAction* chosen = nullptr;
        // Entries are matched by the file name at their end, and the last match wins. Two projects
        // on the list must therefore not end alike: завод.tarvesko would also match an entry for
        // другой завод.tarvesko.
        for (QAction* action : menu->actions())
            if (action->text().endsWith(QFileInfo(file).fileName())) chosen = action;
        QVERIFY2(chosen, qPrintable(file));
        menu->hide();
        chosen->trigger();
        QTest::qWait(0);
        QTRY_VERIFY(!window()->loading());
    }
    void typeInMainWindow(const QString& number, const QString& brand, const QString& method,
                          const QString& mass, const QString& days = QStringLiteral("180")) {
        findControl<QLineEdit>(*form_, "Text7")->setText(number);
        auto* brands = findControl<QComboBox>(*form_, "Combo1");
        // findText() gives -1 for a text that is not in the list, and index -1 leaves the box
        // without a choice. Brands and methods have to be written exactly as the lists have them,
        // Cyrillic letters included.
        brands->setCurrentIndex(brands->findText(brand));
        auto* methods = findControl<QComboBox>(*form_, "Combo2");
        methods->setCurrentIndex(methods->findText(method));
        findControl<QLineEdit>(*form_, "Text1")->setText(mass);
        findControl<QLineEdit>(*form_, "Text4")->setText(days);
    }
    // "Добавить в источник…": to the source the dialog offers (of the typed number, or new).
    void addToSource() {
        QTest::mouseClick(findControl<QPushButton>(*form_, "AddToSourceButton"), Qt::LeftButton);
        SourceChoiceDialog* choice = nullptr;
        QTRY_VERIFY((choice = window()->findChild<SourceChoiceDialog*>()) && choice->isVisible());
        QTest::mouseClick(findControl<QPushButton>(*choice, "AddButton"), Qt::LeftButton);
        // Waits until the dialog is deleted, not merely hidden. Otherwise the next addToSource()
        // could find the old dialog while it looks for the new one.
        QTRY_VERIFY(!window()->findChild<SourceChoiceDialog*>());
    }
    QTableView* sources() const { return control<QTableView>("SourceTable"); }
    QTableWidget* uses() const { return control<QTableWidget>("UseTable"); }
    // Rows and columns are those of the table as shown. The tests use column 0 for the source's
    // number, 4 for how many uses it has and 5 for the state of its computation.
    QString sourceCell(int row, int column) const {
        return sources()->model()->index(row, column).data().toString();
    }
    void selectSource(int row) { sources()->selectRow(row); }
    // «Изменить…» on the first source: its dialog once shown, or nullptr.
    SourceDialog* editFirstSource() {
        selectSource(0);
        click(button("EditSourceButton"));
        SourceDialog* dialog = nullptr;
        [&] {
            QTRY_VERIFY((dialog = window()->findChild<SourceDialog*>()) && dialog->isVisible());
        }();
        return dialog;
    }
    // The brands come in the order of the table's rows, so comparing the list also checks at which
    // place a use stands after it was deleted and brought back.
    QStringList useBrands() const {
        QStringList brands;
        for (int i = 0; i < uses()->rowCount(); ++i) brands.append(uses()->item(i, 0)->text());
        return brands;
    }
    // Builds the plant of the tests: source 0001 with a primer, an enamel and a thinner used
    // one after another; source 0002 with an enamel whose drying time, 0, is an input error of
    // its run (a plant's use holds real numbers, but the run still tells what it cannot compute).
    void buildPlant(const QString& file) {
        // Without a project the first "Добавить в источник…" asks for one and goes on with it.
        typeInMainWindow("0001", "НЦ-0135", "Пневматический", "470.00");
        // A box's own button is named by its caption, with NoButton in place of a standard one.
        // The answer is queued before the click, because the question can come up while the click
        // is still being handled.
        answers_->queued = {{QMessageBox::NoButton, QStringLiteral("Создать…")}};
        QTest::mouseClick(findControl<QPushButton>(*form_, "AddToSourceButton"), Qt::LeftButton);
        answerFileDialog("NewProjectDialog", file);
        QCOMPARE(window()->projectPath(), file);
        QCOMPARE(answers_->texts.size(), 1);
        // Checks the text and takes it out of the record in one step, so that the tests calling
        // buildPlant() start with an empty list.
        QVERIFY(answers_->texts.takeFirst().startsWith("Проект предприятия не открыт"));
        // addToSource() would press the button a second time. Here the choice of a source has to
        // come up by itself once the new project is there, as the continuation of the first press.
        SourceChoiceDialog* choice = nullptr;
        QTRY_VERIFY((choice = window()->findChild<SourceChoiceDialog*>()) && choice->isVisible());
        QCOMPARE(findControl<QLineEdit>(*choice, "NewNumberText")->text(), QStringLiteral("0001"));
        QTest::mouseClick(findControl<QPushButton>(*choice, "AddButton"), Qt::LeftButton);
        QTRY_VERIFY(!window()->findChild<SourceChoiceDialog*>());
        typeInMainWindow("0001", "НЦ-11", "Безвоздушный", "120");
        addToSource();
        typeInMainWindow("0001", "Р-4", "Пневматический", "35.5");
        addToSource();
        typeInMainWindow("0002", "МС-17", "Пневматический", "80");
        findControl<QLineEdit>(*form_, "Text8")->setText(QStringLiteral("0"));
        addToSource();
        // Put back for whatever is typed next: typeInMainWindow() does not touch this box, so the
        // 0 would go into the uses added later.
        findControl<QLineEdit>(*form_, "Text8")->setText(QStringLiteral("24"));
    }

  private slots:
    void initTestCase() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }
    void init() {
        // Each test starts as on a first start: no project opened before.
        QSettings(QSettings::IniFormat, QSettings::UserScope, "tarvesko", "tarvesko").clear();
        // Made before the window, so that a message box shown while the form starts already finds
        // someone to answer it.
        answers_ = std::make_unique<MessageAnswers>();
        startMainWindow();
    }
    void cleanup() {
        // The form goes first. A message box shown while it closes still has its answer, where
        // otherwise it would wait for a user who is not there.
        form_.reset();
        answers_.reset();
    }

    // The user's road: the plant built from the main window, the program started again, every
    // source computed with its report, a report opened, a use taken back, the summary exported.
    void buildComputeReportAndExport() {
        const QString file = path("Завод.tarvesko");
        openWindow();
        QCOMPARE(window()->windowTitle(), QStringLiteral("Предприятие"));
        // Without a project there is nothing to compute, so the button is off until buildPlant()
        // has made one.
        QVERIFY(!button("ComputeAllButton")->isEnabled());
        buildPlant(file);
        QCOMPARE(answers_->texts, QStringList());
        QCOMPARE(sources()->model()->rowCount(), 2);
        QCOMPARE(sourceCell(0, 0), QStringLiteral("0001"));
        QCOMPARE(sourceCell(0, 4), QStringLiteral("3"));
        // The only use of source 0002 has the drying time 0, hence 1 of 1. The fault is told in
        // the table but did not keep the use from being saved.
        QCOMPARE(sourceCell(1, 5), QStringLiteral("ошибки в исх. данных: 1 из 1"));

        // Nothing is kept but in the file: a new program finds it all there.
        form_.reset();
        startMainWindow();
        openWindow();
        QCOMPARE(window()->projectPath(), file);
        QCOMPARE(sources()->model()->rowCount(), 2);
        selectSource(0);
        QCOMPARE(useBrands(), (QStringList{"НЦ-0135", "НЦ-11", "Р-4"}));
        QCOMPARE(uses()->item(1, 1)->text(), QStringLiteral("Безвоздушный"));
        QCOMPARE(uses()->item(2, 2)->text(), QStringLiteral("35.5"));
        QCOMPARE(uses()->item(0, 7)->text(), QStringLiteral("Методика, табл. 1"));
        // Read before «Рассчитать все» is pressed: the totals beside the sources come from the
        // window's own computation and do not wait for the reports.
        QVERIFY(control<QTableWidget>("TotalsTable")->item(0, 3)->text().toDouble() > 0);

        // Attached before the click, so the signal cannot be missed, and to the window that exists
        // now; the one from before form_.reset() is gone.
        QSignalSpy finished(window(), &PlantWindow::computationFinished);
        click(button("ComputeAllButton"));
        QTRY_COMPARE(finished.count(), 1);
        const QString reports = path("Завод-отчеты");
        // The reports are written in Windows-1251. They are turned into UTF-8 first, because the
        // phrases looked for are UTF-8 and would not be found among the raw bytes.
        const std::string first =
            windows1251ToUtf8(fileBytes(reports + "/source-0001.htm").toStdString());
        QVERIFY(first.find("Итого по источнику") != std::string::npos);
        QVERIFY(first.find("НЦ-0135") != std::string::npos &&
                first.find("Р-4") != std::string::npos);
        const std::string second =
            windows1251ToUtf8(fileBytes(reports + "/source-0002.htm").toStdString());
        // A source whose inputs are wrong still gets its report, and the report states what is
        // wrong with them.
        QVERIFY(second.find("Время сушки не может быть 0") != std::string::npos);
        // The plant's summary beside them, as tarvesko-calc writes it.
        QVERIFY(!readSheet(reports + "/summary.xlsx", qtText(project::kSourcesSheetName))
                     .rows.isEmpty());
        // The newline in front ties the word to the beginning of a line, so that only a row of
        // totals matches and not the word inside another field.
        QVERIFY(fileBytes(reports + "/summary.csv").contains("\nИТОГО,"));
        const QString status = control<QLabel>("StatusLabel")->text();
        QVERIFY2(status.contains("Рассчитано источников: 2") &&
                     status.contains("Материалов с ошибкой в исх. данных: 1"),
                 qPrintable(status));
        // Every file the folder got, by its name.
        for (std::string_view name : project::kPlantFolderFileNames) {
            QVERIFY2(status.contains(qtText(name)), qPrintable(status));
            // The pattern is no file's name, so only its mention in the status is checked. The
            // reports it stands for were read one by one above.
            if (name != project::kSourceReportNamePattern)
                QVERIFY2(QFile::exists(reports + "/" + qtText(name)), qPrintable(qtText(name)));
        }

        // The faulty use is marked, with its message, and its totals are none.
        selectSource(1);
        uses()->selectRow(0);
        QVERIFY(uses()->item(0, 8)->text().startsWith("ошибка в исх. данных"));
        QVERIFY(control<QLabel>("UseMessagesLabel")->text().contains("не может быть 0"));
        QCOMPARE(control<QTableWidget>("TotalsTable")->item(0, 3)->text(), QStringLiteral("0"));

        selectSource(0);
        click(button("OpenReportButton"));
        // No report window opens in these tests. RecordingReportWindows keeps each request, with
        // the path asked for, and the widget that asked.
        QCOMPARE(reportWindows_->requests.size(), std::size_t(1));
        QCOMPARE(QFile::decodeName(reportWindows_->requests[0].path.c_str()),
                 reports + "/source-0001.htm");
        QCOMPARE(reportWindows_->askers, QList<QWidget*>{window()});

        // "Взять из источника…" fills the main window with the saved inputs.
        uses()->selectRow(1);
        click(button("TakeUseButton"));
        QCOMPARE(findControl<QComboBox>(*form_, "Combo1")->currentText(), QStringLiteral("НЦ-11"));
        QCOMPARE(findControl<QComboBox>(*form_, "Combo2")->currentText(),
                 QStringLiteral("Безвоздушный"));
        QCOMPARE(findControl<QLineEdit>(*form_, "Text1")->text(), QStringLiteral("120"));
        QCOMPARE(findControl<QLineEdit>(*form_, "Text7")->text(), QStringLiteral("0001"));

        // One button serves both: the ending of the chosen name decides whether a workbook or a
        // CSV table is written, and each is read in its own way below.
        for (const QString& name : {QStringLiteral("сводка.xlsx"), QStringLiteral("сводка.csv")}) {
            click(button("ExportButton"));
            answerFileDialog("ExportSummaryDialog", path(name));
            QTRY_VERIFY(!window()->busy());
            QVERIFY2(QFile::exists(path(name)), qPrintable(name));
        }
        const WorkbookSheet sheet =
            readSheet(path("сводка.xlsx"), qtText(project::kSourcesSheetName));
        QStringList numbers;
        // The first cell of each row is collected and the list is only searched, so headings or
        // other rows in the sheet do not disturb the check.
        for (const QVariantList& row : sheet.rows) numbers.append(row.value(0).toString());
        QVERIFY2(numbers.contains("0001") && numbers.contains("0002"),
                 qPrintable(numbers.join(',')));
        const QByteArray table = fileBytes(path("сводка.csv"));
        QVERIFY(table.startsWith("source_number,code,substance,gross_t_per_year,max_g_per_s,"));
        QVERIFY(table.contains("\n0001,2902,") && table.contains("\nИТОГО,"));
        // The plant's totals before and after cleaning as «Рассчитать все» wrote them.
        QCOMPARE(table, fileBytes(reports + "/summary.csv"));
        QCOMPARE(answers_->texts, QStringList());
    }

    // A deletion asks first and is undone where it stood, in the file too.
    // A use of a plant holds real numbers: what the main window hands on and what the use dialog
    // saves are refused by field, a comma is taken as the separator.
    void aUseTakesOnlyRealNumbers() {
        const QString file = path("Числа.tarvesko");
        openWindow();
        buildPlant(file);
        selectSource(0);
        // Kept for two checks: after the refused -470 the count must be the same, and after the
        // dialog's save it must be one higher. The new use then stands at the end, in the row with
        // the index `before`.
        const int before = uses()->rowCount();
        typeInMainWindow("0001", "НЦ-0135", "Пневматический", "-470");
        QTest::mouseClick(findControl<QPushButton>(*form_, "AddToSourceButton"), Qt::LeftButton);
        QTRY_COMPARE(answers_->texts.size(), 1);
        const QString told = answers_->texts.takeFirst();
        QVERIFY2(told.startsWith("Материал не добавлен в проект") &&
                     told.contains("Масса за год, кг: не может быть меньше 0 (указано: «-470»)"),
                 qPrintable(told));
        // The inputs are checked before the source is chosen, so the user is not asked where to
        // put a material that cannot be taken.
        QVERIFY(!window()->findChild<SourceChoiceDialog*>());
        selectSource(0);
        QCOMPARE(uses()->rowCount(), before);

        click(button("AddUseButton"));
        UseDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = window()->findChild<UseDialog*>()) && dialog->isVisible());
        // Every caption with a mnemonic leads to its box.
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text().contains(u'&')) QVERIFY2(label->buddy(), qPrintable(label->text()));
        auto* brand = within<QComboBox>(*dialog, "BrandCombo");
        brand->setCurrentIndex(brand->findText(QStringLiteral("МС-17")));
        auto* method = within<QComboBox>(*dialog, "MethodCombo");
        method->setCurrentIndex(method->findText(QStringLiteral("Окунание")));
        // Two faults at once: abc is not a number, and 30 hours of painting do not fit into a day
        // of 24. The dialog has to name both in one answer and stay open with what was typed.
        within<QLineEdit>(*dialog, "MassText")->setText(QStringLiteral("abc"));
        within<QLineEdit>(*dialog, "PaintingHoursText")->setText(QStringLiteral("30"));
        QTest::mouseClick(findControl<QPushButton>(*dialog, "SaveButton"), Qt::LeftButton);
        const QString problem = dialog->findChild<QLabel*>(QStringLiteral("ProblemLabel"))->text();
        QVERIFY2(problem.contains("Масса за год, кг: «abc» не число") &&
                     problem.contains("окраска в день дольше 24 часов"),
                 qPrintable(problem));
        QVERIFY(dialog->isVisible());
        within<QLineEdit>(*dialog, "MassText")->setText(QStringLiteral("600,5"));
        within<QLineEdit>(*dialog, "PaintingHoursText")->setText(QStringLiteral("4"));
        QTest::mouseClick(findControl<QPushButton>(*dialog, "SaveButton"), Qt::LeftButton);
        // After saving, the dialog may be hidden or already deleted. The search stands first, so
        // when nothing is found the condition is settled and the pointer to a deleted dialog is
        // not used.
        QTRY_VERIFY(!window()->findChild<UseDialog*>() || !dialog->isVisible());
        selectSource(0);
        QCOMPARE(uses()->rowCount(), before + 1);
        // Typed with a comma as 600,5, stored as a number and shown with a point.
        QCOMPARE(uses()->item(before, 2)->text(), QStringLiteral("600.5"));
        QCOMPARE(answers_->texts, QStringList());
    }

    // «Импорт из CSV…»: the table's lines are shown, taken and refused, before anything is added;
    // with a line refused, only «Добавить только принятые» adds the others.
    void aTableOfUsesIsShownBeforeItIsAdded() {
        const QString file = path("Импорт.tarvesko");
        openWindow();
        buildPlant(file);
        const QString table = path("uses.csv");
        QFile csv(table);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // One good line for a source of the plant, one with the mass -470, and one for a number
        // the plant does not have yet. The last mass is in quotes, because its decimal comma would
        // otherwise split the field in two.
        csv.write(
            "source_number,source_name,simultaneous,brand,method,annual_mass,painting_hours,"
            "painting_minutes,drying_hours,drying_minutes,working_days,split\n"
            "0001,,0,МС-17,Окунание,50,4,0,24,0,180,0\n"
            "0001,,0,МС-17,Окунание,-470,4,0,24,0,180,0\n"
            "0003,Стол,0,НЦ-0135,Пневматический,\"600,5\",4,0,24,0,180,0\n");
        csv.close();
        const int sourcesBefore = sources()->model()->rowCount();
        selectSource(0);
        const int usesBefore = uses()->rowCount();
        // Called twice, once to cancel and once to confirm. It uses chooseInFileDialog() alone,
        // since what follows the choice is another dialog and not the loading of a project.
        const auto preview = [&] {
            click(button("ImportUsesButton"));
            chooseInFileDialog("ImportUsesFileDialog", table);
            return shownDialog<UsesImportDialog>();
        };
        UsesImportDialog* shown = preview();
        QVERIFY(shown);
        auto* lines = findControl<QTableWidget>(*shown, "LineTable");
        QCOMPARE(lines->rowCount(), 3);
        QCOMPARE(lines->item(0, 3)->text(), QStringLiteral("будет добавлен к источнику № 0001"));
        QVERIFY2(lines->item(1, 3)->text().startsWith("не принята: поле annual_mass: не может"),
                 qPrintable(lines->item(1, 3)->text()));
        QCOMPARE(lines->item(2, 3)->text(),
                 QStringLiteral("будет добавлен к новому источнику № 0003"));
        // The number in the caption is that of the lines that can be taken: three lines less the
        // one refused.
        QCOMPARE(findControl<QPushButton>(*shown, "ConfirmButton")->text(),
                 QStringLiteral("Добавить только принятые (2)"));
        QTest::mouseClick(findControl<QPushButton>(*shown, "CancelButton"), Qt::LeftButton);
        QTRY_VERIFY(!window()->findChild<UsesImportDialog*>());
        // Cancelling leaves the plant as it was, although two lines were good.
        QCOMPARE(sources()->model()->rowCount(), sourcesBefore);

        shown = preview();
        QVERIFY(shown);
        QTest::mouseClick(findControl<QPushButton>(*shown, "ConfirmButton"), Qt::LeftButton);
        // Two lines are added but only one source: the first line joins 0001 as another use, the
        // third makes source 0003. The new source comes last, so its row is the old count.
        QTRY_COMPARE(sources()->model()->rowCount(), sourcesBefore + 1);
        QCOMPARE(sourceCell(sourcesBefore, 0), QStringLiteral("0003"));
        selectSource(0);
        QCOMPARE(uses()->rowCount(), usesBefore + 1);
        selectSource(sourcesBefore);
        QCOMPARE(uses()->item(0, 2)->text(), QStringLiteral("600.5"));
        QVERIFY(control<QLabel>("StatusLabel")
                    ->text()
                    .contains("Добавлено материалов из "
                              "таблицы: 2"));
        QCOMPARE(answers_->texts, QStringList());
    }

    // A refused line shows the source and brand it has, so that it is found in the table; a
    // brand without data is taken and the line says what completes it; the places of the
    // optional columns reach the project.
    void aRefusedLineOfUsesShowsItsSourceAndBrand() {
        const QString file = path("Импорт марок.tarvesko");
        openWindow();
        buildPlant(file);
        const QString table = path("uses-marks.csv");
        QFile csv(table);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // The first brand is typed with Latin letters, which look just like the Cyrillic ones of
        // the brand in the list, so it is refused with a hint at the similar one. The second line
        // has its method in lower case and fills the two optional columns at the end.
        csv.write(
            "source_number,source_name,simultaneous,brand,method,annual_mass,painting_hours,"
            "painting_minutes,drying_hours,drying_minutes,working_days,split,workshop,section\n"
            "0007,Стол,0,MC-17,Окунание,50,4,0,24,0,180,0,,\n"
            "0008,Камера,0,ПФ-115,пневматический,50,4,0,24,0,180,0,Цех 3,Окраска\n");
        csv.close();
        click(button("ImportUsesButton"));
        chooseInFileDialog("ImportUsesFileDialog", table);
        UsesImportDialog* shown = shownDialog<UsesImportDialog>();
        QVERIFY(shown);
        auto* lines = findControl<QTableWidget>(*shown, "LineTable");
        QCOMPARE(lines->rowCount(), 2);
        QCOMPARE(lines->item(0, 1)->text(), QStringLiteral("0007"));
        QCOMPARE(lines->item(0, 2)->text(), QStringLiteral("MC-17"));
        QVERIFY2(lines->item(0, 3)->text().contains("похожие: МС-17"),
                 qPrintable(lines->item(0, 3)->text()));
        QCOMPARE(lines->item(1, 1)->text(), QStringLiteral("0008"));
        QCOMPARE(lines->item(1, 2)->text(), QStringLiteral("ПФ-115"));
        QVERIFY2(lines->item(1, 3)->text().startsWith(
                     "будет добавлен к новому источнику № 0008; поле brand: у марки «ПФ-115» нет "
                     "данных о составе"),
                 qPrintable(lines->item(1, 3)->text()));
        QVERIFY(lines->item(1, 3)->text().contains("«Справочник материалов»"));
        QTest::mouseClick(findControl<QPushButton>(*shown, "ConfirmButton"), Qt::LeftButton);
        QTRY_VERIFY(!window()->findChild<UsesImportDialog*>());
        // Read from the file, not from the window. The refused line for 0007 left nothing behind,
        // so the last source is 0008.
        const project::Project back = saved(file);
        const project::Source& added = back.sources.back();
        QCOMPARE(added.number, std::string("0008"));
        // The table had the method in lower case; what is stored is the spelling of the program's
        // own list.
        QCOMPARE(added.uses.at(0).input.method, std::string("Пневматический"));
        QCOMPARE(added.uses.at(0).workshop, std::string("Цех 3"));
        QCOMPARE(added.uses.at(0).section, std::string("Окраска"));
        QCOMPARE(answers_->texts, QStringList());
    }

    // A workbook of several sheets: the sheet is asked for, then its lines are shown as a CSV's
    // are, a source number that came as a number cell with its warning.
    void aWorkbookIsReadFromTheSheetChosen() {
        const QString file = path("Книга.tarvesko");
        openWindow();
        buildPlant(file);
        const QString book = path("расход.xlsx");
        // Writes a cell with its text inside it, of the type inlineStr, so the workbook needs no
        // separate table of shared strings.
        const auto text = [](const char* cell, const char* value) {
            return std::string("<c r=\"") + cell + "\" t=\"inlineStr\"><is><t>" + value +
                   "</t></is></c>";
        };
        std::string header = "<row r=\"1\">";
        const char* columns[] = {"source_number",  "source_name",      "simultaneous",
                                 "brand",          "method",           "annual_mass",
                                 "painting_hours", "painting_minutes", "drying_hours",
                                 "drying_minutes", "working_days",     "split"};
        // Twelve columns fit into the single letters: i from 0 to 11 gives the cells A1 to L1. A
        // column beyond Z would need a second letter, which this expression cannot make.
        for (int i = 0; i < 12; ++i)
            header += text((std::string(1, char('A' + i)) + "1").c_str(), columns[i]);
        header += "</row>";
        // The source number is a plain number cell here. Such a cell keeps no leading zeros, 0013
        // would be held as 13, which is why the window warns about the number it took.
        const std::string row = "<row r=\"2\"><c r=\"A2\"><v>13</v></c>" + text("B2", "Камера") +
                                "<c r=\"C2\"><v>0</v></c>" + text("D2", "МС-17") +
                                text("E2", "Окунание") +
                                "<c r=\"F2\"><v>50</v></c><c r=\"G2\"><v>4</v></c>"
                                "<c r=\"H2\"><v>0</v></c><c r=\"I2\"><v>24</v></c>"
                                "<c r=\"J2\"><v>0</v></c><c r=\"K2\"><v>180</v></c>"
                                "<c r=\"L2\"><v>0</v></c></row>";
        QFile out(book);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The workbook gets two sheet names so that there is a choice to ask for.
        const std::string bytes = testsupport::xlsxBytes(header + row, "", {"Расход", "Заметки"});
        out.write(bytes.data(), static_cast<qint64>(bytes.size()));
        out.close();
        const int sourcesBefore = sources()->model()->rowCount();
        click(button("ImportUsesButton"));
        chooseInFileDialog("ImportUsesFileDialog", book);
        QInputDialog* sheet = nullptr;
        QTRY_VERIFY((sheet = window()->findChild<QInputDialog*>("ImportSheetDialog")) &&
                    sheet->isVisible());
        // The names are offered in the order of the workbook, and the test picks the one that
        // holds the lines.
        QCOMPARE(sheet->comboBoxItems(), (QStringList{"Расход", "Заметки"}));
        sheet->setTextValue(QStringLiteral("Расход"));
        sheet->accept();
        UsesImportDialog* shown = shownDialog<UsesImportDialog>();
        QVERIFY(shown);
        auto* lines = findControl<QTableWidget>(*shown, "LineTable");
        QCOMPARE(lines->rowCount(), 1);
        QVERIFY2(lines->item(0, 3)->text().startsWith(
                     "будет добавлен к новому источнику № 13; поле source_number: в ячейке число "
                     "13, взято как «13»"),
                 qPrintable(lines->item(0, 3)->text()));
        QVERIFY(findControl<QLabel>(*shown, "SummaryLabel")->text().contains("Предупреждений - 1"));
        QTest::mouseClick(findControl<QPushButton>(*shown, "ConfirmButton"), Qt::LeftButton);
        QTRY_COMPARE(sources()->model()->rowCount(), sourcesBefore + 1);
        // The number cell became the source number 13 as it stands, with no zeros put in front.
        QCOMPARE(sourceCell(sourcesBefore, 0), QStringLiteral("13"));
        QCOMPARE(answers_->texts, QStringList());
    }

    // Each step is checked in the window and again in the file, because a deletion is written at
    // once and not only when the window closes. Undoing it must likewise bring back both the rows
    // and the stored data, at the same place.
    void deleteAndUndo() {
        const QString file = path("удаление.tarvesko");
        openWindow();
        buildPlant(file);
        selectSource(0);
        uses()->selectRow(1);
        // The first question is answered with No. All three uses have to stay, and there must be
        // nothing to undo.
        answers_->queued = {{QMessageBox::No, {}}};
        click(button("DeleteUseButton"));
        QCOMPARE(useBrands().size(), 3);
        QVERIFY(!button("UndoButton")->isEnabled());
        answers_->queued = {{QMessageBox::Yes, {}}};
        click(button("DeleteUseButton"));
        QCOMPARE(useBrands(), (QStringList{"НЦ-0135", "Р-4"}));
        QCOMPARE(saved(file).sources[0].uses.size(), std::size_t(2));
        click(button("UndoButton"));
        QCOMPARE(useBrands(), (QStringList{"НЦ-0135", "НЦ-11", "Р-4"}));
        QCOMPARE(saved(file).sources[0].uses[1].input.brand, std::string("НЦ-11"));
        // The deletion has been taken back, so nothing is left to undo until the next one.
        QVERIFY(!button("UndoButton")->isEnabled());

        answers_->queued = {{QMessageBox::Yes, {}}};
        click(button("DeleteSourceButton"));
        // The record still holds the questions about the use, so the one about the source is the
        // last of them.
        QVERIFY(answers_->texts.last().contains("№ 0001"));
        QCOMPARE(sources()->model()->rowCount(), 1);
        QCOMPARE(saved(file).sources.size(), std::size_t(1));
        QVERIFY(button("UndoButton")->toolTip().contains("источник № 0001"));
        click(button("UndoButton"));
        const project::Project back = saved(file);
        QCOMPARE(back.sources.size(), std::size_t(2));
        QCOMPARE(back.sources[0].number, std::string("0001"));
        QCOMPARE(back.sources[0].uses.size(), std::size_t(3));
        QCOMPARE(sourceCell(0, 0), QStringLiteral("0001"));
        // The state column shows that the restored source has its results again, not merely its
        // row.
        QCOMPARE(sourceCell(0, 5), QStringLiteral("рассчитан"));
    }

    // A use keeps the composition it was saved with; once the user's materials say otherwise,
    // the window says so and takes the new values when asked.
    void aChangedCompositionIsOfferedAndTaken() {
        const QByteArray header =
            "brand,kind,volatile_share,ethylene_glycol_acetate,cyclohexanone,white_spirit,acetone,"
            "xylene,solvent_naphtha,butanol,isobutanol,ethanol,butyl_acetate,ethyl_acetate,"
            "toluene,ethylcellosolve,source\n";
        // The table is not removed at the end of this test, and the scratch folder is shared.
        // Tests that need ПФ-115 to be a brand without data, such as the one with the refused
        // lines, therefore have to stand before this one.
        const QString materials = path("data/tarvesko/materials.csv");
        const auto writeMaterials = [&](const QByteArray& share) {
            QDir().mkpath(QFileInfo(materials).path());
            QFile out(materials);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(header + "ПФ-115,эмаль," + share + ",,,20,,30,,,,,,,,,Тестовые данные\n");
        };
        writeMaterials("45");
        // The form made by init() started before the table was there. A new one starts with it.
        form_.reset();
        startMainWindow();
        const QString file = path("состав.tarvesko");
        openWindow();
        click(button("NewButton"));
        answerFileDialog("NewProjectDialog", file);
        typeInMainWindow("0003", "ПФ-115", "Пневматический", "100");
        addToSource();
        QCOMPARE(saved(file).sources[0].uses[0].material.volatileShare, 45.0);
        QVERIFY(!control<QLabel>("MaterialsNoteLabel")->isVisible());

        writeMaterials("50");
        // The table changed under a window that already had its materials. Closing and opening it
        // again is what makes the window compare the stored compositions with the new table.
        window()->close();
        openWindow();
        QVERIFY(control<QLabel>("MaterialsNoteLabel")->isVisible());
        // The number in the note counts the uses whose composition differs, here the single one in
        // the project.
        QVERIFY(control<QLabel>("MaterialsNoteLabel")->text().contains(": 1."));
        uses()->selectRow(0);
        QVERIFY(uses()->item(0, 8)->text().contains("состав в справочнике изменился"));
        // Still 45: opening the window reports the difference and changes nothing. The file gets
        // 50 only when the button below is pressed.
        QCOMPARE(saved(file).sources[0].uses[0].material.volatileShare, 45.0);
        click(button("RenewUseButton"));
        QCOMPARE(saved(file).sources[0].uses[0].material.volatileShare, 50.0);
        QVERIFY(!control<QLabel>("MaterialsNoteLabel")->isVisible());
        QVERIFY(!button("RenewUseButton")->isEnabled());
        QCOMPARE(answers_->texts, QStringList());
    }

    // A project another program is changing opens read-only, says so, and takes no change.
    void aProjectHeldElsewhereIsReadOnly() {
        const QString file = path("занят.tarvesko");
        openWindow();
        buildPlant(file);
        // A new project takes the first one's place, and the window lets go of it. Only then can
        // the test open the file as another program and get it for changes.
        click(button("NewButton"));
        answerFileDialog("NewProjectDialog", path("другой.tarvesko"));
        project::OpenOutcome other =
            project::openProjectFile(local(file), project::OpenIntent::OpenExisting);
        QVERIFY(other.file && !other.file->readOnly());
        // Compared with the file again at the end, so any write by the read-only window would
        // show, even one that leaves the data the same.
        const QByteArray before = fileBytes(file);
        answers_->texts.clear();
        openProject(file);
        QCOMPARE(window()->projectPath(), file);
        QCOMPARE(answers_->texts.size(), 1);
        QVERIFY(answers_->texts[0].contains(file));
        QVERIFY(control<QLabel>("ReadOnlyLabel")->isVisible());
        QTRY_VERIFY(!window()->busy());
        // A source and a use are selected first. The buttons that need a selection would be off
        // without one anyway, and the check below would not show that read-only is the reason.
        selectSource(0);
        uses()->selectRow(0);
        for (const char* name : {"AddSourceButton", "EditSourceButton", "DeleteSourceButton",
                                 "AddUseButton", "EditUseButton", "DeleteUseButton"})
            QVERIFY2(!button(name)->isEnabled(), name);
        QVERIFY(control<QLineEdit>("PlantNameText")->isReadOnly());
        // Taking a use into the main window and computing only read the project, so both stay
        // available.
        QVERIFY(button("TakeUseButton")->isEnabled());
        QVERIFY(button("ComputeAllButton")->isEnabled());
        // The main window's inputs are not taken either.
        answers_->texts.clear();
        QTest::mouseClick(findControl<QPushButton>(*form_, "AddToSourceButton"), Qt::LeftButton);
        QTRY_COMPARE(answers_->texts.size(), 1);
        QVERIFY(answers_->texts[0].contains("только для чтения"));
        QCOMPARE(fileBytes(file), before);

        // "Сохранить как…" gives a copy that takes changes.
        const QString copy = path("копия.tarvesko");
        click(button("SaveAsButton"));
        answerFileDialog("SaveProjectDialog", copy);
        QCOMPARE(window()->projectPath(), copy);
        QVERIFY(!control<QLabel>("ReadOnlyLabel")->isVisible());
        QVERIFY(button("AddSourceButton")->isEnabled());
        // The copy has both sources and takes changes, while the project it came from is still
        // held by the other handle.
        QCOMPARE(saved(copy).sources.size(), std::size_t(2));
        QCOMPARE(fileBytes(file), before);
    }

    // A file of the first version is shown and computed as it is, told in the status, read-only
    // when another program holds it; the first change saved brings it up to date and says so.
    void aFileOfAnEarlierVersionIsKeptAsItIsUntilAChange() {
        const QString file = path("прежний.tarvesko");
        {
            // The file is made by SQLite alone from the old version's SQL, so nothing of the
            // project code has touched it before the window opens it.
            sqlite3* db = nullptr;
            sqlite3_open_v2(local(file).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr);
            QCOMPARE(sqlite3_exec(db, version1Sql().c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        const QByteArray before = fileBytes(file);
        openWindow();
        openProject(file);
        QCOMPARE(window()->projectPath(), file);
        QCOMPARE(answers_->texts, QStringList());
        QVERIFY(!control<QLabel>("ReadOnlyLabel")->isVisible());
        QCOMPARE(sources()->model()->rowCount(), 2);
        QCOMPARE(sourceCell(0, 0), QStringLiteral("6001"));
        const QString note = control<QLabel>("StatusLabel")->text();
        QVERIFY2(note.contains(file) && note.contains("прежней версией программы (версия файла 1"),
                 qPrintable(note));
        QSignalSpy finished(window(), &PlantWindow::computationFinished);
        click(button("ComputeAllButton"));
        QTRY_COMPARE(finished.count(), 1);
        const std::string report =
            windows1251ToUtf8(fileBytes(path("прежний-отчеты/source-6001.htm")).toStdString());
        QVERIFY(report.find("ПФ-115") != std::string::npos);
        // Opening and computing left each byte as it was: an older file is not brought up to date
        // just because someone looked at it.
        QCOMPARE(fileBytes(file), before);

        // Held by another program: read-only, told, computed all the same.
        click(button("NewButton"));
        answerFileDialog("NewProjectDialog", path("другой завод.tarvesko"));
        project::OpenOutcome other =
            project::openProjectFile(local(file), project::OpenIntent::OpenExisting);
        QVERIFY(other.file && !other.file->readOnly());
        openProject(file);
        QCOMPARE(window()->projectPath(), file);
        QCOMPARE(answers_->texts.size(), 1);
        QVERIFY2(answers_->texts[0].contains("прежней версией программы") &&
                     answers_->texts[0].contains("уже открыт для изменения"),
                 qPrintable(answers_->texts[0]));
        answers_->texts.clear();
        QVERIFY(control<QLabel>("ReadOnlyLabel")->isVisible());
        QTRY_VERIFY(!window()->busy());
        click(button("ComputeAllButton"));
        // The same spy serves both computations, so the second one takes the count from 1 to 2.
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(fileBytes(file), before);
        // The hold ends here, with the handle. As long as it lived the window could open the file
        // only for reading.
        other.file.reset();

        // Let go of, it is opened for changes; the first one brings it up to date.
        openProject(file);
        QVERIFY(!control<QLabel>("ReadOnlyLabel")->isVisible());
        QTRY_VERIFY(!window()->busy());
        auto* performer = control<QLineEdit>("PerformerText");
        performer->setFocus();
        performer->setText(QStringLiteral("Иванов И. И."));
        // Return ends the editing and saves the text. It is the first change to this file, and
        // with it the stored version goes to 3.
        QTest::keyClick(performer, Qt::Key_Return);
        QCOMPARE(answers_->texts, QStringList());
        const QString status = control<QLabel>("StatusLabel")->text();
        QVERIFY2(status.contains(file) && status.contains("обновлен до версии 3"),
                 qPrintable(status));
        // Read from the file's own header, so the status message is not taken at its word.
        QCOMPARE(userVersionOf(file), 3);
        QCOMPARE(saved(file).plant.performer, std::string("Иванов И. И."));
        QCOMPARE(saved(file).sources.size(), std::size_t(2));
    }

    // A closed window lets go of its project, after saving what was typed last: another program
    // may change the file then. Shown again, the window has the project back with those changes,
    // and holds it for changes of its own again.
    void closingTheWindowLetsGoOfTheProject() {
        const QString file = path("закрыт.tarvesko");
        openNewProjectWithOneUse(file);
        // Typed, and the box never left before the window closes.
        auto* name = control<QLineEdit>("PlantNameText");
        name->setFocus();
        // insert() puts the text at the cursor as typing does. Neither Return nor a change of
        // focus follows, so it is the closing of the window that has to save it.
        name->insert(QStringLiteral("Завод № 1"));
        window()->close();
        QByteArray output;
        // An exit status of 0 means the other program could change the file, so the window had let
        // go of it. That the plant's name is in the file as well shows the text was saved before
        // that.
        QVERIFY2(importWithCalc(file, path("расход.csv"), output) == 0, output.constData());
        const project::Project changed = saved(file);
        QCOMPARE(changed.plant.name, std::string("Завод № 1"));
        QCOMPARE(changed.sources.size(), std::size_t(2));

        openWindow();
        QCOMPARE(window()->projectPath(), file);
        // The box found earlier is still good: closing only hid the window, and showing it again
        // filled its boxes from the file.
        QCOMPARE(name->text(), QStringLiteral("Завод № 1"));
        QCOMPARE(sources()->model()->rowCount(), 2);
        QCOMPARE(sourceCell(1, 0), QStringLiteral("0002"));
        QVERIFY(!control<QLabel>("ReadOnlyLabel")->isVisible());
        QVERIFY(button("AddSourceButton")->isEnabled());
        // The same command now ends with 4, because the window holds the project again. The source
        // keeps its one use, so the refused import wrote nothing.
        QVERIFY2(importWithCalc(file, path("расход.csv"), output) == 4, output.constData());
        QCOMPARE(saved(file).sources[1].uses.size(), std::size_t(1));
        QCOMPARE(answers_->texts, QStringList());
    }

    // The open project chosen again is the project as it is: changeable, its deletion still
    // to be undone, nothing told.
    void choosingTheOpenProjectAgainKeepsIt_data() {
        QTest::addColumn<bool>("fromRecent");
        QTest::newRow("Недавние") << true;
        QTest::newRow("Открыть") << false;
    }
    void choosingTheOpenProjectAgainKeepsIt() {
        QFETCH(bool, fromRecent);
        const QString file = path("снова.tarvesko");
        // Both data rows use the same name in the shared folder. The file of the first round is
        // removed, so that buildPlant() starts from a new project each time.
        QFile::remove(file);
        openWindow();
        buildPlant(file);
        selectSource(1);
        answers_->queued = {{QMessageBox::Yes, {}}};
        click(button("DeleteSourceButton"));
        // The question about the deletion is dropped from the record, so the check below sees only
        // what choosing the project again might tell.
        answers_->texts.clear();
        if (fromRecent)
            openRecent(file);
        else
            openProject(file);
        QCOMPARE(window()->projectPath(), file);
        QCOMPARE(answers_->texts, QStringList());
        QVERIFY(!control<QLabel>("ReadOnlyLabel")->isVisible());
        // The deletion made before the project was chosen again can still be undone, and the
        // source comes back in the file as well as in the table.
        click(button("UndoButton"));
        QCOMPARE(saved(file).sources.size(), std::size_t(2));
        QCOMPARE(sources()->model()->rowCount(), 2);
    }

    // A project that was read-only because another program held it is opened afresh when chosen
    // again after that program let go: changeable now.
    void aProjectLetGoElsewhereIsChangeableWhenChosenAgain() {
        const QString file = path("отпущен.tarvesko");
        openWindow();
        buildPlant(file);
        click(button("NewButton"));
        answerFileDialog("NewProjectDialog", path("второй.tarvesko"));
        // Kept in a unique_ptr, so that the test can end the hold at a chosen moment with reset()
        // while everything else stays.
        auto other = std::make_unique<project::OpenOutcome>(
            project::openProjectFile(local(file), project::OpenIntent::OpenExisting));
        QVERIFY(other->file && !other->file->readOnly());
        openProject(file);
        QVERIFY(control<QLabel>("ReadOnlyLabel")->isVisible());
        other.reset();
        answers_->texts.clear();
        // The path is the one already shown. A project open for changes would be kept as it is,
        // but this one is read-only, so it has to be opened again to find out that it is free now.
        openRecent(file);
        QCOMPARE(window()->projectPath(), file);
        QCOMPARE(answers_->texts, QStringList());
        QVERIFY(!control<QLabel>("ReadOnlyLabel")->isVisible());
        QTRY_VERIFY(!window()->busy());
        QVERIFY(button("AddSourceButton")->isEnabled());
    }

    // Reports that cannot be written are named, and nothing else is lost.
    void unwritableReportsAreNamed() {
        const QString file = path("отчеты.tarvesko");
        openWindow();
        buildPlant(file);
        // A file where the reports' folder would go.
        const QString folder = path("отчеты-отчеты");
        // The folder is named after the project file without its ending: отчеты.tarvesko gives
        // отчеты-отчеты. An ordinary file of that name keeps the folder from being made.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QSignalSpy finished(window(), &PlantWindow::computationFinished);
        click(button("ComputeAllButton"));
        QTRY_COMPARE(finished.count(), 1);
        // One message for the whole computation, though several files could not be written.
        QCOMPARE(answers_->texts.size(), 1);
        QVERIFY2(answers_->texts[0].contains(folder), qPrintable(answers_->texts[0]));
        selectSource(0);
        click(button("OpenReportButton"));
        QCOMPARE(answers_->texts.size(), 2);
        // Asked for on its own, the report is told by the full path it would have had, and no
        // report window is requested for it.
        QVERIFY(answers_->texts[1].contains(folder + "/source-0001.htm"));
        QVERIFY(reportWindows_->requests.empty());
        QCOMPARE(saved(file).sources.size(), std::size_t(2));
    }

    // A project from someone else may come with links among its reports: a link of a source
    // report's or the summary's name is refused with the message naming it, and what it leads
    // to stays as it was; a reports' folder that is a link is named and nothing written there.
    void linksAmongTheReportsAreRefused() {
        const QString file = path("чужой.tarvesko");
        openWindow();
        buildPlant(file);
        const QString reports = path("чужой-отчеты");
        const QString victim = path("чужое");
        QVERIFY(QDir().mkpath(reports) && QDir().mkpath(victim));
        QFile important(victim + "/important.txt");
        // The count is checked as well: precious has 8 bytes, and the later comparisons need the
        // whole word to be there.
        QVERIFY(important.open(QIODevice::WriteOnly) && important.write("precious") == 8);
        important.close();
        QVERIFY(QFile::link("../чужое/important.txt", reports + "/source-0001.htm"));
        // This link leads to a name that does not exist. Writing through it would create that
        // file, which the test checks for below. Relative targets are resolved from the link's own
        // folder, here from the reports' folder to its neighbour.
        QVERIFY(QFile::link("../чужое/.bashrc", reports + "/summary.csv"));

        QSignalSpy finished(window(), &PlantWindow::computationFinished);
        click(button("ComputeAllButton"));
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(answers_->texts.size(), 1);
        const QString told = answers_->texts[0];
        // The refused names are told and only they: source-0002 is an ordinary file, so it is
        // written and does not appear in the message.
        QVERIFY2(told.contains(reports + "/source-0001.htm") &&
                     told.contains(reports + "/summary.csv") && !told.contains("source-0002"),
                 qPrintable(told));
        QCOMPARE(fileBytes(victim + "/important.txt"), QByteArray("precious"));
        QVERIFY(!QFileInfo::exists(victim + "/.bashrc"));
        // The link is left in place and not exchanged for a file with the report.
        QVERIFY(QFileInfo(reports + "/source-0001.htm").isSymLink());
        QVERIFY(QFileInfo(reports + "/source-0002.htm").isFile());
        QVERIFY(QFileInfo(reports + "/summary.xlsx").isFile());

        selectSource(0);
        click(button("OpenReportButton"));
        QCOMPARE(answers_->texts.size(), 2);
        QVERIFY2(answers_->texts[1].contains(reports + "/source-0001.htm"),
                 qPrintable(answers_->texts[1]));
        QVERIFY(reportWindows_->requests.empty());
        QCOMPARE(fileBytes(victim + "/important.txt"), QByteArray("precious"));

        // The folder itself a link.
        QVERIFY(QDir(reports).removeRecursively());
        QVERIFY(QFile::link("чужое", reports));
        click(button("ComputeAllButton"));
        QTRY_COMPARE(finished.count(), 2);
        selectSource(1);
        click(button("OpenReportButton"));
        QCOMPARE(answers_->texts.size(), 4);
        // Texts 0 and 1 come from the first half. Number 2 is told by the computation and number 3
        // by the request for a report, and both have to name the folder as a link.
        for (int i : {2, 3})
            QVERIFY2(answers_->texts[i].contains("Папка " + reports + " — символическая ссылка"),
                     qPrintable(answers_->texts[i]));
        // Hidden entries are listed too, so a file with a leading dot written through the link
        // would be seen.
        QCOMPARE(QDir(victim).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"important.txt"});
        QVERIFY(reportWindows_->requests.empty());
    }

    // A damaged file is told, naming it, never written, and the open project stays open.
    void aDamagedFileIsToldAndKept() {
        const QString good = path("хороший.tarvesko");
        openWindow();
        click(button("NewButton"));
        answerFileDialog("NewProjectDialog", good);
        QByteArray damaged = fileBytes(good);
        QVERIFY(damaged.size() > 200);
        // The first 100 bytes are the SQLite header and stay as they are, so the file still begins
        // like a database. The next 100, from 100 to 199, become 0xFF and spoil the first page;
        // the size check above makes sure they exist.
        damaged.replace(100, 100, QByteArray(100, '\xff'));
        const QString bad = path("испорчен.tarvesko");
        QFile out(bad);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(damaged);
        out.close();
        openProject(bad);
        QCOMPARE(answers_->texts.size(), 1);
        QVERIFY2(answers_->texts[0].contains(bad), qPrintable(answers_->texts[0]));
        QCOMPARE(fileBytes(bad), damaged);
        QCOMPARE(window()->projectPath(), good);
    }

    // `tarvesko FILE`, as a double click on a project starts it: the window opens on FILE in
    // place of the project open last, which stays on the list.
    void startedWithAFileOpensIt() {
        const QString given = path("двойной щелчок.tarvesko");
        const QString last = path("последний.tarvesko");
        openWindow();
        // The order matters: the second project is the one the window remembers as open last.
        // Started without a file it would come back to that one, so finding the first shows that
        // the argument won.
        for (const QString& file : {given, last}) {
            click(button("NewButton"));
            answerFileDialog("NewProjectDialog", file);
        }
        form_.reset();
        startMainWindow();
        form_->openProjectFile(given);
        QVERIFY(window()->isVisible());
        QTRY_VERIFY(!window()->loading());
        QCOMPARE(window()->projectPath(), given);
        QCOMPARE(answers_->texts, QStringList());
        openRecent(last);
        QCOMPARE(window()->projectPath(), last);
    }
    // A file that is no project is told as «Открыть…» tells it, naming it, and left as it was;
    // the window shows no project.
    void startedWithAFileThatIsNoProject() {
        const QString notes = path("заметки.tarvesko");
        const QByteArray text = QByteArrayLiteral("не проект\n");
        QFile out(notes);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text);
        out.close();
        // init() cleared the settings, so there is no earlier project the window could show in
        // place of the refused file.
        form_->openProjectFile(notes);
        QVERIFY(window()->isVisible());
        QTRY_VERIFY(!window()->loading());
        QTRY_COMPARE(answers_->texts.size(), 1);
        QVERIFY2(answers_->texts[0].contains(notes), qPrintable(answers_->texts[0]));
        QCOMPARE(window()->projectPath(), QString());
        QCOMPARE(fileBytes(notes), text);
    }
    // The file is the first argument that is no option (every one after "--"), made absolute.
    void theProjectArgument_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("project");
        // A relative name is completed with the current folder of the process, so the expected
        // paths are put together from it at run time.
        const QString here = QDir::currentPath() + QLatin1Char('/');
        QTest::newRow("none") << QStringList{"tarvesko"} << QString();
        QTest::newRow("options only") << QStringList{"tarvesko", "-x", "--y"} << QString();
        QTest::newRow("relative") << QStringList{"tarvesko", "завод.tarvesko"}
                                  << here + "завод.tarvesko";
        // Two files are given and the first is taken; being absolute already, it comes back
        // unchanged.
        QTest::newRow("absolute") << QStringList{"tarvesko", "/проекты/a.tarvesko", "b.tarvesko"}
                                  << QStringLiteral("/проекты/a.tarvesko");
        QTest::newRow("after an option")
            << QStringList{"tarvesko", "--reverse", "a.tarvesko"} << here + "a.tarvesko";
        // After the two dashes a leading dash no longer marks an option, so this name is taken as
        // a file.
        QTest::newRow("after --") << QStringList{"tarvesko", "--", "-a.tarvesko"}
                                  << here + "-a.tarvesko";
        QTest::newRow("empty skipped")
            << QStringList{"tarvesko", "", "a.tarvesko"} << here + "a.tarvesko";
    }
    void theProjectArgument() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, project);
        QCOMPARE(projectArgument(arguments), project);
    }

    // The program takes the window from its module, loaded when the button is first pressed; a
    // module that is not there is told, naming where it was looked for, and nothing else goes.
    // A backup put back over the open file, then a change in the window: the change is refused
    // and named, the restore stays, and «Перечитать» shows what the file holds.
    void aFileChangedElsewhereIsNeverOverwritten() {
        const QString file = path("восстановлен.tarvesko");
        openNewProjectWithOneUse(file);
        // Taken while the plant has one source. The second source is added after it, so putting
        // the backup back takes the file one step behind the window.
        const QByteArray backup = fileBytes(file);
        typeInMainWindow("0002", "МС-17", "Пневматический", "80");
        addToSource();
        QCOMPARE(sources()->model()->rowCount(), 2);
        {
            QFile restored(file);  // as `cp` does: the same file, its bytes replaced
            // Truncating and writing keeps the very file the window has open. A new file renamed
            // over it would leave the window's connection with the old one, which is another case.
            QVERIFY(restored.open(QIODevice::ReadWrite | QIODevice::Truncate));
            restored.write(backup);
        }

        answers_->queued = {{QMessageBox::NoButton, QStringLiteral("Перечитать")}};
        auto* name = control<QLineEdit>("PlantNameText");
        name->setFocus();
        name->setText(QStringLiteral("Завод № 2"));
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_COMPARE(answers_->texts.size(), 1);
        const QString told = answers_->texts.takeFirst();
        QVERIFY2(told.contains(QStringLiteral("изменен другой программой")), qPrintable(told));
        QVERIFY2(told.contains(file), qPrintable(told));
        // The message repeats the value that was not saved, so the user can type it again after
        // reading the file anew.
        QVERIFY2(told.contains(QStringLiteral("«Завод № 2»")), qPrintable(told));
        // The refused change left no trace: the file is still the backup byte for byte.
        QCOMPARE(fileBytes(file), backup);

        QTRY_COMPARE(sources()->model()->rowCount(), 1);
        QTRY_VERIFY(!window()->busy());
        QCOMPARE(window()->projectPath(), file);
        // The box shows the name from the file, which is empty, and no longer the refused text.
        QCOMPARE(name->text(), QString());
        // Read again, the file takes the change.
        name->setFocus();
        name->setText(QStringLiteral("Завод № 3"));
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(saved(file).plant.name, std::string("Завод № 3"));
        QCOMPARE(saved(file).sources.size(), std::size_t(1));
        QCOMPARE(answers_->texts, QStringList());
    }
    // The source dialog shows and keeps the parameters and the gas cleaning: a value against
    // their rules is named and nothing stored; the values saved come back in the dialog with a
    // point, and an unticked cleaning is none.
    void aSourcesParametersAndCleaningAreEditedAndKept() {
        const QString file = path("параметры.tarvesko");
        openNewProjectWithOneUse(file);
        SourceDialog* dialog = editFirstSource();
        QVERIFY(dialog);
        // A label passes the focus of its mnemonic on to its buddy, so a caption with one but
        // without a buddy would lead nowhere.
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text().contains(u'&')) QVERIFY2(label->buddy(), qPrintable(label->text()));
        // Captures the pointer by reference. When `dialog` is set to the second dialog further
        // down, the same lambda looks into that one.
        const auto text = [&](const char* name) { return within<QLineEdit>(*dialog, name); };
        auto* kind = within<QComboBox>(*dialog, "KindCombo");
        auto* cleaning = within<QGroupBox>(*dialog, "CleaningBox");
        QCOMPARE(kind->currentText(), QStringLiteral("не указан"));
        QVERIFY(!cleaning->isChecked());
        kind->setCurrentIndex(kind->findText(QStringLiteral("организованный")));
        // One of two faults: -1 lies outside the range from 0 to 1000. The other is the cleaning,
        // ticked below without a name. The remaining values are good, among them the negative
        // coordinate -35,5.
        text("HeightText")->setText(QStringLiteral("-1"));
        text("DiameterText")->setText(QStringLiteral("0,4"));
        text("X1Text")->setText(QStringLiteral("120"));
        text("Y1Text")->setText(QStringLiteral("-35,5"));
        text("VelocityText")->setText(QStringLiteral("7"));
        text("TemperatureText")->setText(QStringLiteral("20"));
        cleaning->setChecked(true);
        text("AerosolEfficiencyText")->setText(QStringLiteral("90"));
        text("CoverageText")->setText(QStringLiteral("80"));
        const QByteArray before = fileBytes(file);
        const QWidget* problemArea = dialog->findChild<QWidget*>(QStringLiteral("ProblemArea"));
        QVERIFY(problemArea);
        // Compared again after the messages have appeared. The area keeps its place and size
        // whether it is empty or not, so the boxes and buttons do not move under the user's hand.
        const QRect steady = problemArea->geometry();
        QTest::mouseClick(findControl<QPushButton>(*dialog, "SaveButton"), Qt::LeftButton);
        const QString problem = dialog->findChild<QLabel*>(QStringLiteral("ProblemLabel"))->text();
        QVERIFY2(problem.contains("Высота, м: должно быть от 0 до 1000 (указано: «-1»)") &&
                     problem.contains("Газоочистная установка: не указано название"),
                 qPrintable(problem));
        QVERIFY(dialog->isVisible());
        QCOMPARE(problemArea->geometry(), steady);
        QCOMPARE(fileBytes(file), before);
        text("HeightText")->setText(QStringLiteral("12,5"));
        text("CleaningUnitText")->setText(QStringLiteral("Гидрофильтр"));
        QTest::mouseClick(findControl<QPushButton>(*dialog, "SaveButton"), Qt::LeftButton);
        QTRY_VERIFY(!window()->findChild<SourceDialog*>() || !dialog->isVisible());
        project::Source stored = saved(file).sources.at(0);
        QCOMPARE(stored.parameters.kind, project::SourceKind::Organised);
        QCOMPARE(stored.parameters.height, std::optional(12.5));
        QCOMPARE(stored.parameters.diameter, std::optional(0.4));
        QCOMPARE(stored.parameters.y1, std::optional(-35.5));
        // The box for the volume was left empty, and that is stored as no value, which is
        // different from 0.
        QVERIFY(!stored.parameters.volume);
        // The values are the unit's name, 90 for the aerosol, 0 for the solvents, whose box the
        // test did not fill, and 80 for the coverage.
        QVERIFY(stored.cleaning == (project::GasCleaning{"Гидрофильтр", 90, 0, 80}));
        QCOMPARE(stored.uses.size(), std::size_t(1));

        dialog = editFirstSource();
        QVERIFY(dialog);
        QCOMPARE(within<QComboBox>(*dialog, "KindCombo")->currentText(),
                 QStringLiteral("организованный"));
        QCOMPARE(text("HeightText")->text(), QStringLiteral("12.5"));
        QCOMPARE(text("Y1Text")->text(), QStringLiteral("-35.5"));
        QCOMPARE(text("VolumeText")->text(), QString());
        QCOMPARE(text("CleaningUnitText")->text(), QStringLiteral("Гидрофильтр"));
        QCOMPARE(text("CoverageText")->text(), QStringLiteral("80"));
        within<QGroupBox>(*dialog, "CleaningBox")->setChecked(false);
        QTest::mouseClick(findControl<QPushButton>(*dialog, "SaveButton"), Qt::LeftButton);
        QTRY_VERIFY(!window()->findChild<SourceDialog*>() || !dialog->isVisible());
        stored = saved(file).sources.at(0);
        QVERIFY(!stored.cleaning);
        // Unticking the group removes the cleaning only. The parameters saved before are kept.
        QCOMPARE(stored.parameters.height, std::optional(12.5));
        QCOMPARE(answers_->texts, QStringList());
    }

    // A number of six digits or a small one comes back in the dialog as typed, not as 1e+05, and
    // saves again as it is; a source number with an invisible mark is refused, its code named.
    void aSourcesNumbersComeBackAsTypedAndANumberWithAMarkIsRefused() {
        const QString file = path("числа.tarvesko");
        openNewProjectWithOneUse(file);
        SourceDialog* dialog = editFirstSource();
        QVERIFY(dialog);
        const auto text = [&](const char* name) { return within<QLineEdit>(*dialog, name); };
        text("HeightText")->setText(QStringLiteral("0,0001"));
        text("X1Text")->setText(QStringLiteral("100000"));
        text("Y1Text")->setText(QStringLiteral("200000"));
        QTest::mouseClick(findControl<QPushButton>(*dialog, "SaveButton"), Qt::LeftButton);
        QTRY_VERIFY(!window()->findChild<SourceDialog*>() || !dialog->isVisible());
        const project::Source stored = saved(file).sources.at(0);
        QCOMPARE(stored.parameters.x1, std::optional(100000.0));

        dialog = editFirstSource();
        QVERIFY(dialog);
        QCOMPARE(text("HeightText")->text(), QStringLiteral("0.0001"));
        QCOMPARE(text("X1Text")->text(), QStringLiteral("100000"));
        QCOMPARE(text("Y1Text")->text(), QStringLiteral("200000"));
        auto* number = within<QLineEdit>(*dialog, "NumberText");
        const QString plain = number->text();
        const QByteArray before = fileBytes(file);
        const auto* problem = dialog->findChild<QLabel*>(QStringLiteral("ProblemLabel"));
        // A no-break space and a zero-width space: put after the number, they can hardly be seen
        // in the box, yet they would make it a different number for any comparison.
        for (const QString& mark : {QStringLiteral("\u00A0"), QStringLiteral("\u200B")}) {
            number->setText(plain + mark);
            QTest::mouseClick(findControl<QPushButton>(*dialog, "SaveButton"), Qt::LeftButton);
            QVERIFY(dialog->isVisible());
            // The code is expected as U+ with four upper-case hexadecimal digits: the no-break
            // space gives a0, filled up to 00a0, then 00A0. Without the filling the text would
            // look for U+A0.
            QVERIFY2(problem->text().startsWith(QStringLiteral("Номер источника выглядит как «")) &&
                         problem->text().contains(QStringLiteral("U+") +
                                                  QString::number(mark.at(0).unicode(), 16)
                                                      .rightJustified(4, u'0')
                                                      .toUpper()),
                     qPrintable(problem->text()));
            QCOMPARE(fileBytes(file), before);
        }
        number->setText(plain);
        QTest::mouseClick(findControl<QPushButton>(*dialog, "SaveButton"), Qt::LeftButton);
        QTRY_VERIFY(!window()->findChild<SourceDialog*>() || !dialog->isVisible());
        // The values went through the dialog as text once more, and the stored numbers are exactly
        // the same.
        QCOMPARE(saved(file).sources.at(0).parameters, stored.parameters);
        QCOMPARE(answers_->texts, QStringList());
    }

    // A use's workshop and section, the plant's address and performer: typed, saved, shown.
    void theInventorysTextsAreEditedAndKept() {
        const QString file = path("цех.tarvesko");
        openNewProjectWithOneUse(file);
        selectSource(0);
        uses()->selectRow(0);
        const auto editUse = [&] {
            click(button("EditUseButton"));
            UseDialog* dialog = nullptr;
            // The inner lambda is there for QTRY_VERIFY, which returns without a value on failure;
            // the outer one has to return the dialog.
            [&] {
                QTRY_VERIFY((dialog = window()->findChild<UseDialog*>()) && dialog->isVisible());
            }();
            return dialog;
        };
        UseDialog* dialog = editUse();
        QVERIFY(dialog);
        within<QLineEdit>(*dialog, "WorkshopText")->setText(QStringLiteral("Цех № 2"));
        within<QLineEdit>(*dialog, "SectionText")->setText(QStringLiteral("Окраска"));
        QTest::mouseClick(findControl<QPushButton>(*dialog, "SaveButton"), Qt::LeftButton);
        QTRY_VERIFY(!window()->findChild<UseDialog*>() || !dialog->isVisible());
        const project::MaterialUse stored = saved(file).sources.at(0).uses.at(0);
        QCOMPARE(stored.workshop, std::string("Цех № 2"));
        QCOMPARE(stored.section, std::string("Окраска"));
        // The edit button works on the selected use, so source and use are selected again after
        // the save.
        selectSource(0);
        uses()->selectRow(0);
        dialog = editUse();
        QVERIFY(dialog);
        QCOMPARE(within<QLineEdit>(*dialog, "SectionText")->text(), QStringLiteral("Окраска"));
        QTest::mouseClick(findControl<QPushButton>(*dialog, "CancelButton"), Qt::LeftButton);

        for (const auto& [name, value] : {std::pair{"PlantAddressText", "г. Тула"},
                                          std::pair{"PerformerText", "Иванов И. И."}}) {
            auto* box = control<QLineEdit>(name);
            box->setFocus();
            box->setText(QString::fromUtf8(value));
            QTest::keyClick(box, Qt::Key_Return);
        }
        const project::Plant plant = saved(file).plant;
        QCOMPARE(plant.address, std::string("г. Тула"));
        QCOMPARE(plant.performer, std::string("Иванов И. И."));
        // Opened again, the window shows them.
        click(button("NewButton"));
        answerFileDialog("NewProjectDialog", path("второй завод.tarvesko"));
        QTRY_COMPARE(window()->projectPath(), path("второй завод.tarvesko"));
        // The new project empties the box. The address seen after going back to the first project
        // must therefore come from its file and not be left over in the window.
        QTRY_COMPARE(control<QLineEdit>("PlantAddressText")->text(), QString());
        openRecent(file);
        QTRY_COMPARE(window()->projectPath(), file);
        QTRY_COMPARE(control<QLineEdit>("PlantAddressText")->text(), QStringLiteral("г. Тула"));
        QCOMPARE(control<QLineEdit>("PerformerText")->text(), QStringLiteral("Иванов И. И."));
        QCOMPARE(answers_->texts, QStringList());
    }

    // The payment's year and coefficient: chosen, typed, saved; a coefficient that is no number
    // stays typed and unsaved; the plant's payment shows beside its totals.
    void thePlantsPaymentIsSetAndShown() {
        const QString file = path("плата.tarvesko");
        openNewProjectWithOneUse(file);
        auto* coefficient = control<QLineEdit>("PaymentCoefficientText");
        QCOMPARE(coefficient->text(), QStringLiteral("1"));
        coefficient->setFocus();
        coefficient->setText(QStringLiteral("два"));
        QTest::keyClick(coefficient, Qt::Key_Return);
        // A wrong coefficient is told in the status line and not in a message box, so the record
        // of answers stays empty to the end of the test.
        QVERIFY2(control<QLabel>("StatusLabel")->text().contains("Коэффициент платы не сохранен"),
                 qPrintable(control<QLabel>("StatusLabel")->text()));
        QCOMPARE(coefficient->text(), QStringLiteral("два"));
        // The file keeps the coefficient 1 while the box still shows the refused text for the user
        // to correct.
        QCOMPARE(saved(file).plant.paymentCoefficient, 1.0);
        coefficient->setText(QStringLiteral("2,5"));
        QTest::keyClick(coefficient, Qt::Key_Return);
        QCOMPARE(saved(file).plant.paymentCoefficient, 2.5);

        auto* year = control<QComboBox>("PaymentYearCombo");
        QVERIFY(year->currentText().startsWith(QStringLiteral("текущий")));
        const int at = year->findData(2028);
        // findData() gives -1 for a year that is not in the list, so this stops the test before it
        // chooses nothing.
        QVERIFY(at > 0);
        year->setCurrentIndex(at);
        // Qt sends activated() only when a user chooses an entry; setCurrentIndex() does not cause
        // it. The test sends it itself so that the window takes the year as chosen.
        emit year->activated(at);
        QCOMPARE(saved(file).plant.paymentYear, std::optional<int>(2028));

        selectSource(0);
        // The expected text stops right after the 2 of 2,5, so it holds whichever decimal sign the
        // label uses.
        QTRY_VERIFY2(control<QLabel>("PaymentLabel")->text().contains("за 2028 год (коэффициент 2"),
                     qPrintable(control<QLabel>("PaymentLabel")->text()));
        QVERIFY(control<QLabel>("PaymentLabel")->text().contains(" руб."));
        // The window's total is payment.csv's, which «Рассчитать все» writes.
        QSignalSpy finished(window(), &PlantWindow::computationFinished);
        click(button("ComputeAllButton"));
        QTRY_COMPARE(finished.count(), 1);
        const QList<QByteArray> rows = fileBytes(path("плата-отчеты/payment.csv")).split('\n');
        QVERIFY(rows.size() >= 3);
        // The file ends with a line break, so split() leaves an empty piece at the end and the row
        // of totals is the last but one.
        const QByteArray total = rows[rows.size() - 2];
        QVERIFY2(total.startsWith("ИТОГО,"), total.constData());
        const QString roubles = QString::fromUtf8(total.split(',').at(5));
        // The label may write a comma where the CSV has a point, so the commas are replaced before
        // the amount is looked for. The colon in front and the word after it keep a part of a
        // longer number from matching.
        QVERIFY2(control<QLabel>("PaymentLabel")
                     ->text()
                     .replace(QLatin1Char(','), QLatin1Char('.'))
                     .contains(QStringLiteral(": ") + roubles + QStringLiteral(" руб.")),
                 qPrintable(control<QLabel>("PaymentLabel")->text() + " / " + roubles));
        QCOMPARE(answers_->texts, QStringList());
    }

    // A plant's folder comes one way: the window's «Рассчитать все», the command's plain run and
    // the command run with the plant's fields write the same files, cleaning, parameters,
    // address and performer in each.
    void thePlantsFolderIsTheSameWhoeverWritesIt() {
        const QString file = path("литейный.tarvesko");
        const QString uses = path("литейный-расход.csv");
        const QString table = path("литейный-источники.csv");
        writeText(uses,
                  "source_number,source_name,simultaneous,brand,method,annual_mass,"
                  "painting_hours,painting_minutes,drying_hours,drying_minutes,working_days,split\n"
                  "0001,Камера окраски,1,МС-17,Пневматический,470,4,0,24,0,180,0\n"
                  "0001,Камера окраски,1,НЦ-11,Безвоздушный,120,2,30,8,0,250,1\n"
                  "0002,Участок сушки,0,НЦ-0135,Окунание,80,1,0,12,0,200,0\n");
        writeText(table,
                  "source_number,source_name,type,height,diameter,length,width,x1,y1,x2,y2,"
                  "velocity,volume,temperature,cleaning_unit,cleaning_aerosol_pct,"
                  "cleaning_solvents_pct,coverage_pct\n"
                  "0001,,организованный,12,0.5,,,100,200,,,5,,20,Фильтр,90,10,80\n"
                  "0002,,неорганизованный,2,,6,4,10,20,16,24,,1.5,18,,,,\n");
        QByteArray output;
        QCOMPARE(runCalc({"--project=" + file, "--import-uses=" + uses, "--materials="}, output),
                 0);
        // The second command adds the parameters, the cleaning and the plant's fields to the
        // project the first one made. All three writers of the folder then start from the same
        // file.
        QCOMPARE(runCalc({"--project=" + file, "--import-sources=" + table,
                          "--plant-name=Завод «Юг»", "--plant-address=г. Тула, ул. Заводская, 1",
                          "--performer=Иванов И. И.", "--materials="},
                         output),
                 0);
        const QString plain = path("литейный-команда");
        const QString named = path("литейный-команда-с-полями");
        QCOMPARE(runCalc({"--project=" + file, "--output-dir=" + plain, "--materials="}, output),
                 0);
        QVERIFY2(output.endsWith("outcome: report\n"), output.constData());
        // The name given here is the one already stored, so this run must not differ from the
        // plain one in any file.
        QCOMPARE(runCalc({"--project=" + file, "--output-dir=" + named, "--plant-name=Завод «Юг»",
                          "--materials="},
                         output),
                 0);

        openWindow();
        openProject(file);
        QSignalSpy finished(window(), &PlantWindow::computationFinished);
        click(button("ComputeAllButton"));
        // The default wait of QTRY_COMPARE is five seconds; a computation with all its documents
        // gets a minute.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
        QCOMPARE(answers_->texts, QStringList());

        const QMap<QString, QByteArray> byWindow = folderContents(path("литейный-отчеты"));
        QVERIFY(byWindow.contains("source-0001.htm") && byWindow.contains("emissions.csv"));
        // The names come first, so a missing or additional file is told as such before the
        // contents are compared one by one.
        QCOMPARE(folderContents(plain).keys(), byWindow.keys());
        for (const QString& other : {plain, named}) {
            const QMap<QString, QByteArray> byCommand = folderContents(other);
            for (auto entry = byWindow.begin(); entry != byWindow.end(); ++entry)
                QVERIFY2(byCommand.value(entry.key()) == entry.value(),
                         qPrintable(other + ": " + entry.key()));
        }
        // What the folder says of the plant is all there: the cleaned figures, the parameters,
        // the title page's fields.
        const std::string page =
            windows1251ToUtf8(byWindow.value("Отчет по предприятию.htm").toStdString());
        QVERIFY(page.find("г. Тула, ул. Заводская, 1") != std::string::npos);
        QVERIFY(page.find("Иванов И. И.") != std::string::npos);
        QVERIFY(
            byWindow.value("sources.csv").contains("0001,Камера окраски,организованный,12,0.5,"));
        QVERIFY(page.find("Газоочистка") != std::string::npos &&
                page.find("Фильтр") != std::string::npos);
    }

    // The totals of a source with gas cleaning say which figures are before it and which after,
    // and those after are emissions.csv's: the source's line by line, the plant's summed.
    void theTotalsAreBeforeAndAfterCleaning() {
        const QString file = path("очистка.tarvesko");
        const QString uses = path("очистка-расход.csv");
        const QString table = path("очистка-источники.csv");
        // НЦ-0135 is used at both sources, so for its substances the plant's figures are a real
        // sum and differ from those of source 0001 alone.
        writeText(uses,
                  "source_number,source_name,simultaneous,brand,method,annual_mass,"
                  "painting_hours,painting_minutes,drying_hours,drying_minutes,working_days,split\n"
                  "0001,Камера,0,МС-17,Пневматический,470,3,0,24,0,180,0\n"
                  "0001,Камера,0,НЦ-0135,Безвоздушный,120,3,0,24,0,180,0\n"
                  "0002,Сушка,0,НЦ-0135,Пневматический,80,2,0,24,0,180,0\n");
        writeText(table,
                  "source_number,source_name,type,height,diameter,length,width,x1,y1,x2,y2,"
                  "velocity,volume,temperature,cleaning_unit,cleaning_aerosol_pct,"
                  "cleaning_solvents_pct,coverage_pct\n"
                  "0001,Камера,организованный,12,,,,,,,,,2.5,,Фильтр ФВ-1,90,10,80\n");
        QByteArray output;
        QCOMPARE(runCalc({"--project=" + file, "--import-uses=" + uses, "--import-sources=" + table,
                          "--materials="},
                         output),
                 0);
        openWindow();
        openProject(file);
        QSignalSpy finished(window(), &PlantWindow::computationFinished);
        click(button("ComputeAllButton"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
        QCOMPARE(answers_->texts, QStringList());

        const CsvTable emissions =
            readCsvTable(fileBytes(path("очистка-отчеты/emissions.csv")).toStdString(),
                         {"source_number", "code", "official_name", "g_per_s", "t_per_year"},
                         FieldSeparators::CommaOnly);
        QVERIFY(emissions.headerFault.empty());
        QMap<QString, double> plant;
        QMap<QString, QPair<double, double>> first;
        for (const CsvRecord& record : emissions.records) {
            const QString code = qtText(record.fields[1]);
            // The first use of a code starts it at 0, and each further line adds its tonnes: the
            // plant's figure is the sum over its sources, while `first` keeps only the lines of
            // source 0001.
            plant[code] += QString::fromStdString(record.fields[4]).toDouble();
            if (record.fields[0] == "0001")
                first[code] = {QString::fromStdString(record.fields[3]).toDouble(),
                               QString::fromStdString(record.fields[4]).toDouble()};
        }
        QVERIFY(first.contains("2902"));

        selectSource(0);
        auto* totals = control<QTableWidget>("TotalsTable");
        QStringList headers;
        for (int c = 0; c < totals->columnCount(); ++c)
            headers.append(totals->horizontalHeaderItem(c)->text().replace('\n', ' '));
        QCOMPARE(headers, (QStringList{"Код", "Вещество", "г/с до очистки", "т/год до очистки",
                                       "г/с после очистки", "т/год после очистки",
                                       "Предприятие, т/год до очистки",
                                       "Предприятие, т/год после очистки"}));
        int shown = 0;
        for (int r = 0; r < totals->rowCount(); ++r) {
            // The table may hold rows it does not show. Only what the user sees is compared and
            // counted.
            if (totals->isRowHidden(r)) continue;
            ++shown;
            const QString code = totals->item(r, 0)->text();
            const auto number = [](double value) { return numberText(value, '.'); };
            // A code that is missing in emissions.csv gives 0 here, so the window must show 0 for
            // it as well. Both sides are compared as texts, in the number format of numberText().
            QCOMPARE(totals->item(r, 4)->text(), number(first.value(code).first));
            QCOMPARE(totals->item(r, 5)->text(), number(first.value(code).second));
            QCOMPARE(totals->item(r, 7)->text(), number(plant.value(code)));
        }
        // Keeps the loop above from passing merely because there was no row to compare.
        QVERIFY(shown >= 5);
        // The filter catches 90 % of the aerosol 80 % of the time: before and after differ.
        QVERIFY(totals->item(0, 3)->text().toDouble() > totals->item(0, 5)->text().toDouble());
        // The plant's total falls as well, by what the filter of source 0001 catches, although
        // source 0002 has no cleaning.
        QVERIFY(totals->item(0, 6)->text().toDouble() > totals->item(0, 7)->text().toDouble());
    }

    // The window and every dialog it opens fit a screen of 1366×768 pixels at 100 % and at 125 %
    // (the runs ui.tst_project.screen-*, which give the program such a screen): each opens within
    // the screen's free area, its buttons on it.
    void theWindowAndItsDialogsFitTheScreen() {
        if (qEnvironmentVariableIsEmpty("TARVESKO_TEST_SCREEN"))
            QSKIP("needs a screen of 1366x768 (ui.tst_project.screen-*)");
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Qt gives the size in units that do not depend on the scale. At 125 % a width of 1366
        // becomes about 1093, and 1093 times 1.25 is 1366.25, hence the tolerance of one pixel.
        const QSizeF pixels = QSizeF(screen->geometry().size()) * screen->devicePixelRatio();
        QVERIFY2(qAbs(pixels.width() - 1366) <= 1 && qAbs(pixels.height() - 768) <= 1,
                 qPrintable(QStringLiteral("%1x%2").arg(pixels.width()).arg(pixels.height())));
        qInfo("screen %dx%d at %g, free %dx%d", screen->geometry().width(),
              screen->geometry().height(), screen->devicePixelRatio(),
              screen->availableGeometry().width(), screen->availableGeometry().height());
        // What does not fit is collected and told in one go at the end, so a single run names all
        // the windows concerned.
        QStringList off;
        const auto look = [&off](const QWidget& shown) {
            qInfo("%s %dx%d%+d%+d", qPrintable(shown.objectName()), shown.frameGeometry().width(),
                  shown.frameGeometry().height(), shown.frameGeometry().x(),
                  shown.frameGeometry().y());
            off += offTheScreen(shown);
        };
        // The dialog of type Shown that the window has open, looked at and closed.
        const auto lookAtDialog = [&](const QString& name) {
            QDialog* shown = nullptr;
            QTRY_VERIFY([&] {
                // Only a visible dialog of that name counts. One closed before may still be among
                // the window's children, and measuring it would say nothing about the new one.
                for (QDialog* dialog : window()->findChildren<QDialog*>())
                    if (dialog->isVisible() && dialog->objectName() == name) shown = dialog;
                return shown != nullptr;
            }());
            // One turn of the event loop lets the posted layout and move events through, so the
            // dialog is measured where it ends up.
            QTest::qWait(0);
            look(*shown);
            // Rejected and not accepted, so no dialog changes the project and each one that
            // follows opens on the same plant.
            shown->reject();
            QTRY_VERIFY(!shown->isVisible());
        };

        openNewProjectWithOneUse(path("экран.tarvesko"));
        look(*window());
        selectSource(0);
        click(button("EditSourceButton"));
        lookAtDialog("SourceDialog");
        click(button("AddSourceButton"));
        lookAtDialog("SourceDialog");
        uses()->selectRow(0);
        click(button("EditUseButton"));
        lookAtDialog("UseDialog");
        click(button("AddUseButton"));
        lookAtDialog("UseDialog");
        QTest::mouseClick(findControl<QPushButton>(*form_, "AddToSourceButton"), Qt::LeftButton);
        lookAtDialog("SourceChoiceDialog");
        click(button("ExportButton"));
        lookAtDialog("ExportSummaryDialog");
        for (const char* name : {"NewButton", "OpenButton"}) {
            click(button(name));
            // The QByteArray makes this a comparison of the texts; two plain character pointers
            // would be compared by address.
            lookAtDialog(name == QByteArray("NewButton") ? "NewProjectDialog"
                                                         : "OpenProjectDialog");
        }
        const QString uses = path("экран-расход.csv");
        writeText(uses,
                  "source_number,source_name,simultaneous,brand,method,annual_mass,"
                  "painting_hours,painting_minutes,drying_hours,drying_minutes,working_days,split\n"
                  "0002,Сушка,0,МС-17,Окунание,120.5,2,30,8,00,250,1\n");
        const QString sources = path("экран-источники.csv");
        writeText(sources,
                  "source_number,source_name,type,height,diameter,length,width,x1,y1,x2,y2,"
                  "velocity,volume,temperature,cleaning_unit,cleaning_aerosol_pct,"
                  "cleaning_solvents_pct,coverage_pct\n"
                  "0003,Сушка,неорганизованный,2,,6,4,,,,,,,,,,,\n");
        const std::pair<const char*, const char*> imports[] = {
            {"ImportUsesButton", "ImportUsesFileDialog"},
            {"ImportSourcesButton", "ImportSourcesFileDialog"}};
        for (const auto& [pressed, files] : imports) {
            click(button(pressed));
            QFileDialog* chooser = nullptr;
            QTRY_VERIFY((chooser = window()->findChild<QFileDialog*>(files)) &&
                        chooser->isVisible());
            look(*chooser);
            chooser->selectFile(pressed == QByteArray("ImportUsesButton") ? uses : sources);
            // Unlike the other file dialogs this one is accepted, because the list of lines to be
            // imported comes up only after a table was chosen. That second dialog is then measured
            // and rejected.
            static_cast<QDialog*>(chooser)->accept();
            lookAtDialog(pressed == QByteArray("ImportUsesButton") ? "UsesImportDialog"
                                                                   : "SourcesImportDialog");
        }
        QVERIFY2(off.isEmpty(), qPrintable(off.join("; ")));
        QCOMPARE(answers_->texts, QStringList());
    }

    // «Отчет по предприятию» writes the plant's files as «Рассчитать все» does, then shows the
    // page of the plant's report with its document and workbook beside it; a page it could not
    // write is named and not shown.
    void thePlantsReportIsWrittenThenShown() {
        const QString file = path("комбинат.tarvesko");
        openWindow();
        click(button("NewButton"));
        answerFileDialog("NewProjectDialog", file);
        // The project has a file but no source yet, so there is nothing to report.
        QVERIFY(!button("PlantReportButton")->isEnabled());
        auto* name = control<QLineEdit>("PlantNameText");
        name->setFocus();
        name->setText(QStringLiteral("Комбинат «Север»"));
        QTest::keyClick(name, Qt::Key_Return);
        typeInMainWindow("0001", "НЦ-0135", "Пневматический", "470.00");
        addToSource();

        QSignalSpy finished(window(), &PlantWindow::computationFinished);
        click(button("PlantReportButton"));
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(answers_->texts, QStringList());
        const QString reports = path("комбинат-отчеты");
        // One request, though the computation wrote the report of the source too: the button shows
        // the plant's page alone.
        QCOMPARE(reportWindows_->plantRequests.size(), std::size_t(1));
        const PlantReportRequest& shown = reportWindows_->plantRequests[0];
        QCOMPARE(QFile::decodeName(shown.path.c_str()), reports + "/Отчет по предприятию.htm");
        QCOMPARE(QFile::decodeName(shown.document.c_str()), reports + "/Отчет по предприятию.odt");
        QCOMPARE(QFile::decodeName(shown.workbook.c_str()), reports + "/inventory.xlsx");
        QCOMPARE(shown.plantName, std::string("Комбинат «Север»"));
        QCOMPARE(reportWindows_->askers, QList<QWidget*>{window()});
        const std::string page =
            windows1251ToUtf8(fileBytes(reports + "/Отчет по предприятию.htm").toStdString());
        QVERIFY(page.find("Предприятие: Комбинат «Север»") != std::string::npos);
        // The source's report is in its file, which the page links to.
        QVERIFY(page.find("<a href=\"source-0001.htm\">") != std::string::npos);
        QVERIFY(page.find("Источник выброса - 0001") == std::string::npos);
        for (const char* other :
             {"/Отчет по предприятию.odt", "/inventory.xlsx", "/summary.csv", "/source-0001.htm"})
            QVERIFY2(QFileInfo(reports + other).isFile(), other);
        QVERIFY(control<QLabel>("StatusLabel")->text().contains("Рассчитано источников: 1"));

        // A folder in the page's place.
        QVERIFY(QFile::remove(reports + "/Отчет по предприятию.htm"));
        // A folder cannot be opened for writing as a file, so this fails even for a user whom file
        // permissions would not stop.
        QVERIFY(QDir().mkpath(reports + "/Отчет по предприятию.htm"));
        click(button("PlantReportButton"));
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(answers_->texts.size(), 1);
        QVERIFY2(answers_->texts[0].contains(reports + "/Отчет по предприятию.htm"),
                 qPrintable(answers_->texts[0]));
        // The failed page adds no request, so the number stays at the one from the first press.
        QCOMPARE(reportWindows_->plantRequests.size(), std::size_t(1));
        // «Рассчитать все» itself shows nothing.
        click(button("ComputeAllButton"));
        QTRY_COMPARE(finished.count(), 3);
        QCOMPARE(reportWindows_->plantRequests.size(), std::size_t(1));
    }

    // «Импорт источников…»: the lines are shown before anything is taken; the parameters of the
    // source there is are replaced, a new number is a new source.
    void aTableOfSourcesIsShownBeforeItIsTaken() {
        const QString file = path("источники.tarvesko");
        openNewProjectWithOneUse(file);
        const QString table = path("sources.csv");
        QFile csv(table);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // Semicolons between the fields, commas in the numbers and Windows line ends, as a
        // spreadsheet with Russian settings saves a table. The tables of uses in the other tests
        // are separated by commas.
        csv.write(
            "source_number;source_name;type;height;diameter;length;width;x1;y1;x2;y2;velocity;"
            "volume;temperature;cleaning_unit;cleaning_aerosol_pct;cleaning_solvents_pct;"
            "coverage_pct\r\n"
            "0001;;организованный;12,5;0,4;;;;;;;7;;20;Гидрофильтр;90;0;100\r\n"
            "0002;Сушка;неорганизованный;-1;;;;;;;;;;;;;;\r\n"
            "0003;Сушка;неорганизованный;2;;6;4;;;;;;;;;;;\r\n");
        csv.close();
        click(button("ImportSourcesButton"));
        chooseInFileDialog("ImportSourcesFileDialog", table);
        SourcesImportDialog* shown = shownDialog<SourcesImportDialog>();
        QVERIFY(shown);
        auto* lines = findControl<QTableWidget>(*shown, "LineTable");
        QCOMPARE(lines->rowCount(), 3);
        QCOMPARE(lines->item(0, 3)->text(),
                 QStringLiteral("параметры источника № 0001 будут заменены; газоочистка: "
                                "Гидрофильтр"));
        QVERIFY2(lines->item(1, 3)->text().startsWith(
                     "не принята: поле height: должно быть от 0 до 1000"),
                 qPrintable(lines->item(1, 3)->text()));
        QCOMPARE(lines->item(2, 3)->text(), QStringLiteral("будет добавлен новый источник № 0003"));
        auto* confirm = findControl<QPushButton>(*shown, "ConfirmButton");
        QCOMPARE(confirm->text(), QStringLiteral("Принять только верные (2)"));
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_COMPARE(sources()->model()->rowCount(), 2);
        QTRY_VERIFY(!window()->busy());
        const project::Project project = saved(file);
        QCOMPARE(project.sources.at(0).parameters.height, std::optional(12.5));
        QVERIFY(project.sources.at(0).cleaning ==
                (project::GasCleaning{"Гидрофильтр", 90, 0, 100}));
        // Replacing the parameters of source 0001 left its use alone.
        QCOMPARE(project.sources.at(0).uses.size(), std::size_t(1));
        // The line for 0002 was refused for its height of -1, so 0003 is the second source of the
        // plant.
        QCOMPARE(project.sources.at(1).number, std::string("0003"));
        QCOMPARE(project.sources.at(1).parameters.length, std::optional(6.0));
        QVERIFY(control<QLabel>("StatusLabel")->text().contains("из таблицы: 2"));
        QCOMPARE(answers_->texts, QStringList());
    }

    // A file held locked by another program keeps its open waiting: the window answers
    // meanwhile, shows that it is opening, and takes no change.
    void aProjectIsOpenedBesideTheWindow() {
        const QString first = path("открыт первым.tarvesko");
        const QString slow = path("заперт другой программой.tarvesko");
        openWindow();
        click(button("NewButton"));
        answerFileDialog("NewProjectDialog", slow);
        typeInMainWindow("0001", "НЦ-0135", "Пневматический", "470.00");
        addToSource();
        // A second new project makes the window let go of the first, so that the next step can
        // lock that file from outside.
        click(button("NewButton"));
        answerFileDialog("NewProjectDialog", first);
        QCOMPARE(window()->projectPath(), first);

        // An exclusive transaction keeps other connections even from reading, so the window's open
        // has to wait until the holder goes.
        auto holder = std::make_unique<OtherProgram>(slow, "BEGIN EXCLUSIVE");
        click(button("OpenButton"));
        // answerFileDialog() would wait for the loading to end, which cannot happen while the file
        // is locked. The dialog is answered by hand, so that the test can look at the window in
        // between.
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = window()->findChild<QFileDialog*>("OpenProjectDialog")) &&
                    dialog->isVisible());
        dialog->selectFile(slow);
        static_cast<QDialog*>(dialog)->accept();
        QVERIFY(window()->loading());
        int ticks = 0;
        QTimer gui;
        gui.setInterval(10);
        connect(&gui, &QTimer::timeout, [&ticks] { ++ticks; });
        gui.start();
        QTest::qWait(400);
        QVERIFY(window()->loading());
        // A timer of 10 ms could fire about 40 times in the 400 ms. A quarter of that is enough to
        // show that the window's event loop kept running, even on a slow machine.
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        QVERIFY(control<QProgressBar>("ComputeProgress")->isVisible());
        QVERIFY(!button("OpenButton")->isEnabled());
        QVERIFY(!button("AddSourceButton")->isEnabled());

        holder.reset();
        QTRY_VERIFY(!window()->loading());
        QCOMPARE(window()->projectPath(), slow);
        QCOMPARE(sources()->model()->rowCount(), 1);
        QCOMPARE(answers_->texts, QStringList());
    }
    // A change is written beside the window: while another program keeps the file from being
    // written, the window answers, shows that it saves and takes no other change, and a close
    // waits for the end; the change reaches the file once it may.
    void aChangeIsSavedBesideTheWindow() {
        const QString file = path("сохраняется рядом.tarvesko");
        openNewProjectWithOneUse(file);
        selectSource(0);
        uses()->selectRow(0);

        // An immediate transaction takes the right to write: others may still read the file, but
        // their changes have to wait.
        auto holder = std::make_unique<OtherProgram>(file, "BEGIN IMMEDIATE");
        int ticks = 0;
        // Each starts with the value that fails its check, so a timer that never reaches its
        // thirtieth tick cannot let the test pass.
        bool saving = false, changesTaken = true, barShown = false, closed = true;
        QTimer gui;
        gui.setInterval(10);
        connect(&gui, &QTimer::timeout, [&] {
            // The checks run from the timer because the click below returns only when the save is
            // over. The thirtieth tick comes about 300 ms in, while the file is still locked.
            if (++ticks != 30) return;
            saving = window()->saving() && window()->busy();
            changesTaken = button("AddSourceButton")->isEnabled() ||
                           button("CopyUseButton")->isEnabled() ||
                           !control<QLineEdit>("PlantNameText")->isReadOnly();
            barShown = control<QProgressBar>("ComputeProgress")->isVisible();
            // The close is asked for in the middle of the save. The window has to stay for now and
            // remember the request, which the last checks of the test look for.
            window()->close();
            closed = !window()->isVisible();
            // Frees the file as the last step of the tick. The save can then finish, and with it
            // the click that started all this.
            holder.reset();
        });
        gui.start();
        QTest::mouseClick(button("CopyUseButton"), Qt::LeftButton);
        QVERIFY2(ticks >= 30, qPrintable(QString::number(ticks)));
        gui.stop();
        QVERIFY(saving);
        QVERIFY(!changesTaken);
        QVERIFY(barShown);
        QVERIFY(!closed);
        QVERIFY(!window()->saving());
        QCOMPARE(uses()->rowCount(), 2);
        QCOMPARE(saved(file).sources.at(0).uses.size(), std::size_t(2));
        // The close asked for meanwhile comes after the save, and lets go of the file.
        QTRY_VERIFY(!window()->isVisible());
        // An empty path shows that the window has let go of the project, not merely hidden itself.
        QTRY_VERIFY(window()->projectPath().isEmpty());
        QCOMPARE(answers_->texts, QStringList());
    }
    // The reported files: refused with the reason, the open project staying open; the one whose
    // view would never end is never run.
    void aProjectAnotherProgramChangedIsRefused_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("a trigger") << QStringLiteral(
            "CREATE TRIGGER t AFTER INSERT ON uses BEGIN UPDATE uses SET annual_mass = '99999'; "
            "END");
        // The table is renamed and a view takes its name. The recursion has no condition that ends
        // it, so reading all rows of this view would go on for ever.
        QTest::newRow("an endless view") << QStringLiteral(
            "ALTER TABLE sources RENAME TO kept; CREATE VIEW sources AS WITH RECURSIVE r(i) AS "
            "(SELECT 1 UNION ALL SELECT i + 1 FROM r) SELECT i AS id, i AS position, '' AS "
            "number, '' AS name, '' AS workshop, 0 AS simultaneous, '' AS notes FROM r");
    }
    void aProjectAnotherProgramChangedIsRefused() {
        QFETCH(QString, sql);
        const QString good = path("свой.tarvesko");
        const QString changed = path("чужой.tarvesko");
        // Both data rows use these names, and another test leaves a project with the second one in
        // the shared folder, so what is there goes first.
        QFile::remove(good);
        QFile::remove(changed);
        openWindow();
        click(button("NewButton"));
        answerFileDialog("NewProjectDialog", changed);
        click(button("NewButton"));
        answerFileDialog("NewProjectDialog", good);
        // A temporary object: its connection is closed at the end of this statement, so the change
        // is in the file and the file is free before its bytes are read.
        OtherProgram(changed, sql.toUtf8().constData());
        const QByteArray bytes = fileBytes(changed);
        openProject(changed);
        QTRY_COMPARE(answers_->texts.size(), 1);
        QVERIFY2(answers_->texts[0].contains(QStringLiteral("изменен другой программой")),
                 qPrintable(answers_->texts[0]));
        QVERIFY2(answers_->texts[0].contains(changed), qPrintable(answers_->texts[0]));
        QCOMPARE(window()->projectPath(), good);
        // Refusing the file did not write to it; the change the other program made is still in it.
        QCOMPARE(fileBytes(changed), bytes);
    }
    void theWindowComesFromItsModule_data() {
        QTest::addColumn<QString>("module");
        QTest::addColumn<bool>("opens");
        QTest::newRow("built") << QStringLiteral(TARVESKO_PLANT_MODULE) << true;
        QTest::newRow("missing") << path("нет/tarvesko-plant-window.so") << false;
        QTest::newRow("not a module") << path("tarvesko.htm") << false;
    }
    void theWindowComesFromItsModule() {
        QFETCH(QString, module);
        QFETCH(bool, opens);
        // Gives the third data row an existing file that holds no module. In the second row the
        // file itself is missing, and the two have to be told alike.
        QFile(path("tarvesko.htm")).open(QIODevice::WriteOnly);
        // Takes the place of the linked-in window that startMainWindow() set, so the press below
        // has to load the module from the given path.
        form_->setPlantWindowFactory(plantWindowModuleAt(module));
        QTest::mouseClick(findControl<QPushButton>(*form_, "ProjectButton"), Qt::LeftButton);
        QWidget* shown = nullptr;
        // Looked for by its title and not with window(): the class in a loaded module may be
        // another copy than the one linked into the test, and a search by type could miss it.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle() == QStringLiteral("Предприятие"))
                shown = top;
        QCOMPARE(shown != nullptr, opens);
        if (opens) {
            QCOMPARE(answers_->texts, QStringList());
            // The main window still runs as before.
            QVERIFY(form_->isVisible());
        } else {
            QCOMPARE(answers_->texts.size(), 1);
            QVERIFY2(answers_->texts[0].contains(module), qPrintable(answers_->texts[0]));
        }
    }
};

// The class with Q_OBJECT is defined in this source file, so the output of moc is included after
// it. Without that the slots would have no meta-object and the test would not link.
TARVESKO_UI_TEST_MAIN(ProjectTest)
#include "tst_project.moc"
