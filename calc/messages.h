// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "files/failure_message.h"

namespace tarvesko::messages {

// Holds the fixed Russian texts for the problems of a calculation as compile-time string views,
// plus one function that builds a text around a file path. The first eleven constants are gathered
// again in kRunMessages in the order they are declared here. A new one has to be added there by
// hand and the array's size raised with it; a size larger than the list would leave empty views at
// the end without a compile error.
inline constexpr std::string_view kBrandMissing = "Марка краски не выбрана !!!";
inline constexpr std::string_view kMethodMissing = "Способ окраски не выбран !!!";
inline constexpr std::string_view kNoReferenceData =
    "Для этой марки нет данных о составе в справочнике !!!";
inline constexpr std::string_view kInputOutOfRange =
    "Число в исходных данных вне допустимого диапазона !!!";
// parseLeadingNumber stops at a comma, so "2,5" is read as 2; fractionAfterComma detects that
// case.
inline constexpr std::string_view kCommaFractionIgnored =
    "Дробная часть числа после запятой не учтена, вводите число через точку !!!";
inline constexpr std::string_view kTooManyDays = "Слишком много рабочих дней в году !!!";
inline constexpr std::string_view kTooFewDays = "Слишком мало рабочих дней в году !!!";
inline constexpr std::string_view kZeroDays = "Рабочих дней в году не может быть 0 !!!";
inline constexpr std::string_view kZeroPaintingTime = "Время окраски не может быть 0 !!!";
inline constexpr std::string_view kZeroDryingTime = "Время сушки не может быть 0 !!!";
inline constexpr std::string_view kResultOutOfRange =
    "Результат расчета вне допустимого диапазона !!!";
// This text and the next stay outside kRunMessages, so code that walks the array does not meet
// them.
inline constexpr std::string_view kInputError = "Ошибка в исх. данных";
inline constexpr std::string_view kNotCalculated = "Не рассчитано";

// Built at each call because the path varies, so it cannot be an entry of the constant array.
inline std::string reportNotWritten(std::string_view path) {
    return failureMessage("записать отчет в файл", path);
}

// Every message box a run can show, in the order a run shows them: the help explains each.
inline constexpr std::array<std::string_view, 11> kRunMessages = {
    kBrandMissing,         kMethodMissing,  kNoReferenceData,  kInputOutOfRange,
    kCommaFractionIgnored, kTooManyDays,    kTooFewDays,       kZeroDays,
    kZeroPaintingTime,     kZeroDryingTime, kResultOutOfRange,
};

}  // namespace tarvesko::messages
