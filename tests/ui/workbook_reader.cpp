// SPDX-License-Identifier: MIT
#include "workbook_reader.h"

#include <zlib.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <optional>
#include <utility>

namespace tarvesko::testsupport {
namespace {

// The little-endian number of `size` bytes at `at`; nothing when the bytes run past the end.
std::optional<quint32> number(const QByteArray& bytes, qsizetype at, int size) {
    // Bytes past the end give nullopt, which differs from every signature, so callers treat a
    // cut-off archive like a wrong signature.
    if (at < 0 || at + size > bytes.size()) return std::nullopt;
    quint32 value = 0;
    // Goes from the last byte down, as the lowest comes first: 50 4B 05 06 gives 0x06054b50.
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// `size` is the unpacked length the archive declares. An empty result means a failure, or an entry
// that really is empty.
QByteArray inflated(const QByteArray& packed, quint32 size) {
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    // The zeroed fields make zlib use its own allocator and must be set before inflateInit2.
    z_stream stream{};
    // Negative window bits: the raw deflate data of a zip entry, without zlib's header.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return {};
    // The cast only satisfies zlib's non-const pointer type; inflate does not write to its input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    // One call is enough, as the whole input and room for the whole output are there.
    const int status = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    // Both checks are needed: data that ends properly but is shorter than declared would leave
    // uninitialized bytes at the end of `out`.
    return status == Z_STREAM_END && stream.total_out == size ? out : QByteArray();
}

// The files of a zip archive by name, unpacked; empty when the bytes are no such archive.
QHash<QString, QByteArray> unpacked(const QByteArray& zip) {
    constexpr quint32 kEndSignature = 0x06054b50, kEntrySignature = 0x02014b50,
                      kLocalSignature = 0x04034b50;
    // The end record takes 22 bytes plus an optional comment, so the search runs backwards from
    // the last place it can start. With a comment of 5 bytes it starts 27 bytes before the end.
    // Fewer than 22 bytes make `end` negative and skip the search.
    qsizetype end = zip.size() - 22;
    while (end >= 0 && number(zip, end, 4) != kEndSignature) --end;
    if (end < 0) return {};
    const quint32 entries = number(zip, end + 10, 2).value_or(0);
    qsizetype at = number(zip, end + 16, 4).value_or(0);
    QHash<QString, QByteArray> files;
    for (quint32 i = 0; i < entries; ++i) {
        if (number(zip, at, 4) != kEntrySignature) return {};
        // Sizes come from the central directory because a local header may hold zeros when they
        // were written after the data.
        const auto method = number(zip, at + 10, 2), packedSize = number(zip, at + 20, 4),
                   size = number(zip, at + 24, 4), nameSize = number(zip, at + 28, 2),
                   extraSize = number(zip, at + 30, 2), commentSize = number(zip, at + 32, 2),
                   local = number(zip, at + 42, 4);
        if (!method || !packedSize || !size || !nameSize || !extraSize || !commentSize || !local)
            return {};
        const QString name = QString::fromUtf8(zip.mid(at + 46, *nameSize));
        // Steps to the next directory entry, 46 fixed bytes and three variable parts: a name of 11
        // bytes with no extra field or comment makes 57.
        at += 46 + *nameSize + *extraSize + *commentSize;
        if (number(zip, *local, 4) != kLocalSignature) return {};
        // The local header's own lengths are read again, since its extra field may differ in
        // length from the directory's; the data starts right after it.
        const auto localName = number(zip, *local + 26, 2),
                   localExtra = number(zip, *local + 28, 2);
        if (!localName || !localExtra) return {};
        const QByteArray packed = zip.mid(*local + 30 + *localName + *localExtra, *packedSize);
        // Method 0 is stored and 8 is deflate. Any other gives up the whole archive, while a
        // failed inflate leaves an empty file under its name.
        if (*method == 0)
            files.insert(name, packed);
        else if (*method == 8)
            files.insert(name, inflated(packed, *size));
        else
            return {};
    }
    return files;
}

// The sheets' names and relationship ids, in the workbook's order.
QList<std::pair<QString, QString>> sheetsOf(const QByteArray& workbook) {
    QList<std::pair<QString, QString>> sheets;
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        // The element is matched without its prefix, but the id attribute is looked up with it, so
        // the prefix has to be r.
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet"))
            sheets.append({xml.attributes().value(QLatin1String("name")).toString(),
                           xml.attributes().value(QLatin1String("r:id")).toString()});
    }
    return sheets;
}

// Relationship id to the part it names, from the top of the package.
QHash<QString, QString> partsOf(const QByteArray& relationships) {
    QHash<QString, QString> parts;
    QXmlStreamReader xml(relationships);
    while (!xml.atEnd()) {
        xml.readNext();
        // Targets are taken as relative to xl/: worksheets/sheet1.xml becomes
        // xl/worksheets/sheet1.xml, the form of the archive's file names.
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship"))
            parts.insert(
                xml.attributes().value(QLatin1String("Id")).toString(),
                QStringLiteral("xl/") + xml.attributes().value(QLatin1String("Target")).toString());
    }
    return parts;
}

// The shared texts in their order, each the text of all its runs.
QStringList sharedStrings(const QByteArray& table) {
    QStringList texts;
    QXmlStreamReader xml(table);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        // An entry is added even for an item without text, because cells refer to these texts by
        // index.
        if (xml.name() == QLatin1String("si")) texts.append(QString());
        if (xml.name() == QLatin1String("t") && !texts.isEmpty())
            texts.last() += xml.readElementText();
    }
    return texts;
}

// Column (0 for A) and row (0 for 1) of a cell reference such as "C12".
std::pair<int, int> cellPosition(QStringView reference) {
    // Letters count in base 26 with A as 1, so C12 gives {2, 11} and AA1 gives column 26. An empty
    // reference gives {-1, -1}, which readCells skips.
    int column = 0, row = 0;
    for (QChar c : reference) {
        if (c.isLetter())
            column = column * 26 + (c.toUpper().unicode() - u'A' + 1);
        else
            row = row * 10 + c.digitValue();
    }
    return {column - 1, row - 1};
}

void readCells(const QByteArray& sheetXml, const QStringList& shared, WorkbookSheet& sheet) {
    QXmlStreamReader xml(sheetXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        // Kept as a copy because `type` is still used after the children are read, when the reader
        // has left the cell's start tag.
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() != QLatin1String("c")) continue;
        const auto [column, row] = cellPosition(attributes.value(QLatin1String("r")));
        const QStringView type = attributes.value(QLatin1String("t"));
        QString value;
        // Each branch must consume its child completely, so that the loop stops at the end of this
        // cell. A formula is skipped; only its stored result in v counts.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("v"))
                value = xml.readElementText();
            else if (xml.name() == QLatin1String("is"))
                value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else
                xml.skipCurrentElement();
        }
        QVariant cell;
        // For type s the value is an index into the shared texts, and one out of range gives an
        // empty string. Without a text type a value becomes a double, and a cell without one stays
        // an invalid QVariant.
        if (type == QLatin1String("s"))
            cell = shared.value(value.toInt());
        else if (type == QLatin1String("str") || type == QLatin1String("inlineStr"))
            cell = value;
        else if (!value.isEmpty())
            cell = value.toDouble();
        if (row < 0 || column < 0) continue;
        while (sheet.rows.size() <= row) sheet.rows.append(QVariantList());
        // The reference is taken only after the rows have grown, as appending may move them. Rows
        // are filled just as far as needed: C12 alone gives 12 rows, the last with 3 cells.
        QVariantList& cells = sheet.rows[row];
        while (cells.size() <= column) cells.append(QVariant());
        cells[column] = cell;
    }
}

}  // namespace

