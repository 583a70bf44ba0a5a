// SPDX-License-Identifier: MIT
#include "ui/report_window/report_printing.h"

#include <QCoreApplication>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimer>
#include <utility>

namespace tarvesko {
namespace {

// Turns the print dialog's choices into a PrintTarget and carries a finished PDF to the printer
// through lp. sendToPrintService makes a PrintServiceJob, which writes the PDF to a temporary
// file, runs lp on it without blocking and waits for its signals. Each ending, whether success,
// refusal, timeout or a missing lp, passes through finish, which calls the callback once and lets
// the job delete itself.
constexpr char kPrintService[] = "lp";

// The print service's arguments for printing `file` on `target` under the job name `title`.
QStringList printServiceArguments(const PrintTarget& target, const QString& title,
                                  const QString& file) {
    // Two collated copies on both sides, long edge, give: -d printer -t title -n 2 -o collate=true
    // -o sides=two-sided-long-edge file.
    QStringList arguments{QStringLiteral("-d"), target.printerName, QStringLiteral("-t"), title};
    // A single copy has nothing to collate, so neither option is sent.
    if (target.copies > 1) {
        arguments << QStringLiteral("-n") << QString::number(target.copies);
        arguments << QStringLiteral("-o")
                  << (target.collate ? QStringLiteral("collate=true")
                                     : QStringLiteral("collate=false"));
    }
    // This -o waits for its value: each case below must add exactly one, or the next argument
    // would be read as the option. The sides are sent even for one-sided printing, so that the
    // printer's own default does not decide.
    arguments << QStringLiteral("-o");
    switch (target.sides) {
        case PrintTarget::Sides::OneSided:
            arguments << QStringLiteral("sides=one-sided");
            break;
        case PrintTarget::Sides::LongEdge:
            arguments << QStringLiteral("sides=two-sided-long-edge");
            break;
        case PrintTarget::Sides::ShortEdge:
            arguments << QStringLiteral("sides=two-sided-short-edge");
            break;
    }
    if (target.grayscale)
        arguments << QStringLiteral("-o") << QStringLiteral("print-color-mode=monochrome");
    arguments << file;
    return arguments;
}

// One job on its way to the print service; it deletes itself when the service has answered.
class PrintServiceJob final : public QObject {
  public:
    // The application is the parent, so the job outlives the window that asked for it. The failure
    // text is made now because the target is not kept.
    PrintServiceJob(const PrintTarget& target, std::function<void(const PrintOutcome&)> done)
        : QObject(QCoreApplication::instance()),
          failure_(cannotPrintMessage(target)),
          done_(std::move(done)),
          file_(QDir::tempPath() + QStringLiteral("/tarvesko-print-XXXXXX.pdf")) {}

    void start(const PrintTarget& target, const QString& title, const QByteArray& pdf) {
        // The flush matters because lp opens the file by name and would miss bytes still in this
        // object's buffer. On failure the callback runs before sendToPrintService has returned.
        if (!file_.open() || file_.write(pdf) != pdf.size() || !file_.flush()) {
            finish({false, failure_});
            return;
        }
        // A print service that does not answer within this time will not: the job is given up.
        constexpr int kServiceTimeoutMs = 120000;
        // Killing lp makes the process report a crash exit, which the handler below turns into a
        // failure. With the job as its context, the timer does nothing once the job is gone.
        QTimer::singleShot(kServiceTimeoutMs, this, [this] { process_.kill(); });
        process_.setStandardOutputFile(QProcess::nullDevice());
        // No shell: the printer's name and the title go to lp as they are.
        connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus how) {
            // The exit code means something only after a normal exit, so both are checked.
            if (how == QProcess::NormalExit && code == 0) {
                finish({true, {}});
                return;
            }
            const QString said = QString::fromLocal8Bit(process_.readAllStandardError()).trimmed();
            finish({false, said.isEmpty() ? failure_ : failure_ + QStringLiteral("\n\n") + said});
        });
        connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // A process that never started sends no finished signal, so this is its one answer. A
            // crash does send one and is handled there.
            if (error != QProcess::FailedToStart) return;
            finish({false, QStringLiteral("Не удалось напечатать отчет: не найдена программа "
                                          "печати lp (пакет cups-client) !!!")});
        });
        // Started after both connections are made, so that an immediate failure to start is not
        // missed.
        process_.start(QString::fromLatin1(kPrintService),
                       printServiceArguments(target, title, file_.fileName()));
    }

  private:
    void finish(const PrintOutcome& outcome) {
        // Several signals may report the end of one job; the first one counts.
        if (finished_) return;
        finished_ = true;
        // lp has read the file by the time it ends: the job is queued at the print service.
        file_.remove();
        done_(outcome);
        // Not a plain delete: this can run inside a signal of process_, which is a member of the
        // job.
        deleteLater();
    }

    QString failure_;
    std::function<void(const PrintOutcome&)> done_;
    QTemporaryFile file_;
    QProcess process_;
    bool finished_ = false;
};

}  // namespace

QString cannotPrintMessage(const PrintTarget& target) {
    if (target.printerName.isEmpty())
        return QStringLiteral("Не удалось напечатать отчет: принтер не выбран !!!");
    return QStringLiteral("Не удалось напечатать отчет на принтере ") + target.printerName +
           QStringLiteral(" !!!");
}

PrintTarget printTargetOf(const QPrinter& printer) {
    PrintTarget target;
    target.layout = printer.pageLayout();
    target.pages = printer.pageRanges();
    // outputFile stays empty for a real printer, and that emptiness is how the caller tells
    // printer from file.
    if (printer.outputFormat() == QPrinter::PdfFormat) target.outputFile = printer.outputFileName();
    target.printerName = printer.printerName();
    target.copies = printer.copyCount();
    target.collate = printer.collateCopies();
    switch (printer.duplex()) {
        case QPrinter::DuplexNone:
            target.sides = PrintTarget::Sides::OneSided;
            break;
        case QPrinter::DuplexLongSide:
            target.sides = PrintTarget::Sides::LongEdge;
            break;
        case QPrinter::DuplexShortSide:
            target.sides = PrintTarget::Sides::ShortEdge;
            break;
        case QPrinter::DuplexAuto:
            // Turned over along the long edge of the paper as it is read.
            target.sides = printer.pageLayout().orientation() == QPageLayout::Landscape
                               ? PrintTarget::Sides::ShortEdge
                               : PrintTarget::Sides::LongEdge;
            break;
    }
    target.grayscale = printer.colorMode() == QPrinter::GrayScale;
    return target;
}

void sendToPrintService(const PrintTarget& target, const QString& title, const QByteArray& pdf,
                        std::function<void(const PrintOutcome&)> done) {
    // No one else keeps this pointer: the job frees itself in finish.
    auto* job = new PrintServiceJob(target, std::move(done));
    job->start(target, title, pdf);
}

}  // namespace tarvesko
