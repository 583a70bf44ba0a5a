// SPDX-License-Identifier: MIT
// What the viewer makes of the report file: Windows-1251 text, δ for the Symbol font's d, and
// the summary table read back as numbers.
#include <QTest>

#include "ui/report_window/report_display.h"
#include "ui/report_window/report_export.h"

using namespace tarvesko;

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

    void summaryTableAsWrittenAndAsSerialised_data() {
        QTest::addColumn<QString>("html");
        QTest::newRow("as the report writes it, comma separator") << QStringLiteral(
            "<P><b>Итого по источнику</b></P>\r\n<TABLE ALIGN=left>\r\n"
            "<TR align=CENTER>\r\n<TD>Код вещества\r\n<TD>Наименование вещества\r\n"
            "<TD>Максимально разовый выброс, г/сек\r\n<TD>Валовый выброс, т/год</tr>\r\n"
            "<TR><TD>2902<TD>Окрасочный аэрозоль<TD>0,02012731<TD>0,05217\r\n"
            "<TR><TD>0616<TD>Ксилол<TD>1,314E-05<TD>12\r\n</TABLE>\r\n<TR><TD>x");
        QTest::newRow("as the browser serialises it, point separator") << QStringLiteral(
            "<p><b>Итого по источнику</b></p><table align=\"left\"><tbody>"
            "<tr align=\"CENTER\"><td>Код вещества</td><td>Наименование вещества"
            "</td><td>Максимально разовый выброс, г/сек</td><td>Валовый выброс, "
            "т/год</td></tr><tr><td>2902</td><td>Окрасочный аэрозоль</td><td>"
            "0.02012731</td><td>0.05217</td></tr><tr><td>0616</td><td>Ксилол</td>"
            "<td>1.314E-05</td><td>12</td></tr></tbody></table>");
    }
    void summaryTableAsWrittenAndAsSerialised() {
        QFETCH(QString, html);
        const SummaryTable table = summaryTableOf(html);
        QCOMPARE(table.header,
                 (QStringList{"Код вещества", "Наименование вещества",
                              "Максимально разовый выброс, г/сек", "Валовый выброс, т/год"}));
        QCOMPARE(table.rows.size(), 2);
        QCOMPARE(table.rows[0].code, QStringLiteral("2902"));
        QCOMPARE(table.rows[0].name, QStringLiteral("Окрасочный аэрозоль"));
        QCOMPARE(table.rows[0].maxOneTime, 0.02012731);
        QCOMPARE(table.rows[0].gross, 0.05217);
        QCOMPARE(table.rows[1].code, QStringLiteral("0616"));
        QCOMPARE(table.rows[1].maxOneTime, 1.314E-05);
        QCOMPARE(table.rows[1].gross, 12.0);
    }

    void noSummaryTableNoRows() {
        const SummaryTable table =
            summaryTableOf(QStringLiteral("<TABLE><TR><TD>1<TD>2<TD>3<TD>4"));
        QVERIFY(table.header.isEmpty());
        QVERIFY(table.rows.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ReportDisplayTest)
#include "tst_report_display.moc"
