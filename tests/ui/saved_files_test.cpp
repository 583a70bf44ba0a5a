// SPDX-License-Identifier: MIT
// The names and titles of the files the report window saves, without a window.
#include "ui/report_window/saved_files.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <string>
#include <vector>

namespace tarvesko {
namespace {

// Checks the file names, PDF title texts and PDF bytes the report window saves, calling the
// functions directly on strings and byte arrays. Two tables of cases drive reportFileName. The PDF
// tests build a small file with samplePdf, hand it to withPdfTitle, and read the result back with
// readUpdate, which starts from lastStartxref just as a PDF reader does. The title text and its
// expected encoded form are shared constants, so they have to change together.
struct NameCase {
    const char* name;
    QString sourceNumber;
    QString brand;
    QString expected;
};

class ReportFileNames : public ::testing::TestWithParam<NameCase> {};

// Both sides are compared as std::string so that a failure prints readable text, which a QString
// does not give in GoogleTest.
TEST_P(ReportFileNames, AreSafeOnEveryFileSystem) {
    const NameCase& c = GetParam();
    EXPECT_EQ(reportFileName(c.sourceNumber, c.brand).toStdString(), c.expected.toStdString());
}

// A refused character becomes one underscore, while dots and blanks at either end are dropped. So
// "../../etc/passwd" loses its first two dots and its slashes turn into underscores, giving
// "_.._etc_passwd". Where nothing is left, the name falls back to "tarvesko". The
// control-character literal is split after \x01 because the hex escape would otherwise take in the
// letter d.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportFileNames,
    ::testing::Values(NameCase{"WorkedExample", "5", "НЦ-0135", "5 НЦ-0135.htm"},
                      NameCase{"WindowsInitialSourceNumber", "__________", "НЦ-0135",
                               "__________ НЦ-0135.htm"},
                      NameCase{"EveryRefusedCharacter", "1/2\\3:4*5?6\"7<8>9|0", "МС-17",
                               "1_2_3_4_5_6_7_8_9_0 МС-17.htm"},
                      NameCase{"ControlCharacters",
                               QStringLiteral("a\tb\nc\x01"
                                              "d\x7f"),
                               QStringLiteral("e\u0085f\u2028g"), "a_b_c_d_ e_f_g.htm"},
                      NameCase{"NoHiddenFile", "", ".bashrc", "bashrc.htm"},
                      NameCase{"LeadingDotsAndBlanks", " . .5", "НЦ-0135", "5 НЦ-0135.htm"},
                      NameCase{"NoBlankOrDotBeforeTheSuffix", "5", "НЦ-0135 . ", "5 НЦ-0135.htm"},
                      NameCase{"NoWayOutOfTheFolder", "../../etc/passwd", "", "_.._etc_passwd.htm"},
                      NameCase{"NothingTyped", "", "", "tarvesko.htm"},
                      NameCase{"OnlyDotsAndBlanks", " . ", "..", "tarvesko.htm"},
                      NameCase{"OnlyRefusedCharacters", "/", "", "_.htm"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// The expected stem excludes ".htm"; the test appends it.
struct LengthCase {
    const char* name;
    QString sourceNumber;
    QString expectedStem;
};

class LongReportFileNames : public ::testing::TestWithParam<LengthCase> {};

// The limit is checked on the UTF-8 bytes, since QString::size() counts UTF-16 units and would
// pass names that are too long on disk. The brand is empty, so the source number alone makes the
// stem.
TEST_P(LongReportFileNames, FitIntoAFileNameBetweenCharacters) {
    const LengthCase& c = GetParam();
    const QString name = reportFileName(c.sourceNumber, QString());
    EXPECT_LE(name.toUtf8().size(), kFileNameLimitBytes);
    EXPECT_EQ(name.toStdString(), (c.expectedStem + QStringLiteral(".htm")).toStdString());
}

// With 251 bytes for the stem, 62 emoji take 248 and a 63rd would need 252, so the cut falls
// before it and never splits a surrogate pair. In the last case the cut at 251 would leave the
// blank at the end, so the stem shrinks to the 250 letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, LongReportFileNames,
    ::testing::Values(
        // 251 bytes of the stem and 4 of the suffix: exactly the limit.
        LengthCase{"OneByteCharacters", QString(300, u'a'), QString(251, u'a')},
        // Two bytes each: 125 of them, the 126th would need byte 252.
        LengthCase{"Cyrillic", QString(300, u'а'), QString(125, u'а')},
        // Four bytes each (a surrogate pair in UTF-16): 62 whole ones.
        LengthCase{"OutsideTheBasicPlane", QStringLiteral("😀").repeated(100),
                   QStringLiteral("😀").repeated(62)},
        LengthCase{"CutAtABlank", QString(250, u'a') + QStringLiteral(" bcd"), QString(250, u'a')}),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

TEST(ReportPdfTitle, NamesSourceBrandAndMethodAsTheRunNormalisedThem) {
    ReportContents contents;
    // This refers to an element of contents.runs, so it must not be used after push_back below has
    // grown the list. Only the fields of input are filled, which is where the title has to take
    // its words from.
    RunOutcome& data = contents.runs.emplace_back();
    data.input.sourceNumber = "0012";
    data.input.brand = "НЦ-0135";
    data.input.method = "Пневматический";
    EXPECT_EQ(reportPdfTitle(contents).toStdString(),
              "Расчет выбросов — источник 0012, НЦ-0135, Пневматический");
    EXPECT_EQ(reportFileName(contents).toStdString(), "0012 НЦ-0135.htm");
    // A source's report of several materials is the source's.
    contents.runs.push_back(data);
    // Once a source is set, its number leads the title and the count of runs, 2 here, replaces
    // brand and method. The file name then carries the number alone.
    contents.source = SourceSummary{};
    contents.source->number = "0012";
    EXPECT_EQ(reportPdfTitle(contents).toStdString(),
              "Расчет выбросов — источник 0012, материалов: 2");
    EXPECT_EQ(reportFileName(contents).toStdString(), "0012.htm");
}

// A small PDF with a classic cross-reference table, as Chromium writes it.
QByteArray samplePdf(bool withInformation, const QByteArray& information = {},
                     const QByteArray& trailerExtra = {}) {
    // The position in this list fixes the object number: information 1, catalogue 2, pages 3. The
    // trailer relies on it with /Root 2 0 R and /Info 1 0 R. Object 1 is written even without
    // information; only the trailer's reference to it is left out.
    std::vector<QByteArray> objects = {
        information.isEmpty() ? QByteArray("<</Creator (Chromium)\n/Producer (Skia/PDF m102)>>")
                              : information,
        "<</Type /Catalog /Pages 3 0 R>>", "<</Type /Pages /Kids [] /Count 0>>"};
    QByteArray pdf = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it points at the object's number. The header is
        // 9 bytes long, so object 1 starts at 9.
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qsizetype(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Four entries: the free entry 0 and the three objects. An entry is exactly 20 bytes, which is
    // why a blank stands before its line end.
    pdf += "xref\n0 4\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<</Size 4\n/Root 2 0 R" + QByteArray(withInformation ? "\n/Info 1 0 R" : "") +
           trailerExtra + ">>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF";
    return pdf;
}

// Gives the offset written at the very end of the file, or -1 if the tail does not match. The
// pattern is anchored to the end, so in an updated file it finds the update's offset and not the
// original's.
qsizetype lastStartxref(const QByteArray& pdf) {
    static const QRegularExpression tail(QStringLiteral(R"(startxref\n(\d+)\n%%EOF\n?$)"));
    const QRegularExpressionMatch match = tail.match(QString::fromLatin1(pdf));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// What the update appended, read the way a reader reads it: from the last startxref to the
// table, from the table to the object.
struct Update {
    QString table;
    QString object;
    QString trailer;
};

// Returns empty texts when a step fails, so the caller's comparisons fail instead of slicing at a
// bad offset.
Update readUpdate(const QByteArray& pdf) {
    Update update;
    const qsizetype xref = lastStartxref(pdf);
    if (xref < 0) return update;
    const QString rest = QString::fromLatin1(pdf.sliced(xref));
    // Accepts a table with one section of one entry, so an update that rewrote further objects
    // would not match. Latin-1 keeps one character per byte, which lets the offsets serve as
    // positions.
    static const QRegularExpression table(
        QStringLiteral(R"(^xref\n(\d+) 1\n(\d{10}) (\d{5}) n \ntrailer\n(<<.*>>)\n)"));
    const QRegularExpressionMatch match = table.match(rest);
    if (!match.hasMatch()) return update;
    update.table = match.captured(1) + u' ' + QString::number(match.captured(3).toInt());
    update.trailer = match.captured(4);
    const QString from = QString::fromLatin1(pdf.sliced(match.captured(2).toLongLong()));
    // The line end before "endobj" stays in the text, hence the ">>\n" in the expected objects.
    update.object = from.left(from.indexOf(QStringLiteral("endobj")));
    return update;
}

// "Тест" in UTF-16BE with the byte-order mark, and a character outside the basic plane as its
// surrogate pair.
const QString kTitle = QStringLiteral("Тест 😀");
const QString kTitleString = QStringLiteral("<FEFF04220435044104420020D83DDE00>");

TEST(PdfTitle, IsAddedAsAnUpdateThatKeepsTheOriginalAndItsInformation) {
    const QByteArray original = samplePdf(true);
    const QByteArray titled = withPdfTitle(original, kTitle);
    // The original bytes must stay in front untouched, because the offsets in its own table are
    // counted from the start of the file.
    ASSERT_TRUE(titled.startsWith(original));
    const Update update = readUpdate(titled);
    // The information object itself is replaced, under its own number.
    EXPECT_EQ(update.table.toStdString(), "1 0");
    EXPECT_TRUE(update.object.startsWith(QStringLiteral("1 0 obj\n<</Title ") + kTitleString))
        << update.object.toStdString();
    EXPECT_TRUE(
        update.object.contains(QStringLiteral("/Creator (Chromium)\n/Producer (Skia/PDF m102)>>")))
        << update.object.toStdString();
    // /Prev leads from the new table to the original one, where the catalogue and the pages are
    // still listed.
    EXPECT_EQ(update.trailer.toStdString(), "<</Size 4 /Root 2 0 R /Info 1 0 R /Prev " +
                                                std::to_string(lastStartxref(original)) + ">>");
}

// The sample has /Size 4, so the new object takes number 4 and the size grows to 5.
TEST(PdfTitle, BringsItsOwnInformationWhenThereWasNone) {
    const QByteArray original = samplePdf(false);
    const Update update = readUpdate(withPdfTitle(original, kTitle));
    EXPECT_EQ(update.table.toStdString(), "4 0");
    EXPECT_EQ(update.object.toStdString(),
              ("4 0 obj\n<</Title " + kTitleString + ">>\n").toStdString());
    EXPECT_TRUE(update.trailer.startsWith(QStringLiteral("<</Size 5 /Root 2 0 R /Info 4 0 R")));
}

TEST(PdfTitle, ReplacesAnEarlierTitle) {
    // The C++ escape leaves \) in the PDF, a bracket that belongs to the title and does not close
    // it.
    const QByteArray original = samplePdf(true, "<</Title (Old \\) title)\n/Creator (Chromium)>>");
    const Update update = readUpdate(withPdfTitle(original, kTitle));
    EXPECT_EQ(update.object.toStdString(),
              ("1 0 obj\n<</Title " + kTitleString + ">>\n").toStdString());
}

struct UnchangedCase {
    const char* name;
    QByteArray pdf;
};

class PdfTitleOfAnOtherFile : public ::testing::TestWithParam<UnchangedCase> {};

// The input itself is the expected output: a file the function cannot update comes back byte for
// byte.
TEST_P(PdfTitleOfAnOtherFile, LeavesItAsItIs) {
    const QByteArray& pdf = GetParam().pdf;
    EXPECT_EQ(withPdfTitle(pdf, kTitle), pdf);
}

// In the plain sample the table starts at byte 171, so the cut at 200 falls inside it, and the
// digit 9 put before the offset makes 9171, far past the end. In the stream case offset 9 leads to
// an object instead of a table. Object 7 lies outside the sample's four entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdfTitleOfAnOtherFile,
    ::testing::Values(
        UnchangedCase{"Empty", QByteArray()}, UnchangedCase{"CutShort", samplePdf(true).left(200)},
        UnchangedCase{"Encrypted", samplePdf(true, {}, "\n/Encrypt 9 0 R")},
        UnchangedCase{"CrossReferenceStream",
                      "%PDF-1.5\n1 0 obj\n<</Type /XRef /Size 2 /Root 2 0 R>>\nstream\nendstream\n"
                      "endobj\nstartxref\n9\n%%EOF\n"},
        UnchangedCase{"TableOffsetPastTheEnd",
                      samplePdf(true).replace("startxref\n", "startxref\n9")},
        UnchangedCase{"InformationNotInTheTable",
                      samplePdf(true).replace("/Info 1 0 R", "/Info 7 0 R")}),
    [](const ::testing::TestParamInfo<UnchangedCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace tarvesko
