// SPDX-License-Identifier: MIT
#include "ui/common/help_window.h"

#include <xlsxwriter.h>

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "desktop/settings.h"
#include "ui/common/centre_on_screen.h"
#include "ui/common/qt_text.h"

// The help page is compiled into this static library; a program linking it has to be told to
// keep the page, which nothing refers to by name.
static void keepHelpPage() { Q_INIT_RESOURCE(help); }

namespace tarvesko {
namespace {

QPointer<HelpWindow> openHelp;

QString compiler() {
#if defined(__clang__)
    return QStringLiteral("Clang " __clang_version__).trimmed();
#elif defined(__GNUC__)
    return QStringLiteral("GCC " __VERSION__);
#elif defined(_MSC_VER)
    return QStringLiteral("MSVC ") + QString::number(_MSC_FULL_VER);
#else
    return QStringLiteral("неизвестен");
#endif
}

}  // namespace

HelpWindow::HelpWindow()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint) {
    keepHelpPage();
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The help is no reason to keep the program running after the calculator's windows.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Справка — ") + qtText(settings::kApplicationTitle));
    resize(600, 520);
    HelpText = new QTextBrowser(this);
    HelpText->setObjectName(QStringLiteral("HelpText"));
    // Only the page's own sections: the help reaches no file and no network.
    HelpText->setOpenExternalLinks(false);
    HelpText->setSource(QUrl(QStringLiteral("qrc:/help/help.html")));
    AboutButton = new QPushButton(QStringLiteral("О программе"), this);
    AboutButton->setObjectName(QStringLiteral("AboutButton"));
    AboutButton->setAutoDefault(false);
    connect(AboutButton, &QPushButton::clicked, this, [this] { showAbout(this); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HelpText);
    layout->addWidget(AboutButton, 0, Qt::AlignRight);
    centreOnScreen(*this);
}

HelpWindow* HelpWindow::showHelp() {
    // A closed window waits for its deferred deletion while hidden; it must not be shown again.
    if (openHelp && !openHelp->isVisible()) delete openHelp.data();
    if (!openHelp) openHelp = new HelpWindow;
    openHelp->show();
    openHelp->raise();
    openHelp->activateWindow();
    return openHelp;
}

void addHelpShortcut(QWidget& window) {
    auto* shortcut = new QShortcut(QKeySequence::HelpContents, &window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &window, [] { HelpWindow::showHelp(); });
}

QString aboutText() {
    return qtText(settings::kVersionLine) + QStringLiteral("\n\nЛицензия: MIT.\n\n") +
           QStringLiteral("Библиотеки:\nQt ") + QString::fromLatin1(qVersion()) +
           QStringLiteral("\nlibxlsxwriter ") + QStringLiteral(LXW_VERSION) +
           QStringLiteral("\n\nКомпилятор: ") + compiler();
}

void showAbout(QWidget* parent) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("О программе"), aboutText(),
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace tarvesko
