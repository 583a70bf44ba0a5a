// SPDX-License-Identifier: MIT
// The worked formulas: gross emissions, then maximum one-time emissions.
#include "report/report_pieces.h"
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

EncodedText grossName(Substance s) {
    return s == Substance::Butanol ? kEncoded<text::kButanolGrossName> : tableNameText(s);
}

template <class Out>
void writeAerosolGross(Out& out, const ReportValues& v) {
    if (v.result.aerosolGross == 0) return;
    statements<text::kAerosolGrossFormula>(out);
    fill<text::kAerosolHeading>(out);
    fill<text::kAerosolTotal>(out, v.input.annualMass, v.method.aerosolShare,
                              v.result.aerosolTotal);
    fill<text::kAerosolVolatilePart>(out, volatileShare(v));
    fill<text::kAerosolDryPart>(out, v.result.aerosolDryPercent);
    fill<text::kAerosolGross>(out, v.result.aerosolTotal, v.result.aerosolDryFraction,
                              v.result.aerosolGross);
}

template <class Out>
void writeSubstanceGross(Out& out, const ReportValues& v, std::size_t i) {
    const Substance s = kVolatileSubstances[i];
    const SubstanceEmission& e = v.result.substances[i];
    const double content = v.material.content[i];
    if (e.grossPainting != 0) {
        fill<text::kSubstanceHeading>(out, grossName(s));
        fill<text::kGrossPainting>(out, v.input.annualMass, volatileShare(v),
                                   v.method.paintingReleaseShare, content, e.grossPainting);
    }
    if (e.grossDrying != 0)
        fill<text::kGrossDrying>(out, v.input.annualMass, volatileShare(v),
                                 v.method.dryingReleaseShare, content, e.grossDrying);
    if (e.grossTotal != 0) {
        fill<text::kGrossTotal>(out, e.grossPainting, e.grossDrying, e.grossTotal);
        fill<text::kSectionEnd>(out);
    }
}

template <class Out>
void writeAerosolMaxOneTime(Out& out, const ReportValues& v) {
    if (v.result.aerosolMaxOneTime == 0) return;
    fill<text::kAerosolHeading>(out);
    fill<text::kAerosolMaxOneTime>(out, v.result.aerosolGross, v.input.workingDays,
                                   v.result.paintingSeconds, v.result.aerosolMaxOneTime);
    fill<text::kSectionEnd>(out);
}

template <class Out>
void writeSubstanceMaxOneTime(Out& out, const ReportValues& v, std::size_t i) {
    const Substance s = kVolatileSubstances[i];
    const SubstanceEmission& e = v.result.substances[i];
    if (e.maxPainting != 0) {
        fill<text::kSubstanceHeading>(out, tableNameText(s));
        fill<text::kMaxPainting>(out, e.grossPainting, v.input.workingDays,
                                 v.result.paintingSeconds, e.maxPainting);
    }
    if (e.maxDrying != 0)
        fill<text::kMaxDrying>(out, e.grossDrying, v.input.workingDays, v.result.dryingSeconds,
                               e.maxDrying);
    if (e.maxCombined == 0) return;
    if (v.input.splitPaintingAndDrying)
        fill<text::kMaxLarger>(out, e.maxCombined);
    else
        fill<text::kMaxSum>(out, e.maxPainting, e.maxDrying, e.maxCombined);
    fill<text::kSectionEnd>(out);
}

}  // namespace

template <class Out>
void writeCalculations(Out& out, const ReportValues& v) {
    statements<text::kStart>(out);
    writeAerosolGross(out, v);
    statements<text::kGrossFormulas>(out);
    for (std::size_t i = 0; i < kVolatileCount; ++i) writeSubstanceGross(out, v, i);
    statements<text::kMaxOneTimeFormulas>(out);
    writeAerosolMaxOneTime(out, v);
    for (std::size_t i = 0; i < kVolatileCount; ++i) writeSubstanceMaxOneTime(out, v, i);
}

template void writeCalculations(Windows1251Html&, const ReportValues&);
template void writeCalculations(ReportSink&, const ReportValues&);
template void writeCalculations(FileAndPieces&, const ReportValues&);

}  // namespace tarvesko::report
