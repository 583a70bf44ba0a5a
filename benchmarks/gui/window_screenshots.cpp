// SPDX-License-Identifier: MIT
// tarvesko-screenshots: pictures of the running windows for the documentation, taken from the
// screen (run it under xvfb-run -a -s '-screen 0 1280x800x24'). The report window is kept in
// this process, as the report viewer keeps it in its own: the pictures are the same.
//   Usage: tarvesko-screenshots OUTPUT-FOLDER
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "benchmarks/gui/gui_driver_report_window.h"
#include "desktop/footer_settings.h"
#include "desktop/settings.h"
#include "project/file/project_file.h"
#include "report/report_writer.h"
#include "ui/common/application_setup.h"
#include "ui/materials/material_editor.h"
#include "ui/materials/materials_window.h"
#include "ui/project/plant_window.h"
#include "ui/project/plant_window_adapter.h"
#include "ui/project/recent_projects.h"
#include "ui/project/source_choice_dialog.h"
#include "ui/project/source_dialog.h"
#include "ui/report_window/viewer_setup.h"

namespace {

using namespace tarvesko;

// Waits without freezing the windows: the nested event loop goes on painting, loading pages and
// delivering signals until the timer quits it. A plain sleep would stop all of that, and the next
// picture would show the old state.
void settle(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    // A dialog closed meanwhile is gone, so that the next one found is the one open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Copies what the screen shows at the window's place, so whatever covers the window gets into the
// picture too. Callers therefore place or raise the window and let it settle first. False means
// that the file could not be saved.
bool shoot(const QWidget& window, const QString& path) {
    const QRect area = window.frameGeometry();
    // Window id 0 stands for the whole screen, which is why the frame's position on the desktop
    // serves as the offset.
    const QPixmap picture =
        window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const bool saved = picture.save(path);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
    return saved;
}

// sendEvent delivers at once and does not take ownership, so the events can live on the stack;
// posted ones would have to be on the heap. What the keys cause, such as scrolling a page, may
// come later, so callers settle afterwards.
void pressKeys(QWidget* target, Qt::Key key, int times) {
    for (int i = 0; i < times; ++i) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
}

// The window "Предприятие" with a plant of three sources made from the main window's inputs
// (made-up inputs, catalogue brands), computed, with a source's report.
bool shootPlant(Form1& form, ReportWindowHost& host, const QTemporaryDir& folder,
                const QDir& output) {
    const QString file = folder.filePath(QStringLiteral("Завод.tarvesko"));
    {
        project::Project plant;
        plant.plant.name = "ООО «Пример»";
        plant.plant.notes = "Инвентаризация 2026 г.";
        // The inner block ends the life of `opened` before the plant window comes to the same
        // path.
        project::OpenOutcome opened = project::openProjectFile(
            QFile::encodeName(file).toStdString(), project::OpenIntent::CreateIfMissing);
        std::string message;
        if (!opened.file || !opened.file->save(plant, message)) return false;
    }
    // The path is handed on only through this list: nothing below names the file again, so the
    // entry has to be there before the button is clicked.
    RecentProjects::opened(file);
    form.move(20, 20);
    gui::control<QPushButton>(form, "ProjectButton")->click();
    auto* window = form.findChild<PlantWindow*>();
    if (!window) return false;
    window->move(10, 10);
    settle(300);
    // One use of a material, entered through the main window. An empty name leaves the dialog's
    // name box as it is, and an empty workshop skips the source's edit dialog.
    struct Use {
        const char* number;
        const char* name;
        const char* workshop;
        const char* brand;
        const char* method;
        const char* mass;
        const char* hours;
    };
    // Order matters: the row that names a source comes before further rows with its number. The
    // five rows make three sources, with 3, 1 and 1 uses.
    const Use uses[] = {
        {"0001", "Окрасочная камера", "Цех металлоконструкций", "НЦ-0135", "Пневматический",
         "470.00", "4"},
        {"0001", "", "", "МС-17", "Безвоздушный", "820", "6"},
        {"0001", "", "", "Р-4", "Пневматический", "65", "1"},
        {"0002", "Ванна окунания", "Цех металлоконструкций", "НЦ-11", "Окунание", "300", "5"},
        {"0003", "Пост подкраски", "Ремонтный участок", "АК-070", "Пневматический", "40", "2"},
    };
    bool ok = true;
    for (const Use& use : uses) {
        gui::control<QLineEdit>(form, "Text7")->setText(QString::fromUtf8(use.number));
        auto* brands = gui::control<QComboBox>(form, "Combo1");
        // The text must match an entry exactly: findText gives -1 for an unknown one, which leaves
        // the box with nothing selected. The method below follows the same rule.
        brands->setCurrentIndex(brands->findText(QString::fromUtf8(use.brand)));
        auto* methods = gui::control<QComboBox>(form, "Combo2");
        methods->setCurrentIndex(methods->findText(QString::fromUtf8(use.method)));
        gui::control<QLineEdit>(form, "Text1")->setText(QString::fromUtf8(use.mass));
        gui::control<QLineEdit>(form, "Text2")->setText(QString::fromUtf8(use.hours));
        gui::control<QPushButton>(form, "AddToSourceButton")->click();
        settle(100);
        // The click has returned with the dialog still open, so it can be filled in from here.
        // Searching by type relies on the previous dialog being deleted already, which settle sees
        // to.
        auto* choice = window->findChild<SourceChoiceDialog*>();
        if (!choice) return false;
        if (*use.name) choice->findChild<QLineEdit*>("NewNameText")->setText(use.name);
        // Compared as std::string, since == on two char pointers would compare addresses. Only the
        // second row matches, and its dialog is pictured before it is accepted.
        if (std::string(use.brand) == "МС-17") {
            // The enamel goes to the source the primer made, as the dialog offers: the main
            // window and the dialog side by side.
            settle(500);
            // Drawn by the windows themselves: the plant window stands over the main one.
            const QPixmap main = form.grab();
            const QPixmap asked = choice->grab();
            // Two pictures with a gap of 16: widths of 600 and 400 give 1016, the second starting
            // at 616. The taller one sets the height.
            QPixmap both(main.width() + 16 + asked.width(),
                         std::max(main.height(), asked.height()));
            // A new pixmap has undefined contents, which would show in the gap and below the
            // shorter picture.
            both.fill(Qt::white);
            QPainter painter(&both);
            painter.drawPixmap(0, 0, main);
            painter.drawPixmap(main.width() + 16, 0, asked);
            // The painter must let go of the pixmap before it is saved.
            painter.end();
            const QString path = output.filePath("project-add-to-source.png");
            const bool saved = both.save(path);
            std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
            ok = saved && ok;
        }
        choice->findChild<QPushButton*>("AddButton")->click();
        settle(100);
        if (!*use.workshop) continue;
        window->findChild<QPushButton*>("EditSourceButton")->click();
        auto* fields = window->findChild<SourceDialog*>();
        if (!fields) return false;
        fields->findChild<QLineEdit*>("WorkshopText")->setText(use.workshop);
        fields->findChild<QPushButton*>("SaveButton")->click();
        settle(100);
    }

    window->findChild<QPushButton*>("ComputeAllButton")->click();
    QEventLoop loop;
    QObject::connect(window, &PlantWindow::computationFinished, &loop, &QEventLoop::quit);
    // The wait ends at the signal or after 60 seconds, and the two are not told apart. If the
    // timer fires later, it quits a loop that is no longer running, which does nothing.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    window->findChild<QTableView*>("SourceTable")->selectRow(0);
    window->findChild<QTableWidget*>("UseTable")->selectRow(1);
    // The picture is copied from the screen, so the plant window has to stand above the main one.
    window->raise();
    window->activateWindow();
    settle(800);
    // shoot stands left of && so that the picture is taken even when an earlier one failed; the
    // other way round, one failure would skip the rest.
    ok = shoot(*window, output.filePath("project-window.png")) && ok;

    QEventLoop loaded;
    window->findChild<QPushButton*>("OpenReportButton")->click();
    if (!host.window()) return false;
    QObject::connect(gui::control<ReportView>(*host.window(), "WebBrowser1"),
                     &QWebEngineView::loadFinished, &loaded, &QEventLoop::quit);
    QTimer::singleShot(30000, &loaded, &QEventLoop::quit);
    loaded.exec();
    Form2& report = *host.window();
    report.move(60, 20);
    // The end of the report with the source's totals above the footer.
    QWidget* page = gui::control<ReportView>(report, "WebBrowser1")->focusProxy();
    pressKeys(page, Qt::Key_End, 1);
    settle(500);
    // The jump to the end has had time to take effect, so these six steps count back from the
    // bottom.
    pressKeys(page, Qt::Key_Up, 6);
    settle(1000);
    return shoot(report, output.filePath("project-report.png")) && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarvesko-screenshots OUTPUT-FOLDER\n");
        return 2;
    }
    prepareBeforeApplication();
    QApplication application(argc, argv);
    // Stays after the QApplication constructor, which on Unix sets the C library's locale from the
    // environment and would undo an earlier numeric setting.
    useCNumericLocale();
    installReportWindowTranslations(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tarvesko.svg")));
    const QDir output(QString::fromLocal8Bit(argv[1]));
    // Declared before the form, so destroyed after it: the files stay in place as long as the
    // windows live.
    QTemporaryDir folder;
    // The materials window shows its file as under the home folder, as the user sees it; the
    // plant window keeps its recent files in the configuration folder there.
    qputenv("HOME", folder.path().toLocal8Bit());
    // Both variables are set before the form is built, because footerFromSettings() is evaluated
    // among its arguments.
    qputenv("XDG_CONFIG_HOME", (folder.path() + "/.config").toLocal8Bit());
    auto reportWindows = std::make_unique<ReportWindowHost>();
    // Taken before the pointer is moved into the form. The move changes the owner, not the
    // object's address, so the reference holds as long as the form keeps the host.
    ReportWindowHost& host = *reportWindows;
    Form1 form(
        reportingRunSetup('.', folder.filePath("tarvesko.htm").toStdString(), footerFromSettings()),
        std::move(reportWindows),
        folder.filePath(".local/share/tarvesko/materials.csv").toStdString());
    form.setPlantWindowFactory(linkedPlantWindow());
    form.show();
    settle(500);
    bool ok = shoot(form, output.filePath("form1-start.png"));

    gui::chooseExample(form);
    if (gui::clickAndWaitForReport(form, gui::loadsIn(host)) < 0) return 1;
    Form2& report = *host.window();
    // Side by side, so that neither hides the other.
    form.move(20, 20);
    // right() is the last column inside the frame: a form at 20 and 600 wide ends at 619, so the
    // report starts at 639.
    report.move(form.frameGeometry().right() + 20, 20);
    settle(1500);
    ok = shoot(form, output.filePath("form1-after-run.png")) && ok;
    ok = shoot(report, output.filePath("form2-report.png")) && ok;
    ReportView* browser = gui::control<ReportView>(report, "WebBrowser1");
    browser->setFocus();
    // Keys go to the focus proxy, the inner widget that takes the web view's input, and not to the
    // view itself.
    pressKeys(browser->focusProxy(), Qt::Key_PageDown, 1);
    settle(1000);
    ok = shoot(report, output.filePath("form2-formulas.png")) && ok;
    pressKeys(browser->focusProxy(), Qt::Key_End, 1);
    settle(1000);
    ok = shoot(report, output.filePath("form2-summary.png")) && ok;

    // The user's own materials: ПФ-115 filled in from a passport, with made-up example values.
    gui::control<QPushButton>(form, "Command2")->click();
    auto* materials = form.findChild<MaterialsWindow*>();
    if (!materials) return 1;
    materials->move(20, 20);
    auto* brands = gui::control<QTableWidget>(*materials, "BrandTable");
    // Looks the row up by its text on each call, so it still works after saving and filtering have
    // changed the rows. With no match the selection stays as it was.
    const auto select = [brands](const QString& brand) {
        for (int i = 0; i < brands->rowCount(); ++i)
            if (brands->item(i, 0)->text() == brand) brands->selectRow(i);
    };
    select(QStringLiteral("ПФ-115"));
    gui::control<QPushButton>(*materials, "EditButton")->click();
    auto* editor = materials->findChild<MaterialEditor*>();
    if (!editor) return 1;
    // Centres the editor on the right edge of the materials window: with that edge at 919 and an
    // editor 400 wide, it starts at 719 and leaves the left part of the list in view.
    editor->move(materials->frameGeometry().right() - editor->width() / 2, 60);
    const auto type = [editor](const char* box, const QString& text) {
        gui::control<QLineEdit>(*editor, box)->setText(text);
    };
    type("ShareText", QStringLiteral("45"));
    type("ContentText_white_spirit", QStringLiteral("20"));
    type("ContentText_xylene", QStringLiteral("30"));
    type("SourceText", QStringLiteral("Пример: паспорт безопасности ООО «Пример», 2024, разд. 3"));
    settle(500);
    ok = shoot(*editor, output.filePath("materials-editor.png")) && ok;
    // Saved only after the picture, and `editor` is not used again. The second run below comes
    // after this, so that it can use the new values.
    gui::control<QPushButton>(*editor, "SaveButton")->click();
    gui::control<QLineEdit>(*materials, "FilterText")->setText(QStringLiteral("ПФ"));
    select(QStringLiteral("ПФ-115"));
    settle(500);
    ok = shoot(*materials, output.filePath("materials-window.png")) && ok;
    materials->close();

    auto* list = gui::control<QComboBox>(form, "Combo1");
    list->setCurrentIndex(list->findText(QStringLiteral("ПФ-115")));
    if (gui::clickAndWaitForReport(form, gui::loadsIn(host)) < 0) return 1;
    // Asked of the host again instead of reusing `report`, so it does not matter whether the run
    // kept the window or made another.
    Form2& userReport = *host.window();
    pressKeys(gui::control<ReportView>(userReport, "WebBrowser1")->focusProxy(), Qt::Key_Home, 1);
    settle(1500);
    ok = shoot(userReport, output.filePath("form2-user-data.png")) && ok;
    // Closed so that it does not cover the plant window's pictures; shootPlant checks for a report
    // window again after opening its own report.
    userReport.close();
    // shootPlant also stands left of &&, so its pictures are attempted after earlier failures. The
    // exit status is 0 only when every picture was saved.
    return shootPlant(form, host, folder, output) && ok ? 0 : 1;
}
