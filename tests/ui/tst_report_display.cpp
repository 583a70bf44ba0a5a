// SPDX-License-Identifier: MIT
// What the viewer makes of the report file: Windows-1251 text and δ for the Symbol font's d;
// and the Excel workbook of a run's summary table, read back.
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "report/summary_table.h"
#include "tests/support/recording_window.h"
#include "ui/common/qt_text.h"
#include "ui/report_window/report_display.h"
#include "ui/report_window/report_export.h"
#include "workbook_reader.h"

using namespace tarvesko;
using namespace tarvesko::testing;

namespace {

// The workbook the Excel export writes from the summary of a real run of these choices.
WorkbookSheet workbookOfRun(const QString& brand, const QString& method, char separator) {
    CalculationInput input;
    input.brand = utf8Text(brand);
    input.method = utf8Text(method);
    std::optional<testsupport::WrittenReport> written;
    testsupport::RecordingWindow window;
    runCalculation(input, window, testsupport::recordingSetup(written, true, separator));
    if (!written) return {};
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("summary.xlsx"));
    if (!writeSummaryWorkbook(path, summaryRows(written->result))) return {};
    return readFirstSheet(path);
}

}  // namespace

class ReportDisplayTest : public QObject {
    Q_OBJECT

  private slots:
    void symbolRunsBecomeGreek_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the report's own delta keeps its size")
            << QByteArray("<FONT face=Symbol size=4>d</FONT><sub>a</sub>")
            << QStringLiteral("<font size=4>δ</FONT><sub>a</sub>");
        QTest::newRow("quoted face, lower-case tag, attributes on both sides")
            << QByteArray("<font color=red face=\"Symbol\" size=2>abgD</font>")
            << QStringLiteral("<font color=red size=2>αβγΔ</font>");
        QTest::newRow("only up to the next tag")
            << QByteArray("<FONT face=Symbol>d<b>d</b></FONT>d")
            << QStringLiteral("<font>δ<b>d</b></FONT>d");
        QTest::newRow("digits and signs stay")
            << QByteArray("<FONT face=Symbol>d1+</FONT>") << QStringLiteral("<font>δ1+</FONT>");
        QTest::newRow("other fonts untouched")
            << QByteArray("<FONT face=SymbolMT>d</FONT><font face=\"Times New Roman\">d</font>")
            << QStringLiteral(
                   "<FONT face=SymbolMT>d</FONT><font face=\"Times New Roman\">d</font>");
        QTest::newRow("Windows-1251 Cyrillic")
            << QByteArray("\xD1\xEE\xF1\xF2\xE0\xE2 \xB8\xA8 \xB9")
            << QStringLiteral("Состав ёЁ №");
    }
    void symbolRunsBecomeGreek() {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        QCOMPARE(displayHtml(file), shown);
    }

    void symbolAlphabet() {
        QString upper, lower;
        for (char c = 'A'; c <= 'Z'; ++c) upper += greekOfSymbolLetter(QChar(c));
        for (char c = 'a'; c <= 'z'; ++c) lower += greekOfSymbolLetter(QChar(c));
        QCOMPARE(upper, QStringLiteral("ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ"));
        QCOMPARE(lower, QStringLiteral("αβχδεφγηιϕκλμνοπθρστυϖωξψζ"));
        QCOMPARE(greekOfSymbolLetter(QChar(u'Ж')), QChar(u'Ж'));
    }

    void summaryWorkbookOfARun_data() {
        QTest::addColumn<char>("separator");
        QTest::newRow("the user's separator a point") << '.';
        QTest::newRow("the user's separator a comma: the same numbers") << ',';
    }
    void summaryWorkbookOfARun() {
        QFETCH(char, separator);
        const WorkbookSheet sheet =
            workbookOfRun(QStringLiteral("МС-17"), QStringLiteral("Пневматический"), separator);
        QCOMPARE(sheet.name, qtText(kSummaryHeading));
        QCOMPARE(sheet.rows.size(), 3);  // the column titles, the aerosol, xylene
        QCOMPARE(sheet.rows[0],
                 (QVariantList{"Код вещества", "Наименование вещества",
                               "Максимально разовый выброс, г/сек", "Валовый выброс, т/год"}));
        const QVariantList aerosol = sheet.rows[1], xylene = sheet.rows[2];
        QCOMPARE(aerosol.size(), 4);
        QCOMPARE(xylene.size(), 4);
        // Codes as text, numbers as numbers.
        QCOMPARE(aerosol[0].typeId(), QMetaType::QString);
        QCOMPARE(aerosol[2].typeId(), QMetaType::Double);
        QCOMPARE(aerosol[3].typeId(), QMetaType::Double);
        QCOMPARE(aerosol[0].toString(), QStringLiteral("2902"));
        QCOMPARE(aerosol[1].toString(), QStringLiteral("Окрасочный аэрозоль"));
        QCOMPARE(aerosol[2].toDouble(), 0.0233912);
        QCOMPARE(aerosol[3].toDouble(), 0.06063);
        QCOMPARE(xylene[0].toString(), QStringLiteral("0616"));
        QCOMPARE(xylene[1].toString(), QStringLiteral("Ксилол"));
        QCOMPARE(xylene[2].toDouble(), 0.03875868);
        QCOMPARE(xylene[3].toDouble(), 0.2679);
        QCOMPARE(sheet.columnWidths.keys(), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(int(sheet.columnWidths[0]), 10);
        QCOMPARE(int(sheet.columnWidths[1]), 40);
        QCOMPARE(int(sheet.columnWidths[2]), 22);
        QCOMPARE(int(sheet.columnWidths[3]), 22);
    }

    void runWithoutEmissionsGivesOnlyTheColumnTitles() {
        // Nothing chosen: the run goes on with zeros, and the table has no row.
        const WorkbookSheet sheet = workbookOfRun(QString(), QString(), '.');
        QCOMPARE(sheet.name, qtText(kSummaryHeading));
        QCOMPARE(sheet.rows.size(), 1);
        QCOMPARE(sheet.rows[0].size(), 4);
    }
};

QTEST_GUILESS_MAIN(ReportDisplayTest)
#include "tst_report_display.moc"
