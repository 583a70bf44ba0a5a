// SPDX-License-Identifier: MIT
// Summary table, footer cells and the end of the document.
#include "report/report_sections.h"

namespace tarvesko::report {

void writeSummary(ReportLines& lines, const ReportValues& v) {
    lines.line("<P align=center><font face=\"Times New Roman\" size=\"4\"><b>",
               "Итого по источнику</b></P>");
    lines.line("<P align=left><font face=\"Times New Roman\" size=\"0\"><b>");
    lines.line("<TABLE ALIGN=left Frame=border cellspacing=0>");
    lines.line("<TR align=CENTER>");
    lines.line("<TD>Код вещества");
    lines.line("<TD>Наименование вещества");
    lines.line("<TD>Максимально разовый выброс, г/сек");
    lines.line("<TD>Валовый выброс, т/год</tr>");
    if (v.result.aerosolGross != 0)
        lines.line("<TR><TD>2902<TD>Окрасочный аэрозоль<TD>",
                   lines.number(v.result.aerosolMaxOneTime), "<TD>",
                   lines.number(v.result.aerosolGross));
    for (std::size_t i = 0; i < kVolatileCount; ++i) {
        const Substance s = kVolatileSubstances[i];
        const SubstanceEmission& e = v.result.substances[i];
        if (e.grossTotal != 0)
            lines.line("<TR><TD>", code(s), "<TD>", tableName(s), "<TD>",
                       lines.number(e.maxCombined), "<TD>", lines.number(e.grossTotal));
    }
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
