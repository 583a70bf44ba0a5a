// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QPageRanges>
#include <QString>
#include <functional>

class QObject;
class QPrinter;

namespace tarvesko {

// The paper of "Сохранить как PDF...": A4 upright and no margins added, so that the pages hold the
// report as the window lays it out.
inline QPageLayout savedPdfLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
}

// Where and how the report is printed, as the print dialog left it. The report always goes out
// as the PDF that "Сохранить как PDF..." writes, with its text and lines as vectors: Qt
// WebEngine's own printing on a QPrinter paints every page as an image at the printer's
// resolution (25 MB at 1200 dpi for four pages, no text), and Qt 6.4 has no way to draw a PDF's
// pages as vectors on a QPrinter (QtPdf renders images only). A file target receives the PDF
// itself; a printer receives it through the system's print service, CUPS's `lp`.
struct PrintTarget {
    enum class Sides { OneSided, LongEdge, ShortEdge };

    QPageLayout layout = savedPdfLayout();
    QPageRanges pages;   // empty: every page
    QString outputFile;  // printing to a file: the PDF goes there, the printer fields do not count
    QString printerName;
    int copies = 1;
    bool collate = true;
    Sides sides = Sides::OneSided;
    bool grayscale = false;
};

// What the user is told when the report could not go to `target`'s printer.
QString cannotPrintMessage(const PrintTarget& target);

// The target the print dialog chose on `printer`.
PrintTarget printTargetOf(const QPrinter& printer);

// What became of a print job handed to the print service.
struct PrintOutcome {
    bool taken = false;
    QString message;  // what to tell the user when it was not taken
};

// Hands `pdf` to the print service for `target` and returns at once; `done` is called on the
// user-interface thread once the service has taken the job or refused it. The PDF goes through
// a temporary file readable by the user alone, removed when the service has read it. The job
// does not depend on the window that started it: closing the window does not cancel it.
void sendToPrintService(const PrintTarget& target, const QString& title, const QByteArray& pdf,
                        std::function<void(const PrintOutcome&)> done);

}  // namespace tarvesko
