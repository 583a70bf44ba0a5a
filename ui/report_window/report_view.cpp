// SPDX-License-Identifier: MIT
#include "ui/report_window/report_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QWebEngineProfile>

#include "app/footer_settings.h"
#include "export/word_document.h"
#include "export/workbook.h"
#include "ui/common/message_box.h"
#include "ui/report_window/report_page.h"

namespace tarvesko {

// Each report window has a profile of its own, kept in memory only: its scheme handler serves
// this window's report and nothing else.
ReportView::ReportView(QWidget* parent)
    : QWebEngineView(parent),
      profile_(new QWebEngineProfile(this)),
      page_(new ReportPage(*profile_, this)) {
    setPage(page_);
    connect(page_, &QWebEnginePage::pdfPrintingFinished, this,
            [this](const QString& path, bool success) {
                if (!success) reportFailure(path);
                emit exportFinished(path, success);
            });
    connect(this, &QWebEngineView::printFinished, this, [this](bool) { printer_.reset(); });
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
    print->setEnabled(!printer_);
    menu->addAction(QStringLiteral("Сохранить как PDF..."), this, [this] {
        const QString path =
            askSavePath(QStringLiteral("Сохранить отчет как PDF"), QStringLiteral("pdf"),
                        QStringLiteral("Документ PDF (*.pdf)"));
        if (!path.isEmpty()) saveAsPdf(path);
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Экспорт в Word (.odt)..."), this, [this] {
        const QString path =
            askSavePath(QStringLiteral("Экспорт отчета для Word"), QStringLiteral("odt"),
                        QStringLiteral("Документ OpenDocument (*.odt)"));
        if (!path.isEmpty()) exportForWord(path);
    });
    menu->addAction(QStringLiteral("Экспорт в Excel (.xlsx)..."), this, [this] {
        const QString path =
            askSavePath(QStringLiteral("Экспорт итоговой таблицы для Excel"),
                        QStringLiteral("xlsx"), QStringLiteral("Книга Excel (*.xlsx)"));
        if (!path.isEmpty()) exportForExcel(path);
    });
    return menu;
}

void ReportView::contextMenuEvent(QContextMenuEvent* event) {
    createReportMenu()->popup(event->globalPos());
}

void ReportView::copySelection() { page_->triggerAction(QWebEnginePage::Copy); }

void ReportView::copyWholeReport() {
    // Both forms, so that a word processor pastes the tables and a text editor the text.
    QPointer<ReportView> self(this);
    page_->toHtml([self](const QString& html) {
        if (!self) return;
        self->page_->toPlainText([self, html](const QString& text) {
            if (!self) return;
            auto* data = new QMimeData;
            data->setHtml(html);
            data->setText(text);
            QApplication::clipboard()->setMimeData(data);
        });
    });
}

void ReportView::printReport() {
    if (printer_) return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    printer_ = std::move(printer);
    print(printer_.get());
}

void ReportView::showReport(const std::string& path) { page_->showReport(path); }

void ReportView::saveAsPdf(const QString& path) { page_->printToPdf(path); }

void ReportView::exportForWord(const QString& path) {
    const bool success = exports::writeWordDocument(QFile::encodeName(path).toStdString(), data_,
                                                    footerFromSettings());
    if (!success) reportFailure(path);
    emit exportFinished(path, success);
}

void ReportView::exportForExcel(const QString& path) {
    const bool success = exports::writeWorkbook(QFile::encodeName(path).toStdString(), data_);
    if (!success) reportFailure(path);
    emit exportFinished(path, success);
}

QString ReportView::askSavePath(const QString& title, const QString& suffix,
                                const QString& filter) {
    const QString suggestion = QDir::home().filePath(QStringLiteral("tarvesko.") + suffix);
    QFileDialog dialog(this, title, suggestion, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

void ReportView::reportFailure(const QString& path) {
    showRunMessage(this,
                   QStringLiteral("Не удалось сохранить файл ") + path + QStringLiteral(" !!!"));
}

}  // namespace tarvesko
