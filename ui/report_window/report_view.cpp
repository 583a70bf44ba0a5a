// SPDX-License-Identifier: MIT
#include "ui/report_window/report_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPageLayout>
#include <QPageRanges>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QWebEngineProfile>
#include <memory>
#include <string_view>

#include "desktop/footer_settings.h"
#include "export/word_document.h"
#include "export/workbook.h"
#include "files/failure_message.h"
#include "files/file_replace.h"
#include "ui/common/help_window.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/report_window/report_page.h"
#include "ui/report_window/report_paper.h"
#include "ui/report_window/report_plain_text.h"
#include "ui/report_window/report_printing.h"
#include "ui/report_window/saved_files.h"

namespace tarvesko {
namespace {

// Shows a report and carries out its menu: copying, printing, PDF, a copy of the file and exports.
// Copying, printing and PDF ask the browser page, which answers later through callbacks; these
// hold a QPointer and do nothing to a view that has closed. A saved copy writes the bytes the page
// last showed, while the Word and Excel exports are written from contents_ without the page. When
// plant_ is set, names, title and PDF paper follow it and the menu disables both exports. Printing
// and PDF share makePdf, and printing_ admits one print at a time.
QString decodedPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// What the menu says of a file of the plant's that stands for an export.
QString alreadyWritten(const std::string& path) {
    const QFileInfo file(decodedPath(path));
    return QStringLiteral("Уже записан вместе с отчетом: файл «%1» в папке %2")
        .arg(file.fileName(), QDir::toNativeSeparators(file.path()));
}

// The plant's tables run wide: its pages lie across, with margins of their own, as its document's.
QPageLayout plantPdfLayout() {
    // A4 lying across is 297 by 210 mm; 15 mm off each side leaves 267 by 180 mm for the report.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

QString saveFailureMessage(const QString& path) {
    return qtText(failureMessage("сохранить файл", utf8Text(path)));
}

// Through a temporary file and a rename, as the report itself: a file the user already has is
// never left half written, and the new one gets the permissions the user's umask gives.
bool replaceFile(const QString& path, std::string_view bytes) {
    return replaceFileContents(QFile::encodeName(path).toStdString(), bytes);
}

bool replaceFile(const QString& path, const QByteArray& bytes) {
    // The size goes along because a PDF may hold zero bytes, at which a plain C string would end.
    return replaceFile(path, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

// The clipboard's markup and other forms as they are, its plain text `text`.
void replaceCopiedText(const QString& text) {
    QClipboard* clipboard = QApplication::clipboard();
    const QMimeData* copied = clipboard->mimeData();
    if (!copied) return;
    // The clipboard owns the data it holds and drops it when given new data, so the forms are
    // copied into a fresh object first. setMimeData then takes that object over, and `copied` must
    // not be used after it.
    auto* data = new QMimeData;
    // Matching by prefix also drops variants such as text/plain;charset=utf-8, through which a
    // program could still paste the browser's text.
    for (const QString& format : copied->formats())
        if (!format.startsWith(QStringLiteral("text/plain")))
            data->setData(format, copied->data(format));
    data->setText(text);
    clipboard->setMimeData(data);
}

// The browser writes its copy to the clipboard a moment after the copy command, when the page's
// process has sent it. Once it has, its plain text makes way for `text`; its markup stays.
void replaceTextOfTheNextCopy(QObject& context, const QString& text) {
    // After five seconds the wait ends, so that a later copy that has nothing to do with this one
    // keeps its own text.
    constexpr int kWaitMs = 5000;
    const QString name = QStringLiteral("textOfTheNextCopy");
    // A copy asked for again before the browser wrote the first: only the last one counts.
    delete context.findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
    // Both the connection and the timer hang on this object, so deleting it cancels the two
    // together. As a child of the view it also goes when the view closes.
    auto* waiting = new QObject(&context);
    waiting->setObjectName(name);
    // The lambda has to end its own connection, which is known only after connect returns; the
    // shared pointer lets it see the value assigned later.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, waiting,
                                   [waiting, connection, text] {
                                       // This comes first because replaceCopiedText changes the
                                       // clipboard itself. The signal from that change would
                                       // otherwise call this lambda again, as deleteLater leaves
                                       // the object alive for the moment.
                                       QObject::disconnect(*connection);
                                       waiting->deleteLater();
                                       replaceCopiedText(text);
                                   });
    QTimer::singleShot(kWaitMs, waiting, [waiting] { waiting->deleteLater(); });
}

}  // namespace

// Each report window has a profile of its own, kept in memory only: its scheme handler serves
// this window's report and nothing else.
ReportView::ReportView(QWidget* parent)
    : QWebEngineView(parent),
      profile_(new QWebEngineProfile(this)),
      page_(new ReportPage(*profile_, this)),
      saveReportAction_(new QAction(QStringLiteral("Сохранить отчет как..."), this)),
      helpAction_(new QAction(QStringLiteral("Справка"), this)) {
    setPage(page_);
    saveReportAction_->setShortcut(QKeySequence::Save);
    saveReportAction_->setShortcutContext(Qt::WindowShortcut);
    saveReportAction_->setEnabled(false);
    connect(saveReportAction_, &QAction::triggered, this, &ReportView::askAndSaveReportCopy);
    helpAction_->setShortcut(QKeySequence::HelpContents);
    helpAction_->setShortcutContext(Qt::WindowShortcut);
    connect(helpAction_, &QAction::triggered, this, [] { HelpWindow::showHelp(); });
    addAction(saveReportAction_);
    addAction(helpAction_);
    connect(page_, &QWebEnginePage::loadFinished, this,
            [this] { saveReportAction_->setEnabled(page_->showsReport()); });
    // A source's report the plant's page links to is a report of its own in this window: it is
    // saved and printed as one, and its values, which the window was not sent, are in the
    // plant's document and workbook, which the menu goes on naming.
    connect(page_, &ReportPage::linkedReportShown, this, [this](const std::string&) {
        if (plant_) plantSource_ = true;
        emit shownKindChanged();
    });
}

// The page goes first: it must not outlive the view it is shown in, nor the profile it uses.
ReportView::~ReportView() { delete page_; }

QMenu* ReportView::createReportMenu() {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(QStringLiteral("Копировать"), this, &ReportView::copySelection);
    copy->setEnabled(page_->hasSelection());
    menu->addAction(QStringLiteral("Копировать весь отчет"), this, &ReportView::copyWholeReport);
    menu->addAction(QStringLiteral("Выделить все"), this,
                    [this] { page_->triggerAction(QWebEnginePage::SelectAll); });
    menu->addSeparator();
    QAction* print = menu->addAction(QStringLiteral("Печать..."), this, &ReportView::printReport);
    print->setEnabled(!printing_);
    menu->addAction(QStringLiteral("Сохранить как PDF..."), this, [this] {
        const QString path = askSavePath(
            QStringLiteral("Сохранить отчет как PDF"), suggestedPath(QStringLiteral("pdf")),
            QStringLiteral("pdf"), QStringLiteral("Документ PDF (*.pdf)"));
        if (!path.isEmpty()) saveAsPdf(path);
    });
    menu->addAction(saveReportAction_);
    menu->addSeparator();
    QAction* word = menu->addAction(QStringLiteral("Экспорт в Word (.odt)..."), this, [this] {
        const QString path = askSavePath(
            QStringLiteral("Экспорт отчета для Word"), suggestedPath(QStringLiteral("odt")),
            QStringLiteral("odt"), QStringLiteral("Документ OpenDocument (*.odt)"));
        if (!path.isEmpty()) exportForWord(path);
    });
    QAction* excel = menu->addAction(QStringLiteral("Экспорт в Excel (.xlsx)..."), this, [this] {
        const QString path =
            askSavePath(QStringLiteral("Экспорт итоговой таблицы для Excel"),
                        suggestedPath(QStringLiteral("xlsx")), QStringLiteral("xlsx"),
                        QStringLiteral("Книга Excel (*.xlsx)"));
        if (!path.isEmpty()) exportForExcel(path);
    });
    if (plant_) {
        // The plant's document and workbook were written with the report: they are what these
        // would write, and the menu says where they are.
        word->setEnabled(false);
        word->setToolTip(alreadyWritten(plant_->document));
        excel->setEnabled(false);
        excel->setToolTip(alreadyWritten(plant_->workbook));
        menu->setToolTipsVisible(true);
    }
    menu->addSeparator();
    menu->addAction(helpAction_);
    menu->addAction(QStringLiteral("О программе"), this, [this] { showAbout(this); });
    return menu;
}

void ReportView::contextMenuEvent(QContextMenuEvent* event) {
    // popup returns at once, with the menu still open; it must not be deleted here.
    createReportMenu()->popup(event->globalPos());
}

// The browser's widgets come and go with its page's process; each one's copy key is ours, so
// that Ctrl+C gives the same text as "Копировать".
bool ReportView::event(QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        // The child may still be under construction when this event arrives, so nothing beyond its
        // QObject side is used.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) child->installEventFilter(this);
    }
    return QWebEngineView::event(event);
}

bool ReportView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        copySelection();
        // True keeps the key from the browser, which would otherwise make a copy of its own beside
        // this one.
        return true;
    }
    return QWebEngineView::eventFilter(watched, event);
}

