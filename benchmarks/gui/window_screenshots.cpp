// SPDX-License-Identifier: MIT
// tarvesko-screenshots: pictures of the running windows for the documentation, taken from the
// screen (run it under xvfb-run -a -s '-screen 0 1280x800x24'). The report window is kept in
// this process, as the report viewer keeps it in its own: the pictures are the same.
//   Usage: tarvesko-screenshots OUTPUT-FOLDER
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/footer_settings.h"
#include "app/settings.h"
#include "benchmarks/gui/gui_driver_report_window.h"
#include "report/report_writer.h"
#include "ui/common/application_setup.h"
#include "ui/materials/material_editor.h"
#include "ui/materials/materials_window.h"
#include "ui/report_window/viewer_setup.h"

namespace {

using namespace tarvesko;

void settle(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool shoot(const QWidget& window, const QString& path) {
    const QRect area = window.frameGeometry();
    const QPixmap picture =
        window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const bool saved = picture.save(path);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
    return saved;
}

void pressKeys(QWidget* target, Qt::Key key, int times) {
    for (int i = 0; i < times; ++i) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarvesko-screenshots OUTPUT-FOLDER\n");
        return 2;
    }
    prepareBeforeApplication();
    QApplication application(argc, argv);
    installReportWindowTranslations(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tarvesko.svg")));
    const QDir output(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir folder;
    // The materials window shows its file as under the home folder, as the user sees it.
    qputenv("HOME", folder.path().toLocal8Bit());
    auto reportWindows = std::make_unique<ReportWindowHost>();
    ReportWindowHost& host = *reportWindows;
    Form1 form(
        reportingRunSetup('.', folder.filePath("tarvesko.htm").toStdString(), footerFromSettings()),
        std::move(reportWindows),
        folder.filePath(".local/share/tarvesko/materials.csv").toStdString());
    form.show();
    settle(500);
    bool ok = shoot(form, output.filePath("form1-start.png"));

    gui::chooseExample(form);
    if (gui::clickAndWaitForReport(form, gui::loadsIn(host)) < 0) return 1;
    Form2& report = *host.window();
    // Side by side, so that neither hides the other.
    form.move(20, 20);
    report.move(form.frameGeometry().right() + 20, 20);
    settle(1500);
    ok = shoot(form, output.filePath("form1-after-run.png")) && ok;
    ok = shoot(report, output.filePath("form2-report.png")) && ok;
    ReportView* browser = gui::control<ReportView>(report, "WebBrowser1");
    browser->setFocus();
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
    const auto select = [brands](const QString& brand) {
        for (int i = 0; i < brands->rowCount(); ++i)
            if (brands->item(i, 0)->text() == brand) brands->selectRow(i);
    };
    select(QStringLiteral("ПФ-115"));
    gui::control<QPushButton>(*materials, "EditButton")->click();
    auto* editor = materials->findChild<MaterialEditor*>();
    if (!editor) return 1;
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
    gui::control<QPushButton>(*editor, "SaveButton")->click();
    gui::control<QLineEdit>(*materials, "FilterText")->setText(QStringLiteral("ПФ"));
    select(QStringLiteral("ПФ-115"));
    settle(500);
    ok = shoot(*materials, output.filePath("materials-window.png")) && ok;
    materials->close();

    auto* list = gui::control<QComboBox>(form, "Combo1");
    list->setCurrentIndex(list->findText(QStringLiteral("ПФ-115")));
    if (gui::clickAndWaitForReport(form, gui::loadsIn(host)) < 0) return 1;
    Form2& userReport = *host.window();
    pressKeys(gui::control<ReportView>(userReport, "WebBrowser1")->focusProxy(), Qt::Key_Home, 1);
    settle(1500);
    ok = shoot(userReport, output.filePath("form2-user-data.png")) && ok;
    return ok ? 0 : 1;
}
