// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>

#include "calc/run_outcome.h"
#include "report/source_report.h"

namespace tarvesko::exports {

// "Расчет выбросов — источник N, марка, способ": what both exports carry as their title, from
// the report's heading values; a brand or method not chosen is left out, and a source number
// too long for a title is cut short with "…". A source's report of several materials:
// "Расчет выбросов — источник N, материалов: 3".
std::string documentTitle(const RunOutcome& run);
std::string documentTitle(const ReportSubject& subject);

// When the report's runs were made: the latest of them.
std::chrono::system_clock::time_point calculatedAt(const ReportSubject& subject);

// The moment of the calculation on the user's clock.
struct LocalTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
LocalTime localTimeOf(std::chrono::system_clock::time_point moment);

// "YYYY-MM-DDTHH:MM:SS", as OpenDocument writes a date and time.
std::string isoDateTime(const LocalTime& time);

}  // namespace tarvesko::exports
