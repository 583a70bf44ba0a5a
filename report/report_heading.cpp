// SPDX-License-Identifier: MIT
// Prologue, heading, input summary and composition table.
#include "report/report_pieces.h"
#include "report/report_sections.h"

namespace tarvesko::report {
namespace {

// The heading's fixed texts, one statement each, in the order the report prints them; kSlot
// marks where a value goes. Blanks, quotes and spellings are the report's own, odd ones included.
namespace text {

constexpr std::string_view kPrologue[] = {
    "<HTML>",
    "<HEAD><TITLE>Отчет по образующимся загрязняющим веществам</TITLE>",
    "</HEAD>",
    "<BODY>",
    "<TABLE ALIGN=left Frame=noborder cellspacing=0>",
    "<TD>",
};
// Starts the line of the body start tag.
constexpr std::string_view kTypewriter = "<TT>";
constexpr std::string_view kBodyStart[] = {
    "<body bgcolor=\"#FFFFFF\"text=\"#000000\">",  // no blank between the attributes
    "",
    "<P align=center><font face= \"Times New Roman\" size=\"4\">",  // a blank after "face="
};
constexpr std::string_view kSource = "<P align=center><b>Источник выброса - {}</b></P>";
constexpr std::string_view kTitle =
    "<P align=CENTER><b>Расчет выброса загрязняющих веществ от участка покраски<br>(Способ окраски - {})</b></P>";
// The methodology's title between back quotes, with a blank after "(" and none after "`.".
constexpr std::string_view kMethodology[] = {
    "<P align=CENTER>Расчет производился по `Методике расчета выделений (выбросов)<br>",
    "загрязняющих веществ в атмосферу при нанесении лакокрасочных<br>",
    "материалов ( по величинам удельных выделений)`.С-Пб., 1999 г.<br></P>",
};
// Kind, brand, mass; with no material found the kind is empty and two blanks meet.
constexpr std::string_view kConsumption =
    "<P align=LEFT>Расход {} марки {} составляет - {} кг. в год.<br>";
// Hours, minutes, seconds.
constexpr std::string_view kPaintingTime =
    "Время окраски составляет - {} час.{} мин. или {} сек.<br>";
constexpr std::string_view kDryingTime = "Время сушки составляет - {} час.{} мин. или {} сек.<br>";
constexpr std::string_view kWorkingDays = "Участок работает {} дн. в год<br>";
constexpr std::string_view kCompositionHeading[] = {
    "<TR><TD>",
    // "Cостав" begins with a Latin C; "лакокрсочного" and "материла" each lack a letter.
    "<P align=center><font face=\"Times New Roman\" size=\"4\"><b>Cостав лакокрсочного материла</b></P>",
    "<P align=left><font face=\"Times New Roman\" size=\"0\"><b>",
};
// Two blanks before "f".
constexpr std::string_view kVolatileShare = "Доля летучей части  f<sub>p</sub>%, мас. - {}";
constexpr std::string_view kCompositionColumns[] = {
    "<TABLE ALIGN=left Frame=border cellspacing=0>",
    "<TR align=CENTER>",
    "<TD>Код вещества",
    "<TD>Наименование",
    "<TD>Содержание <FONT face=Symbol size=4>d</FONT><sub>x</sub> - %, мас.</tr>",
};
// Code, name, content.
constexpr std::string_view kCompositionRow = "<TR><TD>{}<TD>{}<TD>{}";
constexpr std::string_view kCompositionEnd = "</TABLE>";
// Where the composition comes from when the user entered it: below the table, which stands at
// the left with the text flowing beside it.
constexpr std::string_view kUserData =
    "<br clear=left>Состав принят по данным пользователя: {}<br>";

}  // namespace text
}  // namespace

template <class Out>
void writeDocumentStart(Out& out) {
    statements<text::kPrologue>(out);
    open<text::kTypewriter>(out);
    statements<text::kBodyStart>(out);
}

template <class Out>
void writeSourceLine(Out& out, std::string_view sourceNumber) {
    fill<text::kSource>(out, Typed{sourceNumber});
}

template <class Out>
void writeRunHeading(Out& out, const ReportValues& v) {
    writeSourceLine(out, v.input.sourceNumber);
    fill<text::kTitle>(out, Typed{v.input.method});
    statements<text::kMethodology>(out);
    fill<text::kConsumption>(out, kindText(v.material.kind), Typed{v.input.brand},
                             v.input.annualMass);
    fill<text::kPaintingTime>(out, v.input.paintingHours, v.input.paintingMinutes,
                              v.result.paintingSeconds);
    fill<text::kDryingTime>(out, v.input.dryingHours, v.input.dryingMinutes,
                            v.result.dryingSeconds);
    fill<text::kWorkingDays>(out, v.input.workingDays);
    statements<text::kCompositionHeading>(out);
    if (!kindText(v.material.kind).empty()) fill<text::kVolatileShare>(out, volatileShare(v));
    statements<text::kCompositionColumns>(out);
    for (std::size_t i = 0; i < kVolatileCount; ++i) {
        const Substance s = kVolatileSubstances[i];
        if (v.result.substances[i].grossTotal != 0)
            fill<text::kCompositionRow>(out, codeText(s), tableNameText(s), v.material.content[i]);
    }
    fill<text::kCompositionEnd>(out);
    if (!v.material.userSource.empty()) fill<text::kUserData>(out, Typed{v.material.userSource});
}

template <class Out>
void writeHeading(Out& out, const ReportValues& v) {
    writeDocumentStart(out);
    writeRunHeading(out, v);
}

template void writeDocumentStart(Windows1251Html&);
template void writeDocumentStart(ReportSink&);
template void writeDocumentStart(FileAndPieces&);
template void writeSourceLine(Windows1251Html&, std::string_view);
template void writeSourceLine(ReportSink&, std::string_view);
template void writeSourceLine(FileAndPieces&, std::string_view);
template void writeRunHeading(Windows1251Html&, const ReportValues&);
template void writeRunHeading(ReportSink&, const ReportValues&);
template void writeRunHeading(FileAndPieces&, const ReportValues&);
template void writeHeading(Windows1251Html&, const ReportValues&);
template void writeHeading(ReportSink&, const ReportValues&);
template void writeHeading(FileAndPieces&, const ReportValues&);

}  // namespace tarvesko::report