void ReportView::copySelection() {
    QPointer<ReportView> self(this);
    reportPlainText(*page_, TextScope::Selection, [self](const QString& text) {
        // An empty selection leaves the clipboard as it was.
        if (!self || text.isEmpty()) return;
        // The wait is set up before the copy command, so that the browser's write to the clipboard
        // cannot come too early to be noticed.
        replaceTextOfTheNextCopy(*self, text);
        self->page_->triggerAction(QWebEnginePage::Copy);
    });
}

void ReportView::copyWholeReport() {
    // Both forms, so that a word processor pastes the tables and a text editor the text.
    QPointer<ReportView> self(this);
    // The two forms come from two requests, one after the other. The view may close during either,
    // so it is checked after each, and the clipboard changes once, when both are there.
    page_->toHtml([self](const QString& html) {
        if (!self) return;
        reportPlainText(*self->page_, TextScope::WholeReport, [self, html](const QString& text) {
            if (!self) return;
            auto* data = new QMimeData;
            data->setHtml(html);
            data->setText(text);
            QApplication::clipboard()->setMimeData(data);
        });
    });
}

void ReportView::printReport() {
    if (printing_) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    printTo(printTargetOf(printer));
}

void ReportView::printTo(const PrintTarget& target) {
    // Checked again because another print may have begun while the dialog of printReport was open,
    // and because printTo can be called without it.
    if (printing_) return;
    // With neither a file nor a printer the answer comes at once, and printing_ is left unset.
    if (target.outputFile.isEmpty() && target.printerName.isEmpty()) {
        showRunMessage(this, cannotPrintMessage(target));
        emit printingFinished(false);
        return;
    }
    printing_ = true;
    const QString title = pdfTitle();
    QPointer<ReportView> self(this);
    makePdf(target.layout, target.pages, [self, target, title](const QByteArray& pdf) {
        // Each path below ends here once, which frees printing_ for the next print. If the view
        // has closed, there is no one left to tell and the result is dropped.
        const auto finish = [self](bool success, const QString& failure) {
            if (!self) return;
            self->printing_ = false;
            if (!success) showRunMessage(self, failure);
            emit self->printingFinished(success);
        };
        if (!target.outputFile.isEmpty()) {
            // An empty PDF means the browser failed; testing it first leaves the file already at
            // that path untouched.
            finish(!pdf.isEmpty() && replaceFile(target.outputFile, pdf),
                   saveFailureMessage(target.outputFile));
            return;
        }
        if (pdf.isEmpty()) {
            finish(false, cannotPrintMessage(target));
            return;
        }
        // finish is captured by value, since the service may answer long after this lambda has
        // ended.
        sendToPrintService(target, title, pdf, [finish](const PrintOutcome& outcome) {
            finish(outcome.taken, outcome.message);
        });
    });
}

