// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <vector>

#include "desktop/footer_settings.h"
#include "desktop/settings.h"
#include "report/report_writer.h"
#include "ui/common/application_setup.h"
#include "ui/common/open_document_service.h"
#include "ui/common/report_windows.h"

namespace tarvesko::testsupport {

// One message box as the user saw it.
struct SeenMessage {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// Answers every modal dialog that opens while it runs and records what it said: message boxes
// are confirmed with OK, anything else is rejected and recorded as unexpected. A test compares
// the record with what it expected, so a dialog nobody expected fails the test instead of
// blocking it.
class ModalWatchdog : public QObject {
  public:
    ModalWatchdog() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
        timer_.start();
    }

    QStringList texts() const {
        QStringList result;
        for (const SeenMessage& message : messages_) result.append(message.text);
        return result;
    }
    const QList<SeenMessage>& messages() const { return messages_; }
    const QStringList& unexpected() const { return unexpected_; }
    // The file each file dialog offered when it opened; every file dialog is unexpected, too.
    const QStringList& offeredFiles() const { return offeredFiles_; }
    void clear() {
        messages_.clear();
        unexpected_.clear();
        offeredFiles_.clear();
    }

  private:
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages_.append(
                {box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
            return;
        }
        unexpected_.append(QString::fromLatin1(modal->metaObject()->className()));
        if (auto* files = qobject_cast<QFileDialog*>(modal))
            offeredFiles_.append(files->selectedFiles().value(0));
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QTimer timer_;
    QList<SeenMessage> messages_;
    QStringList unexpected_;
    QStringList offeredFiles_;
};

// Answers the message boxes that open while it runs, in turn with the buttons queued (by their
// standard button, or their text), otherwise with OK or, without one, with No; records each text.
// The editor and the other dialogs are driven by the tests themselves.
class MessageAnswers : public QObject {
  public:
    struct Answer {
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        QString text;
    };
    MessageAnswers() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
        timer_.start();
    }
    QStringList texts;
    QList<Answer> queued;

  private:
    void answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        texts.append(box->text());
        const Answer next = queued.isEmpty() ? Answer{} : queued.takeFirst();
        for (QAbstractButton* button : box->buttons())
            if ((next.button != QMessageBox::NoButton &&
                 box->standardButton(button) == next.button) ||
                (!next.text.isEmpty() && button->text() == next.text)) {
                button->click();
                return;
            }
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    }
    QTimer timer_;
};

// Stands in for the desktop: records what would have been opened.
class RecordingOpenDocumentService final : public OpenDocumentService {
  public:
    RecordingOpenDocumentService() { setOpenDocumentService(this); }
    ~RecordingOpenDocumentService() override { setOpenDocumentService(nullptr); }
    void open(const QString& target) override { opened.append(target); }
    QStringList opened;
};

// Stands in for the report window: records what it was asked to show, and by which window.
class RecordingReportWindows final : public ReportWindows {
  public:
    // The request's views last only for the call: their copy.
    struct Shown {
        std::string path;
        ReportContents contents;
    };
    void showReportFile(const ReportRequest& request, QWidget* asking) override {
        requests.push_back({request.path, contentsOf(request.subject)});
        askers.append(asking);
    }
    void showPlantReport(const PlantReportRequest& request, QWidget* asking) override {
        plantRequests.push_back(request);
        askers.append(asking);
    }
    std::vector<Shown> requests;
    std::vector<PlantReportRequest> plantRequests;
    QList<QWidget*> askers;
};

// A window's or control's child widget by its design name, which is its object name (the
// elements of Form1's array Label10 are "Label10_0" and "Label10_1"). The test program stops at
// once when there is no such child of that type: whatever followed would only fail on it.
template <typename Control>
Control* findControl(const QWidget& parent, const QString& name) {
    auto* control = parent.findChild<Control*>(name, Qt::FindDirectChildrenOnly);
    if (!control)
        qFatal("%s has no %s named %s", qPrintable(parent.objectName()),
               Control::staticMetaObject.className(), qPrintable(name));
    return control;
}

// A run setup with a point as decimal separator, writing into a temporary folder.
inline RunSetup temporaryRunSetup(const QTemporaryDir& folder) {
    return reportingRunSetup('.', folder.filePath(QStringLiteral("tarvesko.htm")).toStdString(),
                             footerFromSettings());
}

}  // namespace tarvesko::testsupport

namespace tarvesko::testsupport {

// A home folder of the test program's own, with its own configuration, cache and data folders:
// what the windows offer or keep there (a file dialog's folder and history) stays out of the
// real user's home. Must exist before the application object.
class IsolatedHome {
  public:
    IsolatedHome() {
        if (!folder_.isValid()) qFatal("no temporary folder for the home folder");
        const QByteArray home = QFile::encodeName(folder_.path());
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        qputenv("XDG_CACHE_HOME", home + "/.cache");
        qputenv("XDG_DATA_HOME", home + "/.local/share");
    }

  private:
    QTemporaryDir folder_;
};

}  // namespace tarvesko::testsupport

// The application is made the way the main program makes it: without the browser.
#define TARVESKO_UI_TEST_MAIN(TestClass)                   \
    int main(int argc, char** argv) {                      \
        tarvesko::testsupport::IsolatedHome home;          \
        QApplication application(argc, argv);              \
        tarvesko::useCNumericLocale();                     \
        tarvesko::installRussianTranslations(application); \
        QTEST_DISABLE_KEYPAD_NAVIGATION                    \
        TestClass test;                                    \
        return QTest::qExec(&test, argc, argv);            \
    }
