// SPDX-License-Identifier: MIT
#include "viewer/report_access.h"

#include <cctype>

#include "files/whole_file.h"

namespace tarvesko::access {
namespace {

// The scheme of a URL in lower case, or nothing when it has none.
std::string schemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        // The <cctype> functions are undefined for negative values other than EOF, and a plain
        // char may be negative.
        const auto byte = static_cast<unsigned char>(c);
        if (!std::isalnum(byte) && c != '+' && c != '-' && c != '.') return {};
        scheme += static_cast<char>(std::tolower(byte));
    }
    return scheme;
}

}  // namespace

Verdict judgeNavigation(std::string_view url, Navigation kind, bool isMainFrame) {
    // A click never loads in the window: even a link to kReportUrl is refused, as its scheme is
    // not one opensOutside accepts.
    if (kind == Navigation::LinkClicked)
        return isMainFrame && opensOutside(url) ? Verdict::OpenOutside : Verdict::Refuse;
    // The address must match whole, so "tarvesko-report:/report#a" is refused.
    if (isMainFrame && url == kReportUrl &&
        (kind == Navigation::Typed || kind == Navigation::Reload))
        return Verdict::Load;
    return Verdict::Refuse;
}

bool servesReport(std::string_view url) { return url == kReportUrl; }

bool opensOutside(std::string_view url) {
    const std::string scheme = schemeOf(url);
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

ReadOutcome readReportFile(const std::string& path, std::size_t limit, std::string& bytes) {
    // Each outcome is listed without a default, so a compiler that warns about unhandled
    // enumerators can point out a new one here.
    switch (readWholeFile(path, limit, bytes)) {
        case WholeFileRead::Read:
            return ReadOutcome::Read;
        case WholeFileRead::NotAFile:
            return ReadOutcome::NotAFile;
        case WholeFileRead::TooLarge:
            return ReadOutcome::TooLarge;
        // The window tells of a report it cannot read as of one that is not there.
        case WholeFileRead::Missing:
        case WholeFileRead::Denied:
        case WholeFileRead::NotOpened:
        case WholeFileRead::NotExamined:
        case WholeFileRead::ReadFailed:
            break;
    }
    return ReadOutcome::Missing;
}

}  // namespace tarvesko::access
