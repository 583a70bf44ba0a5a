// SPDX-License-Identifier: MIT
// Summary table, footer cells and the end of the document.
#include "report/report_sections.h"
#include "report/summary_table.h"

namespace tarvesko::report {

void writeSummary(ReportLines& lines, const ReportValues& v) {
    lines.line("<P align=center><font face=\"Times New Roman\" size=\"4\"><b>", kSummaryHeading,
               "</b></P>");
    lines.line("<P align=left><font face=\"Times New Roman\" size=\"0\"><b>");
    lines.line("<TABLE ALIGN=left Frame=border cellspacing=0>");
    lines.line("<TR align=CENTER>");
    lines.line("<TD>", kSummaryColumns[0]);
    lines.line("<TD>", kSummaryColumns[1]);
    lines.line("<TD>", kSummaryColumns[2]);
    lines.line("<TD>", kSummaryColumns[3], "</tr>");
    for (const SummaryRow& row : summaryRows(v.result))
        lines.line("<TR><TD>", code(row.substance), "<TD>", tableName(row.substance), "<TD>",
                   lines.number(row.maxOneTime), "<TD>", lines.number(row.gross));
    lines.line("</TABLE>");
}

void writeFooter(ReportLines& lines, const ReportFooter& footer) {
    lines.line("<TR><TD bgcolor=\"#FFFF00\">");
    lines.line("<P align=center><font face= \"Times New Roman\" size=\"3\">", "<u><b>",
               footer.versionLine, "</u></b></P>");
    lines.line("<TR><TD bgcolor=\"#00FFFF\">");
    lines.line(
        "<P align=left><font face= \"Times New Roman\" size=\"3\">", "<b>",
        " * Клик правой кнопкой по полю отчета открывает контекстное меню, в котором<br>предложены опции /печать/, /экспорт в Word/, /экспорт в Excel/ или в буфер обмена.<br> ** При печати из отчета, по умолчанию используются текущие настройки печати Вашего браузера.<br>  *** Если не доступен экспорт, также проверьте соответствующие настройки интернет браузера<br>**** Большая просьба о найденных ошибках и других проблемах в работе программы сообщать автору. </b></P>");
    lines.line("<TR><TD>");
    lines.line(
        "<P align=center><b><font face=\"Verdana, Arial, Helvetica, sans-serif\"><font color=\"#6699FF\" size=\"2\"><a href=\"",
        footer.siteAddress,
        "\" target=\"_self\">Посетить сайт автора этой программы</a></font></font></b>");
    lines.line(
        "<P align=center><b><font face=\"Verdana, Arial, Helvetica, sans-serif\"><a href=\"mailto:",
        footer.contactEmail,
        "?body=Мое мнение о программе тарвеско&subject=Автору сайта о ПДВ\">Написать автору</a>");
    lines.line("</TABLE>");
    lines.line("</TT>", "</PRE>", "</FONT>", "</HTML>");
}

}  // namespace tarvesko::report
