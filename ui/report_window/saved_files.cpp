// SPDX-License-Identifier: MIT
#include "ui/report_window/saved_files.h"

#include <QRegularExpression>
#include <QStringView>
#include <optional>

#include "ui/common/qt_text.h"

namespace tarvesko {
namespace {

// Judges one UTF-16 unit at a time. Half of a surrogate pair falls in neither the list nor the
// three categories, so characters beyond U+FFFF pass whole. The Unicode line and paragraph
// separators are refused along with control characters.
bool refusedInFileNames(QChar c) {
    switch (c.unicode()) {
        case u'/':
        case u'\\':
        case u':':
        case u'*':
        case u'?':
        case u'"':
        case u'<':
        case u'>':
        case u'|':
            return true;
        default:
            break;
    }
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

bool trimmedAtTheEnds(QChar c) { return c == u'.' || c.isSpace(); }

// Text made only of dots and blanks, such as ". .", ends with `first` equal to `last` and comes
// back empty, which `fileNameStem` relies on to choose its fallback.
QString withoutDotsAndBlanksAtTheEnds(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && trimmedAtTheEnds(text[first])) ++first;
    while (last > first && trimmedAtTheEnds(text[last - 1])) --last;
    return text.mid(first, last - first);
}

// The longest start of `text` that fits `limitBytes` of UTF-8, never half a surrogate pair.
QString cutToUtf8Bytes(const QString& text, qsizetype limitBytes) {
    // `bytes` counts UTF-8 and `end` counts UTF-16 units, so the two run apart: "НЦ" with a limit
    // of 3 stops after "Н", at 2 bytes and 1 unit.
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair =
            text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        const char32_t code =
            pair ? QChar::surrogateToUcs4(text[end], text[end + 1]) : char32_t(text[end].unicode());
        // An unpaired surrogate counts as 3 bytes, the size of the replacement character that
        // UTF-8 conversion puts in its place.
        const qsizetype size = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (bytes + size > limitBytes) break;
        bytes += size;
        end += units;
    }
    return text.left(end);
}

// --- The PDF's document information ---

// What an incremental update needs from the file's last trailer.
struct LastTrailer {
    qsizetype xrefOffset = 0;
    qsizetype size = 0;
    QByteArray root;  // "N G R"
    std::optional<std::pair<qsizetype, int>> info;
};

// Reads an unsigned decimal after optional white space, or gives -1 when no digit follows.
// Stopping after 15 digits keeps the value far from overflow whatever the file holds. `end` is set
// in either case, to where reading stopped.
qsizetype numberAt(const QByteArray& pdf, qsizetype at, qsizetype* end = nullptr) {
    while (at < pdf.size() && QChar::isSpace(uchar(pdf[at]))) ++at;
    qsizetype value = 0;
    qsizetype digits = 0;
    while (at < pdf.size() && pdf[at] >= '0' && pdf[at] <= '9' && digits < 15) {
        value = value * 10 + (pdf[at] - '0');
        ++at;
        ++digits;
    }
    if (end) *end = at;
    return digits ? value : -1;
}

std::optional<LastTrailer> lastTrailer(const QByteArray& pdf) {
    // Searched from the back, because each update of a PDF appends a "startxref" of its own and
    // the last one counts.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0) return std::nullopt;
    LastTrailer trailer;
    // `sizeof` includes the terminating zero, hence the 1 taken off to land just past the keyword.
    trailer.xrefOffset = numberAt(pdf, startxref + qsizetype(sizeof("startxref")) - 1);
    // A cross-reference stream (PDF 1.5) would need one of its own; Chromium writes a table.
    if (trailer.xrefOffset < 0 || trailer.xrefOffset >= startxref ||
        !pdf.sliced(trailer.xrefOffset).startsWith("xref"))
        return std::nullopt;
    const qsizetype from = pdf.indexOf("trailer", trailer.xrefOffset);
    if (from < 0 || from > startxref) return std::nullopt;
    // Latin-1 turns each byte into exactly one character, so binary bytes in the trailer cannot
    // upset the matching.
    const QString text = QString::fromLatin1(pdf.sliced(from, startxref - from));
    // An encrypted file's strings are encrypted too; ours would not be.
    if (text.contains(QStringLiteral("/Encrypt"))) return std::nullopt;
    static const QRegularExpression size(QStringLiteral(R"(/Size\s+(\d+))"));
    static const QRegularExpression root(QStringLiteral(R"(/Root\s+(\d+\s+\d+\s+R))"));
    static const QRegularExpression info(QStringLiteral(R"(/Info\s+(\d+)\s+(\d+)\s+R)"));
    const QRegularExpressionMatch sizeMatch = size.match(text);
    const QRegularExpressionMatch rootMatch = root.match(text);
    // The update's own trailer has to repeat both values, so neither can be missing; /Info is
    // optional and leads to a new object when absent.
    if (!sizeMatch.hasMatch() || !rootMatch.hasMatch()) return std::nullopt;
    trailer.size = sizeMatch.captured(1).toLongLong();
    trailer.root = rootMatch.captured(1).toLatin1();
    if (const QRegularExpressionMatch infoMatch = info.match(text); infoMatch.hasMatch())
        trailer.info = {infoMatch.captured(1).toLongLong(), infoMatch.captured(2).toInt()};
    return trailer;
}

// Where object `number` starts, from the cross-reference table at `xrefOffset`; a table of an
// earlier update is not followed, Chromium writes one.
std::optional<qsizetype> objectOffset(const QByteArray& pdf, qsizetype xrefOffset,
                                      qsizetype number) {
    // Entries have a fixed width: a 10-digit offset, a blank, a 5-digit generation, a blank, the
    // type letter and a two-byte line end. That puts the letter at index 17 and lets an entry be
    // reached by arithmetic.
    constexpr qsizetype kEntryBytes = 20;
    qsizetype at = xrefOffset + 4;
    for (;;) {
        qsizetype end = 0;
        // Each section of the table opens with its first object number and its count. At the word
        // "trailer" no number can be read, which ends the search without a result.
        const qsizetype first = numberAt(pdf, at, &end);
        const qsizetype count = first < 0 ? -1 : numberAt(pdf, end, &end);
        if (count < 0) return std::nullopt;
        while (end < pdf.size() && pdf[end] != '\n' && pdf[end] != '\r') ++end;
        while (end < pdf.size() && (pdf[end] == '\n' || pdf[end] == '\r')) ++end;
        if (number >= first && number < first + count) {
            // In a section headed "0 12", object 5 has its entry 100 bytes after the header line.
            const qsizetype entry = end + (number - first) * kEntryBytes;
            if (entry + kEntryBytes > pdf.size() || pdf[entry + 17] != 'n') return std::nullopt;
            return numberAt(pdf, entry);
        }
        at = end + count * kEntryBytes;
        if (at >= pdf.size()) return std::nullopt;
    }
}

// The index just past the ">>" that closes the dictionary opening at `open`, or -1.
qsizetype dictionaryEnd(const QByteArray& pdf, qsizetype open) {
    int depth = 0;
    qsizetype at = open;
    while (at + 1 < pdf.size()) {
        const char c = pdf[at];
        const char next = pdf[at + 1];
        // Brackets inside a literal string are text, so the string is passed over whole. Its
        // parentheses may nest, and a backslash takes the next character out of the count: "(a \)
        // >>)" closes nothing.
        if (c == '(') {
            int parentheses = 1;
            for (++at; at < pdf.size() && parentheses > 0; ++at) {
                if (pdf[at] == '\\')
                    ++at;
                else if (pdf[at] == '(')
                    ++parentheses;
                else if (pdf[at] == ')')
                    --parentheses;
            }
        } else if (c == '<' && next == '<') {
            ++depth;
            at += 2;
        } else if (c == '>' && next == '>') {
            at += 2;
            if (--depth == 0) return at;
        } else if (c == '<') {
            // A hexadecimal string is skipped through its own ">". Otherwise, in "<41>>>", that
            // ">" would pair with the next one and end the dictionary one byte early.
            const qsizetype close = pdf.indexOf('>', at);
            if (close < 0) return -1;
            at = close + 1;
        } else {
            ++at;
        }
    }
    return -1;
}

// The entries of the information dictionary at `offset` ("N G obj <<...>>"), without its
// brackets; empty when it is not there or already has a title, which the new one replaces.
QByteArray informationEntries(const QByteArray& pdf, qsizetype offset) {
    // Anchored at the start, so an offset that does not point exactly at an object header yields
    // no entries.
    static const QRegularExpression header(QStringLiteral(R"(^\d+\s+\d+\s+obj\s*<<)"));
    const QString start =
        QString::fromLatin1(pdf.sliced(offset, qMin(qsizetype(64), pdf.size() - offset)));
    const QRegularExpressionMatch match = header.match(start);
    if (!match.hasMatch()) return {};
    // The match ends just after "<<", so stepping back 2 gives its opening: for "7 0 obj", a line
    // feed and "<<", 10 characters match and `open` is `offset` + 8.
    const qsizetype open = offset + match.capturedEnd() - 2;
    const qsizetype end = dictionaryEnd(pdf, open);
    if (end < 0) return {};
    const QByteArray entries = pdf.sliced(open + 2, end - 2 - (open + 2)).trimmed();
    // The character after the key must be a delimiter, so a longer key that merely begins with
    // /Title does not count as a title.
    static const QRegularExpression title(QStringLiteral(R"(/Title[\s(<\[/])"));
    if (title.match(QString::fromLatin1(entries)).hasMatch()) return {};
    return entries;
}

// A PDF text string in UTF-16BE with its byte-order mark, written in hexadecimal so that no
// character needs an escape.
QByteArray pdfTextString(const QString& text) {
    QByteArray hex = "<FEFF";
    // Each UTF-16 unit becomes four digits, padded because "Р" (U+0420) would give only "420";
    // that one letter is written as <FEFF0420>. Surrogate pairs go out as two units, as UTF-16BE
    // has them.
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

}  // namespace

QString fileNameStem(const QString& text, qsizetype limitBytes) {
    QString safe = text;
    for (QChar& c : safe)
        if (refusedInFileNames(c)) c = u'_';
    // Trimmed before the cut so that leading blanks use up none of the limit, and again after it
    // because the cut can leave a blank or dot at the end. The second trim only shortens, so the
    // limit still holds.
    safe = withoutDotsAndBlanksAtTheEnds(
        cutToUtf8Bytes(withoutDotsAndBlanksAtTheEnds(safe), limitBytes));
    return safe.isEmpty() ? QStringLiteral("tarvesko") : safe;
}

QString reportFileName(const QString& sourceNumber, const QString& brand) {
    const QString suffix = QStringLiteral(".htm");
    // The suffix is ASCII, so its 4 units are 4 bytes and the stem gets 251. With an empty brand
    // the joining blank is trimmed away: "5" gives "5.htm", and two empty texts give
    // "tarvesko.htm".
    return fileNameStem(sourceNumber + u' ' + brand, kFileNameLimitBytes - suffix.size()) + suffix;
}

QString reportFileName(const ReportContents& contents) {
    if (!contents.valid()) return reportFileName(QString(), QString());
    if (const RunOutcome* run = contents.subject().singleRun())
        return reportFileName(qtText(run->input.sourceNumber), qtText(run->input.brand));
    return reportFileName(qtText(contents.source->number), QString());
}

QString reportPdfTitle(const ReportContents& contents) {
    if (!contents.valid()) return QStringLiteral("Расчет выбросов");
    // All three texts go in with a single `arg` call, so a "%2" within a brand stays as it is
    // instead of being filled in.
    if (const RunOutcome* run = contents.subject().singleRun())
        return QStringLiteral("Расчет выбросов — источник %1, %2, %3")
            .arg(qtText(run->input.sourceNumber), qtText(run->input.brand),
                 qtText(run->input.method));
    return QStringLiteral("Расчет выбросов — источник %1, материалов: %2")
        .arg(qtText(contents.source->number))
        .arg(contents.runs.size());
}

QString plantReportPdfTitle(const QString& plantName) {
    const QString title = QStringLiteral("Отчет по предприятию");
    // Runs of white space, line breaks included, shrink to one blank, and a name of blanks alone
    // counts as empty.
    const QString name = plantName.simplified();
    return name.isEmpty() ? title : title + QStringLiteral(" — ") + name;
}

QByteArray withPdfTitle(const QByteArray& pdf, const QString& title) {
    const std::optional<LastTrailer> trailer = lastTrailer(pdf);
    if (!trailer) return pdf;
    // /Size is one more than the highest object number, so it is the first free number for a file
    // without an information object.
    qsizetype number = trailer->size;
    int generation = 0;
    QByteArray kept;
    if (trailer->info) {
        const std::optional<qsizetype> offset =
            objectOffset(pdf, trailer->xrefOffset, trailer->info->first);
        if (!offset || *offset <= 0 || *offset >= pdf.size()) return pdf;
        // Reusing the number and generation makes the appended object supersede the old one for
        // every reader that starts at the last table.
        number = trailer->info->first;
        generation = trailer->info->second;
        kept = informationEntries(pdf, *offset);
    }
    const QByteArray object = QByteArray::number(number) + ' ' + QByteArray::number(generation);
    QByteArray result = pdf;
    if (!result.endsWith('\n')) result += '\n';
    // Taken after the line feed is added and before the object is written, since the new table
    // must point at the object's first digit.
    const qsizetype objectAt = result.size();
    result += object + " obj\n<</Title " + pdfTextString(title);
    if (!kept.isEmpty()) result += '\n' + kept;
    result += ">>\nendobj\n";
    const qsizetype xrefAt = result.size();
    // Each entry is exactly 20 bytes: offset, generation, "n", a blank and a line feed.
    result += "xref\n" + QByteArray::number(number) + " 1\n" +
              QByteArray::number(objectAt).rightJustified(10, '0') + ' ' +
              QByteArray::number(generation).rightJustified(5, '0') + " n \n";
    // With /Size 12, a new object 12 raises it to 13, while a replaced object 3 leaves it at 12.
    // /Prev leads readers to the old table for all the objects not rewritten here.
    result += "trailer\n<</Size " + QByteArray::number(qMax(trailer->size, number + 1)) +
              " /Root " + trailer->root + " /Info " + object + " R /Prev " +
              QByteArray::number(trailer->xrefOffset) + ">>\nstartxref\n" +
              QByteArray::number(xrefAt) + "\n%%EOF\n";
    return result;
}

}  // namespace tarvesko
