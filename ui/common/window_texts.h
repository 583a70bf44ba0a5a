// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// The windows' fixed texts, character for character (some words mix look-alike Latin and
// Cyrillic letters on purpose).
namespace tarvesko::texts {

// Holds the captions and label texts as views of string literals, so they need no set-up and last
// for the whole run. The main window passes those it uses through qtText, which decodes UTF-8, so
// the literals must be compiled in that encoding. Copy a text rather than retype it: a look-alike
// letter has another code, and a search or comparison would miss.
inline constexpr std::string_view kForm1Caption = "Расчет выделений ЗВ при окраске и сушке";
inline constexpr std::string_view kCommand1Caption = "Рассчитать и сформировать отчет";
inline constexpr std::string_view kCheck1Caption = "Check1";
inline constexpr std::string_view kLabel11Text = "Пожелания и предложения направляйте";
inline constexpr std::string_view kLabel12Text = "по адресу -";
inline constexpr std::string_view kLabel6Text = "Номер источника";
inline constexpr std::string_view kLabel9Text = "Выберите марку краски";
inline constexpr std::string_view kLabel10Text = "Выберите способ окраски";
inline constexpr std::string_view kLabel1Text = "Масса израсходованной за год краски, кг";
inline constexpr std::string_view kLabel4Text = "Масса краски, расходуемой в день, кг";
// The space before the closing quote is part of the text.
inline constexpr std::string_view kLabel2Text = "Время непрерывной окраски в день, час.,мин. ";
inline constexpr std::string_view kLabel5Text = "Время непрерывной окраски, сек";
inline constexpr std::string_view kLabel7Text = "Время сушки по ТУ, часов, мин.";
inline constexpr std::string_view kLabel3Text = "Количество рабочих дней в году";
inline constexpr std::string_view kLabel8Text = "Разделить выброс от операций покраски и сушки";
inline constexpr std::string_view kForm2Caption =
    "Отчет (расчет выбросов загрязняющих веществ от операций окраски и сушки)";

}  // namespace tarvesko::texts