void ReportView::makePdf(const QPageLayout& layout, const QPageRanges& pages,
                         std::function<void(const QByteArray&)> done) {
    QPointer<ReportView> self(this);
    const QString title = pdfTitle();
    // The browser never answers a layout without paper.
    const QPageLayout paper = layout.isValid() ? layout : savedPdfLayout();
    // Paper holds no text that only means something in the window.
    hideScreenOnlyOnPaper(*page_, [self, title, paper, pages, done = std::move(done)](int) mutable {
        if (!self) return;
        self->page_->printToPdf(
            [self, title, done = std::move(done)](const QByteArray& pdf) {
                if (!self) return;
                done(pdf.isEmpty() ? pdf : withPdfTitle(pdf, title));
            },
            paper, pages);
    });
}

void ReportView::showReport(const std::string& path) {
    shownPath_ = path;
    plantSource_ = false;
    if (plant_)
        page_->showPlantPage(path);
    else
        page_->showReport(path);
    emit shownKindChanged();
}

bool ReportView::showsPlantPage() const { return page_->showsPlantPage(); }

QString ReportView::suggestedPath(const QString& suffix) const {
    const QString dot = QStringLiteral(".");
    // A plant's source: its report lies in the plant's folder, and the export beside it is named
    // as it is; so for one the plant's page linked to.
    const std::string report = plant_ && plantSource_ ? page_->shownPath()
                               : contents_.source     ? shownPath_
                                                      : std::string();
    if (!report.empty()) {
        const QFileInfo file(decodedPath(report));
        return QDir(file.path()).filePath(file.completeBaseName() + dot + suffix);
    }
    if (plant_)
        return QDir::home().filePath(QFileInfo(decodedPath(plant_->path)).completeBaseName() + dot +
                                     suffix);
    return QDir::home().filePath(QStringLiteral("tarvesko") + dot + suffix);
}

