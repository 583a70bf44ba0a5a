// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include "report/source_report.h"

namespace tarvesko {

// The longest file name most file systems take (ext4, tmpfs, NTFS in UTF-16 units, which a
// UTF-8 name of this length never exceeds), in bytes.
inline constexpr qsizetype kFileNameLimitBytes = 255;

// `text` made usable as the stem of a file name on Linux and Windows alike: the characters
// either refuses (/ \ : * ? " < > |) and control characters become "_", dots and blanks at
// either end go (a leading dot hides a file, a trailing one vanishes on Windows), and the result
// is cut, between characters, to `limitBytes` bytes of UTF-8. Nothing left gives "tarvesko".
QString fileNameStem(const QString& text, qsizetype limitBytes);

// The name "Сохранить отчет как..." offers for a copy of the report: the source number and the
// brand, e.g. "5 НЦ-0135.htm", never longer than a file name may be.
QString reportFileName(const QString& sourceNumber, const QString& brand);
// The same for what a report was written from: a source's report of several materials is named
// after the source alone.
QString reportFileName(const ReportContents& contents);

// The title the report's PDF carries, for the lists of a document viewer or a print queue:
// "Расчет выбросов — источник N, марка, способ", with the texts as the run normalised them.
// A source's report of several materials: "Расчет выбросов — источник N, материалов: 3".
QString reportPdfTitle(const ReportContents& contents);
// The plant's report: "Отчет по предприятию — name", without the dash when the name is empty.
QString plantReportPdfTitle(const QString& plantName);

// `pdf` with `title` in its document information, added as an incremental update: the original
// bytes stay as they are and the other entries of the information (creator, dates) are kept. A
// file whose structure is not the plain one Chromium writes (cross-reference streams,
// encryption, damage) comes back unchanged.
QByteArray withPdfTitle(const QByteArray& pdf, const QString& title);

}  // namespace tarvesko
