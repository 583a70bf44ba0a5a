// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>

#include "report/report_data.h"

namespace tarvesko::exports {

// "Расчет выбросов — источник N, марка, способ": what both exports carry as their title, from
// the report's heading values; a brand or method not chosen is left out, and a source number
// too long for a title is cut short with "…".
std::string documentTitle(const ReportData& data);

// The moment of the calculation on the user's clock.
struct LocalTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
LocalTime localTimeOf(std::chrono::system_clock::time_point moment);

// "YYYY-MM-DDTHH:MM:SS", as OpenDocument writes a date and time.
std::string isoDateTime(const LocalTime& time);

}  // namespace tarvesko::exports