QString ReportView::pdfTitle() const {
    if (plant_ && plantSource_)
        return QFileInfo(decodedPath(page_->shownPath())).completeBaseName();
    return plant_ ? plantReportPdfTitle(qtText(plant_->plantName)) : reportPdfTitle(contents_);
}

void ReportView::saveAsPdf(const QString& path) {
    QPointer<ReportView> self(this);
    makePdf(plant_ && !plantSource_ ? plantPdfLayout() : savedPdfLayout(), {},
            [self, path](const QByteArray& pdf) {
                const bool success = !pdf.isEmpty() && replaceFile(path, pdf);
                if (!success) self->reportFailure(path);
                emit self->exportFinished(path, success);
            });
}

void ReportView::saveReportCopy(const QString& path) {
    const std::string shown = page_->shownReport();
    const bool success = !shown.empty() && replaceFile(path, std::string_view(shown));
    if (!success) reportFailure(path);
    emit exportFinished(path, success);
}

void ReportView::askAndSaveReportCopy() {
    if (!page_->showsReport()) return;
    const QString name =
        plant_ ? QFileInfo(decodedPath(plantSource_ ? page_->shownPath() : plant_->path)).fileName()
               : reportFileName(contents_);
    const QString path =
        askSavePath(QStringLiteral("Сохранить отчет как"), QDir::home().filePath(name),
                    QStringLiteral("htm"), QStringLiteral("Отчет HTML (*.htm *.html)"));
    if (!path.isEmpty()) saveReportCopy(path);
}

void ReportView::exportForWord(const QString& path) {
    // valid() stands first so that subject() is not asked of contents that have none; invalid
    // contents are reported like a failed write.
    const bool success =
        contents_.valid() && exports::writeWordDocument(QFile::encodeName(path).toStdString(),
                                                        contents_.subject(), footerFromSettings());
    if (!success) reportFailure(path);
    emit exportFinished(path, success);
}

void ReportView::exportForExcel(const QString& path) {
    // As with Word, the workbook is written from the contents, so the page need not have finished
    // loading.
    const bool success =
        contents_.valid() &&
        exports::writeWorkbook(QFile::encodeName(path).toStdString(), contents_.subject());
    if (!success) reportFailure(path);
    emit exportFinished(path, success);
}

QString ReportView::askSavePath(const QString& title, const QString& path, const QString& suffix,
                                const QString& filter) {
    QFileDialog dialog(this, title, path, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

void ReportView::reportFailure(const QString& path) {
    showRunMessage(this, saveFailureMessage(path));
}

}  // namespace tarvesko
