// SPDX-License-Identifier: MIT
#include "export/export_facts.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "export/xml_writer.h"

namespace tarvesko::exports {
namespace {

// A title is a caption: the document shows the whole source number in its heading.
constexpr std::size_t kTitlePartLimit = 200;

// `text` in one line, at most kTitlePartLimit characters.
std::string titlePart(std::string_view text) {
    std::string part;
    std::size_t characters = 0;
    for (const char c : xmlSafeText(text)) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so only a character's first byte is
        // counted and the cut falls between characters. 200 Cyrillic letters, 400 bytes, pass
        // whole; the first byte of a 201st ends the part with the ellipsis instead.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++characters > kTitlePartLimit)
            return part + "…";
        // Each of these becomes a blank of its own, so a CR LF pair gives two.
        part += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
    }
    return part;
}

}  // namespace

std::string documentTitle(const RunOutcome& run) {
    std::string title = "Расчет выбросов — источник " + titlePart(run.input.sourceNumber);
    for (const std::string* part : {&run.input.brand, &run.input.method})
        if (!part->empty()) title += ", " + titlePart(*part);
    return title;
}

std::string documentTitle(const ReportSubject& subject) {
    if (const RunOutcome* run = subject.singleRun()) return documentTitle(*run);
    // Without a single run the title comes from the source itself, so subject.source must be set
    // here.
    return "Расчет выбросов — источник " + titlePart(subject.source->number) +
           ", материалов: " + std::to_string(subject.runs.size());
}

std::chrono::system_clock::time_point calculatedAt(const ReportSubject& subject) {
    // The clock's epoch is the starting value, and it is also the answer for a subject with no
    // runs.
    std::chrono::system_clock::time_point latest{};
    for (const RunOutcome& run : subject.runs) latest = std::max(latest, run.calculatedAt);
    return latest;
}

LocalTime localTimeOf(std::chrono::system_clock::time_point moment) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm parts{};
#if defined(_WIN32)
    if (localtime_s(&parts, &seconds) != 0) return {};
#else
    // Both branches fill the caller's own struct rather than the shared one of std::localtime. On
    // failure the LocalTime defaults come back, 1970-01-01 00:00:00.
    if (!localtime_r(&seconds, &parts)) return {};
#endif
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

std::string isoDateTime(const LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

}  // namespace tarvesko::exports