QStringList commaNumbers(const QHash<QString, QByteArray>& files) {
    // Matches a whole value such as 12,5 or 1,5E+3 or 12,5pt, but not 12.5 or 1,234.5.
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[-+]?[0-9]*,[0-9]+([eE][-+]?[0-9]+)?[a-z%]*\s*$)"));
    QStringList found;
    // The hash has no fixed order, so neither do the findings from different files.
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        if (!file.key().endsWith(QLatin1String(".xml")) &&
            !file.key().endsWith(QLatin1String(".rels")))
            continue;
        QXmlStreamReader xml(file.value());
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            const QString element = xml.qualifiedName().toString();
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (number.match(a.value()).hasMatch())
                    found.append(file.key() + u' ' + element + u' ' + a.qualifiedName().toString() +
                                 u'=' + a.value().toString());
            // Comes after the attributes, because reading the text moves the reader past this
            // start tag.
            if (xml.name() == QLatin1String("v")) {
                const QString value = xml.readElementText();
                if (number.match(value).hasMatch()) found.append(file.key() + " <v>" + value);
            }
        }
        // A parse error also ends the loop above; reporting it keeps a broken file from passing as
        // one without comma numbers.
        if (xml.hasError()) found.append(file.key() + QStringLiteral(" is no XML"));
    }
    return found;
}

// A file that cannot be opened gives the same empty result as one that is no zip archive.
QHash<QString, QByteArray> unpackedFiles(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return unpacked(file.readAll());
}

// Follows the package's own links: sheet name to relationship id, id to part, part to cells. An
// unknown name or a missing part gives a sheet without name or rows.
WorkbookSheet readSheet(const QString& path, const QString& name) {
    const QHash<QString, QByteArray> files = unpackedFiles(path);
    const QByteArray workbook = files.value(QStringLiteral("xl/workbook.xml"));
    const QHash<QString, QString> parts =
        partsOf(files.value(QStringLiteral("xl/_rels/workbook.xml.rels")));
    for (const auto& [sheetName, id] : sheetsOf(workbook)) {
        if (sheetName != name) continue;
        if (!files.contains(parts.value(id))) return {};
        WorkbookSheet sheet;
        sheet.name = sheetName;
        // A workbook without shared texts is fine: the missing part reads as empty bytes and gives
        // an empty list.
        readCells(files.value(parts.value(id)),
                  sharedStrings(files.value(QStringLiteral("xl/sharedStrings.xml"))), sheet);
        return sheet;
    }
    return {};
}

}  // namespace tarvesko::testsupport
