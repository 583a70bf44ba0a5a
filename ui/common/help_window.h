// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace tarvesko {

// The program's short help, shipped with it (what to enter, what the messages mean, where the
// report goes), in a small window of its own. It is a plain text browser, not a web view: the
// windows that open it need no browser engine. One help window serves the whole program; it
// does not keep the program running once the calculator's windows are closed.
class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    HelpWindow();

    // Opens the help window centred, or brings the open one to the front where it stands.
    static HelpWindow* showHelp();

  private:
    // HelpText — the help page, with links between its sections
    QTextBrowser* HelpText = nullptr;
    // AboutButton — opens "О программе"
    QPushButton* AboutButton = nullptr;
};

// F1 in `window` (and in whatever it holds) opens the help.
void addHelpShortcut(QWidget& window);

// What "О программе" says: the version line, the licence and the libraries the program runs
// on, with their versions.
QString aboutText();

// Shows `aboutText()` in a message box over `parent`; returns when the user has closed it.
void showAbout(QWidget* parent);

}  // namespace tarvesko
