// SPDX-License-Identifier: MIT
// The worked formulas: gross emissions, then maximum one-time emissions.
#include <string>

#include "report/report_sections.h"

namespace tarvesko::report {
namespace {

std::string grossHeading(Substance s) {
    // The gross-emission heading of butanol has a hyphen that its other headings lack.
    if (s == Substance::Butanol) return "Спирт-н-бутиловый:<br>";
    return std::string(tableName(s)) + ":<br>";
}

std::string maxOneTimeHeading(Substance s) { return std::string(tableName(s)) + ":<br>"; }

void writeAerosolGross(ReportLines& lines, const ReportValues& v) {
    if (v.result.aerosolGross == 0) return;
    lines.line("<P align=LEFT>", "<I>",
               "<B>Валовый выброс </B>аэрозоля краски рассчитывается по формуле:</I></P>");
    lines.line(
        "<P align=LEFT>", "<I>",
        "<B>М<sup>a</sup><sub>ok</sub> = m`<sub>k</sub> х <FONT face=Symbol size=4>d</FONT><sub>a</sub> x 10<sup>-5</sup> , т/год</i> </B></P>");
    lines.line("<ul><li>где М<sup>a</sup><sub>ok</sub> - валовый выброс аэрозоля краски, т/год");
    lines.line(
        "<li>где <FONT face=Symbol size=4>d</FONT><sub>a</sub> - доля краски, потерянной в виде аэрозоля, %, мас. (табл.2 стр.32)");
    lines.line("<li> m`<sub>k</sub> - масса краски, используемой для покрытия, кг.</ul>");
    lines.line("<P align=LEFT>", "Окрасочный аэрозоль:<br>");
    lines.line("M<sub>(окр.общ.)</sub> = ", v.input.annualMass, " х ",
               lines.number(v.method.aerosolShare),
               " х 10<sup>-5</sup> = ", lines.number(v.result.aerosolTotal), " т/год<br>");
    lines.line("Доля летучей части окрасочного аэрозоля - ", volatileShareText(lines, v), "%<br>");
    lines.line("Доля сухой части окрасочного аэрозоля - ", lines.number(v.result.aerosolDryPercent),
               "%<br>");
    lines.line("M<sub>(окр.)</sub> = ", lines.number(v.result.aerosolTotal), " х ",
               lines.number(v.result.aerosolDryFraction), " = ",
               lines.number(v.result.aerosolGross), " т/год<br>");
}

void writeGrossFormulas(ReportLines& lines) {
    lines.line(
        "<P align=LEFT>", "<I>",
        "<B>Валовый выброс </B>индивидуального летучего компонента рассчитывается <br>по формуле:</I></P>");
    lines.line(
        "<P align=LEFT>", "<I>",
        "При окраске:<br><B>М<sup>х</sup><sub>okр</sub> = m`<sub>k</sub> х f<sub>p</sub> x <FONT face=Symbol size=4>d</FONT>`<sub>p</sub> x <FONT face=Symbol size=4>d</FONT><sub>x</sub> x 10<sup>-9</sup>, т/год</i> </B></P>");
    lines.line(
        "<P align=LEFT>", "<I>",
        "При сушке:<br><B>М<sup>х</sup><sub>суш</sub> = m`<sub>k</sub> х f<sub>p</sub> x <FONT face=Symbol size=4>d</FONT>``<sub>p</sub> x <FONT face=Symbol size=4>d</FONT><sub>x</sub> x 10<sup>-9</sup>, т/год</i> </B></P>");
    lines.line(
        "<ul><li>где М<sup>х</sup><sub>okр</sub> - валовый выброс (х) загрязняющего вещества, т/год");
    lines.line("<li>m`<sub>k</sub> - масса краски, используемой для покрытия, кг.");
    lines.line("<li>f<sub>p</sub> - доля летучей части растворителя в ЛКМ, %, мас (таблица 1).");
    lines.line(
        "<li><FONT face=Symbol size=4>d</FONT>`<sub>p</sub> - доля растворителя в ЛКМ, выделившегося при нанесении <br>покрытия, %, мас. (таблица 2).");
    lines.line(
        "<li><FONT face=Symbol size=4>d</FONT>``<sub>p</sub> - доля растворителя в ЛКМ, выделившегося при cушке <br>покрытия, %, мас. (таблица 2).");
    lines.line(
        "<li><FONT face=Symbol size=4>d</FONT><sub>х</sub> - содержание компонента (х) в летучей части ЛКМ,<br> %, мас. (таблица 1) </ul>");
    lines.line(
        "<P align=LEFT>", "<I>",
        "<B>Общий валовый выброс </B>по каждому компоненту летучей части ЛКМ <br>определяется по формуле:</I></P>");
    lines.line(
        "<P align=LEFT>", "<I>",
        "<B>М<sup>х</sup><sub>oбщ</sub> = М<sup>х</sup><sub>oкр</sub> + М<sup>х</sup><sub>суш</sub>, т/год</i> </B></P>");
}

void writeSubstanceGross(ReportLines& lines, const ReportValues& v, std::size_t i) {
    const Substance s = kVolatileSubstances[i];
    const SubstanceEmission& e = v.result.substances[i];
    if (e.grossPainting != 0) {
        lines.line("<P align=LEFT>", grossHeading(s));
        lines.line("M<sub>(окр.)</sub> = ", v.input.annualMass, " x ", volatileShareText(lines, v),
                   " x ", lines.number(v.method.paintingReleaseShare), " x ",
                   lines.number(v.material.content[i]),
                   " x 10<sup>-9</sup> = ", lines.number(e.grossPainting), " т/год<br>");
    }
    if (e.grossDrying != 0)
        lines.line("M<sub>(суш.)</sub> = ", v.input.annualMass, " x ", volatileShareText(lines, v),
                   " x ", lines.number(v.method.dryingReleaseShare), " x ",
                   lines.number(v.material.content[i]),
                   " x 10<sup>-9</sup> = ", lines.number(e.grossDrying), " т/год<br>");
    if (e.grossTotal != 0) {
        lines.line("M<sub>(общ.)</sub> = ", lines.number(e.grossPainting), " + ",
                   lines.number(e.grossDrying), " = ", lines.number(e.grossTotal), " т/год<br>");
        lines.line("<br></p>");
    }
}

void writeMaxOneTimeFormulas(ReportLines& lines) {
    lines.line(
        "<P align=LEFT>", "<I>",
        "<B>Максимально-разовый выброс </B>загрязняющих веществ при окраске и <br>сушке рассчитывается по формуле:</I></P>");
    lines.line(
        "<P align=LEFT>", "<I>",
        "<B>G<sub>(x)</sub> = (M<sub>(x)общ</sub> x 10<sup>6</sup>) / (T x t) , г/сек</i> </B></P>");
    lines.line("<ul><li>где G<sub>(x)</sub> - максимально - разовый выброс компонента (х), г/сек");
    lines.line(
        "<li> M<sub>(x)общ</sub> - валовый выброс при окраске и сушке компонента (х), т/год ");
    lines.line("<li> T - количество рабочих дней ");
    lines.line("<li> t - время работы участка в день, сек </ul>");
}

void writeAerosolMaxOneTime(ReportLines& lines, const ReportValues& v) {
    if (v.result.aerosolMaxOneTime == 0) return;
    lines.line("<P align=LEFT>", "Окрасочный аэрозоль:<br>");
    lines.line("G<sub>(общ.)</sub> = (", lines.number(v.result.aerosolGross),
               " х 10<sup>6</sup>)/(", v.input.workingDays, " х ",
               lines.number(v.result.paintingSeconds),
               ") = ", lines.number(v.result.aerosolMaxOneTime), " г / сек <br> ");
    lines.line("<br></p>");
}

void writeSubstanceMaxOneTime(ReportLines& lines, const ReportValues& v, std::size_t i) {
    const Substance s = kVolatileSubstances[i];
    const SubstanceEmission& e = v.result.substances[i];
    const bool split = v.input.splitPaintingAndDrying;
    if (e.maxPainting != 0) {
        lines.line("<P align=LEFT>", maxOneTimeHeading(s));
        lines.line("G<sub>(окр.)</sub> = (", lines.number(e.grossPainting), " х 10<sup>6</sup>)/(",
                   v.input.workingDays, " х ", lines.number(v.result.paintingSeconds),
                   ") = ", lines.number(e.maxPainting), " г / сек <br> ");
    }
    if (e.maxDrying != 0)
        lines.line("G<sub>(суш.)</sub> = (", lines.number(e.grossDrying), " х 10<sup>6</sup>)/(",
                   v.input.workingDays, " х ", lines.number(v.result.dryingSeconds),
                   ") = ", lines.number(e.maxDrying), " г / сек <br> ");
    if (e.maxCombined == 0) return;
    if (!split)
        lines.line("G<sub>(общ.)</sub> = ", lines.number(e.maxPainting), " + ",
                   lines.number(e.maxDrying), " = ", lines.number(e.maxCombined), " г/сек<br>");
    else
        lines.line("G<sub>(max.)</sub> = ", lines.number(e.maxCombined), " г/сек<br>");
    lines.line("<br></p>");
}

}  // namespace

void writeCalculations(ReportLines& lines, const ReportValues& v) {
    lines.line("<TR><TD>");
    lines.line("<P align=center><font face=\"Times New Roman\" size=\"4\">");
    writeAerosolGross(lines, v);
    writeGrossFormulas(lines);
    for (std::size_t i = 0; i < kVolatileCount; ++i) writeSubstanceGross(lines, v, i);
    writeMaxOneTimeFormulas(lines);
    writeAerosolMaxOneTime(lines, v);
    for (std::size_t i = 0; i < kVolatileCount; ++i) writeSubstanceMaxOneTime(lines, v, i);
}

}  // namespace tarvesko::report
