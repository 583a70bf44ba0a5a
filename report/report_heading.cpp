// SPDX-License-Identifier: MIT
// Prologue, heading, input summary and composition table.
#include "report/report_sections.h"

namespace tarvesko::report {

void writeHeading(ReportLines& lines, const ReportValues& v) {
    lines.line("<HTML>");
    lines.line("<HEAD><TITLE>Отчет по образующимся загрязняющим веществам</TITLE>");
    lines.line("</HEAD>");
    lines.line("<BODY>");
    lines.line("<TABLE ALIGN=left Frame=noborder cellspacing=0>");
    lines.line("<TD>");
    lines.text("<TT>");  // the body start tag continues this line
    lines.line("<body bgcolor=\"#FFFFFF\"text=\"#000000\">");
    lines.line();
    lines.line("<P align=center><font face= \"Times New Roman\" size=\"4\">");
    lines.line("<P align=center><b>", "Источник выброса - ", lines.userText(v.input.sourceNumber),
               "</b></P>");
    lines.line("<P align=CENTER>", "<b>",
               "Расчет выброса загрязняющих веществ от участка покраски<br>(Способ окраски - ",
               lines.userText(v.input.method), ")</b></P>");
    lines.line("<P align=CENTER>",
               "Расчет производился по `Методике расчета выделений (выбросов)<br>");
    lines.line("загрязняющих веществ в атмосферу при нанесении лакокрасочных<br>");
    lines.line("материалов ( по величинам удельных выделений)`.С-Пб., 1999 г.<br></P>");
    lines.line("<P align=LEFT>", "Расход ", kindText(v.material.kind), " марки ",
               lines.userText(v.input.brand), " составляет - ", v.input.annualMass,
               " кг. в год.<br>");
    lines.line("Время окраски составляет - ", v.input.paintingHours, " час.",
               v.input.paintingMinutes, " мин. или ", lines.number(v.result.paintingSeconds),
               " сек.<br>");
    lines.line("Время сушки составляет - ", v.input.dryingHours, " час.", v.input.dryingMinutes,
               " мин. или ", lines.number(v.result.dryingSeconds), " сек.<br>");
    lines.line("Участок работает ", v.input.workingDays, " дн. в год<br>");
    lines.line("<TR><TD>");
    lines.line("<P align=center><font face=\"Times New Roman\" size=\"4\"><b>",
               "Cостав лакокрсочного материла</b></P>");
    lines.line("<P align=left><font face=\"Times New Roman\" size=\"0\"><b>");
    if (!kindText(v.material.kind).empty())
        lines.line("Доля летучей части  f<sub>p</sub>%, мас. - ", volatileShareText(lines, v));
    lines.line("<TABLE ALIGN=left Frame=border cellspacing=0>");
    lines.line("<TR align=CENTER>");
    lines.line("<TD>Код вещества");
    lines.line("<TD>Наименование");
    lines.line("<TD>Содержание <FONT face=Symbol size=4>d</FONT><sub>x</sub> - %, мас.</tr>");
    for (std::size_t i = 0; i < kVolatileCount; ++i) {
        const Substance s = kVolatileSubstances[i];
        if (v.result.substances[i].grossTotal != 0)
            lines.line("<TR><TD>", code(s), "<TD>", tableName(s), "<TD>",
                       lines.number(v.material.content[i]));
    }
    lines.line("</TABLE>");
}

}  // namespace tarvesko::report
