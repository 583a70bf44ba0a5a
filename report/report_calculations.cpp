// SPDX-License-Identifier: MIT
// The worked formulas: gross emissions, then maximum one-time emissions.
#include <string>

#include "report/report_sections.h"

namespace tarvesko::report {
namespace {

// The calculation sections' fixed texts, one statement each, in the order the report prints
// them; kSlot marks where a value goes. Blanks, tags and spellings are the report's own, odd ones
// included. Look-alike letters stand as the methodology's print has them: in the formulas the
// mass is a Cyrillic М and the component a Cyrillic х, the worked lines write a Latin M; the
// worked aerosol and maximum lines multiply by a Cyrillic х, the worked gross lines of the
// substances by a Latin x. The Greek delta is a Latin d in the Symbol font.
namespace text {

constexpr std::string_view kStart[] = {
    "<TR><TD>",
    "<P align=center><font face=\"Times New Roman\" size=\"4\">",
};

constexpr std::string_view kAerosolGrossFormula[] = {
    "<P align=LEFT><I><B>Валовый выброс </B>аэрозоля краски рассчитывается по формуле:</I></P>",
    // Cyrillic М and х, Latin a, ok and x.
    "<P align=LEFT><I><B>М<sup>a</sup><sub>ok</sub> = m`<sub>k</sub> х <FONT face=Symbol size=4>d</FONT><sub>a</sub> x 10<sup>-5</sup> , т/год</i> </B></P>",
    "<ul><li>где М<sup>a</sup><sub>ok</sub> - валовый выброс аэрозоля краски, т/год",
    "<li>где <FONT face=Symbol size=4>d</FONT><sub>a</sub> - доля краски, потерянной в виде аэрозоля, %, мас. (табл.2 стр.32)",
    "<li> m`<sub>k</sub> - масса краски, используемой для покрытия, кг.</ul>",
};
constexpr std::string_view kAerosolHeading = "<P align=LEFT>Окрасочный аэрозоль:<br>";
// Mass, δa, total.
constexpr std::string_view kAerosolTotal =
    "M<sub>(окр.общ.)</sub> = {} х {} х 10<sup>-5</sup> = {} т/год<br>";
constexpr std::string_view kAerosolVolatilePart =
    "Доля летучей части окрасочного аэрозоля - {}%<br>";
constexpr std::string_view kAerosolDryPart = "Доля сухой части окрасочного аэрозоля - {}%<br>";
// Total, dry fraction, gross.
constexpr std::string_view kAerosolGross = "M<sub>(окр.)</sub> = {} х {} = {} т/год<br>";

constexpr std::string_view kGrossFormulas[] = {
    "<P align=LEFT><I><B>Валовый выброс </B>индивидуального летучего компонента рассчитывается <br>по формуле:</I></P>",
    // The subscript "okр": Latin o and k, Cyrillic р.
    "<P align=LEFT><I>При окраске:<br><B>М<sup>х</sup><sub>okр</sub> = m`<sub>k</sub> х f<sub>p</sub> x <FONT face=Symbol size=4>d</FONT>`<sub>p</sub> x <FONT face=Symbol size=4>d</FONT><sub>x</sub> x 10<sup>-9</sup>, т/год</i> </B></P>",
    "<P align=LEFT><I>При сушке:<br><B>М<sup>х</sup><sub>суш</sub> = m`<sub>k</sub> х f<sub>p</sub> x <FONT face=Symbol size=4>d</FONT>``<sub>p</sub> x <FONT face=Symbol size=4>d</FONT><sub>x</sub> x 10<sup>-9</sup>, т/год</i> </B></P>",
    // "okр" as above; the component "(х)" Cyrillic.
    "<ul><li>где М<sup>х</sup><sub>okр</sub> - валовый выброс (х) загрязняющего вещества, т/год",
    "<li>m`<sub>k</sub> - масса краски, используемой для покрытия, кг.",
    // "мас" without its full stop.
    "<li>f<sub>p</sub> - доля летучей части растворителя в ЛКМ, %, мас (таблица 1).",
    "<li><FONT face=Symbol size=4>d</FONT>`<sub>p</sub> - доля растворителя в ЛКМ, выделившегося при нанесении <br>покрытия, %, мас. (таблица 2).",
    // "cушке" begins with a Latin c.
    "<li><FONT face=Symbol size=4>d</FONT>``<sub>p</sub> - доля растворителя в ЛКМ, выделившегося при cушке <br>покрытия, %, мас. (таблица 2).",
    "<li><FONT face=Symbol size=4>d</FONT><sub>х</sub> - содержание компонента (х) в летучей части ЛКМ,<br> %, мас. (таблица 1) </ul>",
    "<P align=LEFT><I><B>Общий валовый выброс </B>по каждому компоненту летучей части ЛКМ <br>определяется по формуле:</I></P>",
    // "oбщ" and "oкр" begin with a Latin o.
    "<P align=LEFT><I><B>М<sup>х</sup><sub>oбщ</sub> = М<sup>х</sup><sub>oкр</sub> + М<sup>х</sup><sub>суш</sub>, т/год</i> </B></P>",
};
// The name; every section of a substance opens with it.
constexpr std::string_view kSubstanceHeading = "<P align=LEFT>{}:<br>";
// The gross-emission heading of butanol has a hyphen that its table name and other headings lack.
constexpr std::string_view kButanolGrossName = "Спирт-н-бутиловый";
// Mass, f_p, δ'p or δ''p, δx, gross.
constexpr std::string_view kGrossPainting =
    "M<sub>(окр.)</sub> = {} x {} x {} x {} x 10<sup>-9</sup> = {} т/год<br>";
constexpr std::string_view kGrossDrying =
    "M<sub>(суш.)</sub> = {} x {} x {} x {} x 10<sup>-9</sup> = {} т/год<br>";
// Painting, drying, total.
constexpr std::string_view kGrossTotal = "M<sub>(общ.)</sub> = {} + {} = {} т/год<br>";
constexpr std::string_view kSectionEnd = "<br></p>";

constexpr std::string_view kMaxOneTimeFormulas[] = {
    "<P align=LEFT><I><B>Максимально-разовый выброс </B>загрязняющих веществ при окраске и <br>сушке рассчитывается по формуле:</I></P>",
    "<P align=LEFT><I><B>G<sub>(x)</sub> = (M<sub>(x)общ</sub> x 10<sup>6</sup>) / (T x t) , г/сек</i> </B></P>",
    // Latin x in "G<sub>(x)</sub>", Cyrillic х in "(х)"; "максимально - разовый" with blanks.
    "<ul><li>где G<sub>(x)</sub> - максимально - разовый выброс компонента (х), г/сек",
    "<li> M<sub>(x)общ</sub> - валовый выброс при окраске и сушке компонента (х), т/год ",
    "<li> T - количество рабочих дней ",
    "<li> t - время работы участка в день, сек </ul>",
};
// Gross, working days, seconds, maximum; each ends in a blank after the line break.
constexpr std::string_view kAerosolMaxOneTime =
    "G<sub>(общ.)</sub> = ({} х 10<sup>6</sup>)/({} х {}) = {} г / сек <br> ";
constexpr std::string_view kMaxPainting =
    "G<sub>(окр.)</sub> = ({} х 10<sup>6</sup>)/({} х {}) = {} г / сек <br> ";
constexpr std::string_view kMaxDrying =
    "G<sub>(суш.)</sub> = ({} х 10<sup>6</sup>)/({} х {}) = {} г / сек <br> ";
// Painting, drying, their sum.
constexpr std::string_view kMaxSum = "G<sub>(общ.)</sub> = {} + {} = {} г/сек<br>";
// The larger of the two, when painting and drying are apart in time.
constexpr std::string_view kMaxLarger = "G<sub>(max.)</sub> = {} г/сек<br>";

}  // namespace text

std::string_view grossName(Substance s) {
    return s == Substance::Butanol ? text::kButanolGrossName : tableName(s);
}

void writeAerosolGross(ReportLines& lines, const ReportValues& v) {
    if (v.result.aerosolGross == 0) return;
    lines.statements(text::kAerosolGrossFormula);
    lines.line(text::kAerosolHeading);
    lines.fill(text::kAerosolTotal, {v.input.annualMass, lines.number(v.method.aerosolShare),
                                     lines.number(v.result.aerosolTotal)});
    lines.fill(text::kAerosolVolatilePart, {volatileShareText(lines, v)});
    lines.fill(text::kAerosolDryPart, {lines.number(v.result.aerosolDryPercent)});
    lines.fill(text::kAerosolGross,
               {lines.number(v.result.aerosolTotal), lines.number(v.result.aerosolDryFraction),
                lines.number(v.result.aerosolGross)});
}

void writeSubstanceGross(ReportLines& lines, const ReportValues& v, std::size_t i) {
    const Substance s = kVolatileSubstances[i];
    const SubstanceEmission& e = v.result.substances[i];
    const std::string share = volatileShareText(lines, v);
    const std::string content = lines.number(v.material.content[i]);
    if (e.grossPainting != 0) {
        lines.fill(text::kSubstanceHeading, {grossName(s)});
        lines.fill(text::kGrossPainting,
                   {v.input.annualMass, share, lines.number(v.method.paintingReleaseShare), content,
                    lines.number(e.grossPainting)});
    }
    if (e.grossDrying != 0)
        lines.fill(text::kGrossDrying,
                   {v.input.annualMass, share, lines.number(v.method.dryingReleaseShare), content,
                    lines.number(e.grossDrying)});
    if (e.grossTotal != 0) {
        lines.fill(text::kGrossTotal, {lines.number(e.grossPainting), lines.number(e.grossDrying),
                                       lines.number(e.grossTotal)});
        lines.line(text::kSectionEnd);
    }
}

void writeAerosolMaxOneTime(ReportLines& lines, const ReportValues& v) {
    if (v.result.aerosolMaxOneTime == 0) return;
    lines.line(text::kAerosolHeading);
    lines.fill(text::kAerosolMaxOneTime,
               {lines.number(v.result.aerosolGross), v.input.workingDays,
                lines.number(v.result.paintingSeconds), lines.number(v.result.aerosolMaxOneTime)});
    lines.line(text::kSectionEnd);
}

void writeSubstanceMaxOneTime(ReportLines& lines, const ReportValues& v, std::size_t i) {
    const Substance s = kVolatileSubstances[i];
    const SubstanceEmission& e = v.result.substances[i];
    if (e.maxPainting != 0) {
        lines.fill(text::kSubstanceHeading, {tableName(s)});
        lines.fill(text::kMaxPainting,
                   {lines.number(e.grossPainting), v.input.workingDays,
                    lines.number(v.result.paintingSeconds), lines.number(e.maxPainting)});
    }
    if (e.maxDrying != 0)
        lines.fill(text::kMaxDrying,
                   {lines.number(e.grossDrying), v.input.workingDays,
                    lines.number(v.result.dryingSeconds), lines.number(e.maxDrying)});
    if (e.maxCombined == 0) return;
    if (v.input.splitPaintingAndDrying)
        lines.fill(text::kMaxLarger, {lines.number(e.maxCombined)});
    else
        lines.fill(text::kMaxSum, {lines.number(e.maxPainting), lines.number(e.maxDrying),
                                   lines.number(e.maxCombined)});
    lines.line(text::kSectionEnd);
}

}  // namespace

void writeCalculations(ReportLines& lines, const ReportValues& v) {
    lines.statements(text::kStart);
    writeAerosolGross(lines, v);
    lines.statements(text::kGrossFormulas);
    for (std::size_t i = 0; i < kVolatileCount; ++i) writeSubstanceGross(lines, v, i);
    lines.statements(text::kMaxOneTimeFormulas);
    writeAerosolMaxOneTime(lines, v);
    for (std::size_t i = 0; i < kVolatileCount; ++i) writeSubstanceMaxOneTime(lines, v, i);
}

}  // namespace tarvesko::report
