// SPDX-License-Identifier: MIT
// What the viewer makes of the report file: Windows-1251 text and δ for the Symbol font's d.
// (The workbook of a run's summary is the export library's, tested in tests/exports/.)
#include <QTest>

#include "ui/report_window/report_display.h"

using namespace tarvesko;

// Checks how the bytes of a report become the HTML shown, and how single letters become Greek.
// Each row of the data table goes through displayHtml and is compared exactly, so the case of a
// tag and the spaces in it count too. The alphabet test calls greekOfSymbolLetter directly, which
// tells a wrong letter from a wrongly rewritten tag.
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
        // Conversion ends at the first tag after the Symbol one: the d inside the bold tag stays
        // Latin although the font element is still open there.
        QTest::newRow("only up to the next tag")
            << QByteArray("<FONT face=Symbol>d<b>d</b></FONT>d")
            << QStringLiteral("<font>δ<b>d</b></FONT>d");
        QTest::newRow("digits and signs stay")
            << QByteArray("<FONT face=Symbol>d1+</FONT>") << QStringLiteral("<font>δ1+</FONT>");
        // The face has to match as a whole: SymbolMT only begins with Symbol, so its tag and its
        // letter both stay.
        QTest::newRow("other fonts untouched")
            << QByteArray("<FONT face=SymbolMT>d</FONT><font face=\"Times New Roman\">d</font>")
            << QStringLiteral(
                   "<FONT face=SymbolMT>d</FONT><font face=\"Times New Roman\">d</font>");
        // ё, Ё and № lie outside the unbroken run of А to я in Windows-1251.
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
        // The order is the Symbol font's own: C gives Χ, J gives ϑ and V gives ς.
        QCOMPARE(upper, QStringLiteral("ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ"));
        QCOMPARE(lower, QStringLiteral("αβχδεφγηιϕκλμνοπθρστυϖωξψζ"));
        QCOMPARE(greekOfSymbolLetter(QChar(u'Ж')), QChar(u'Ж'));
    }
};

QTEST_GUILESS_MAIN(ReportDisplayTest)
#include "tst_report_display.moc"
