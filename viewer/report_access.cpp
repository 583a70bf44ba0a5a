// SPDX-License-Identifier: MIT
#include "viewer/report_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "files/whole_file.h"

namespace tarvesko::access {
namespace {

// The scheme of a URL in lower case, or nothing when it has none.
std::string schemeOf(std::string_view url) {
    // An address with no colon, or with nothing before it, gives the empty string, which matches
    // no scheme in opensOutside.
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        // The character tests take an unsigned value: a negative char from a byte above 0x7f would
        // be undefined behaviour. Lowering the case lets "HTTPS:" match "https".
        const auto byte = static_cast<unsigned char>(c);
        if (!std::isalnum(byte) && c != '+' && c != '-' && c != '.') return {};
        scheme += static_cast<char>(std::tolower(byte));
    }
    return scheme;
}

}  // namespace

// The kind is judged before the address, so a click on the report's own address is refused too:
// its scheme is not one that opensOutside accepts.
Verdict judgeNavigation(std::string_view url, Navigation kind, bool isMainFrame) {
    if (kind == Navigation::LinkClicked)
        return isMainFrame && opensOutside(url) ? Verdict::OpenOutside : Verdict::Refuse;
    if (isMainFrame && url == kReportUrl &&
        (kind == Navigation::Typed || kind == Navigation::Reload))
        return Verdict::Load;
    return Verdict::Refuse;
}

bool servesReport(std::string_view url) { return url == kReportUrl; }

// Works in two passes: each raw character is checked while decoding, then the decoded name as a
// whole. "tarvesko-report:/a%20b.htm" gives "a b.htm".
std::optional<std::string> linkedReportName(std::string_view url) {
    constexpr std::string_view kPrefix = "tarvesko-report:/";
    constexpr std::string_view kExtension = ".htm";
    if (url.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    const std::string_view encoded = url.substr(kPrefix.size());
    std::string name;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        // A folder, a query, a fragment or a character no address has as it is.
        if (c == '/' || c == '?' || c == '#' || c == '\\' || static_cast<unsigned char>(c) <= ' ' ||
            static_cast<unsigned char>(c) >= 0x7f)
            return std::nullopt;
        if (c != '%') {
            name += c;
            continue;
        }
        const auto digit = [](char h) {
            if (h >= '0' && h <= '9') return h - '0';
            if (h >= 'A' && h <= 'F') return h - 'A' + 10;
            if (h >= 'a' && h <= 'f') return h - 'a' + 10;
            return -1;
        };
        // Both digits must be there: in "%4" at the end, i + 2 equals the size and the link is
        // refused.
        if (i + 2 >= encoded.size()) return std::nullopt;
        const int high = digit(encoded[i + 1]), low = digit(encoded[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // The result is a raw byte, with no encoding assumed: "%D0" gives 13 * 16 + 0 = 208.
        name += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Checked again after decoding, because "%2F" and "%00" pass the loop above and only now are a
    // slash, which would name another folder, and a zero byte, which would cut a C path short. The
    // name must be longer than the extension, so ".htm" alone is refused, and ".." fails for its
    // ending. The comparison is case-sensitive: "a.HTM" is refused.
    if (name.size() <= kExtension.size() || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos ||
        name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
        return std::nullopt;
    return name;
}

bool opensOutside(std::string_view url) {
    const std::string scheme = schemeOf(url);
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

ReadOutcome readReportFile(const std::string& path, std::size_t limit, std::string& bytes) {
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

ReadOutcome openPageFile(const std::string& path, int& fd) {
    // Without blocking: a FIFO with no writer would hold the window.
    const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // Any failure to open counts as missing, a denied one included, as in readReportFile.
    if (opened < 0) return ReadOutcome::Missing;
    struct stat status {};
    // The kind is asked of the open descriptor, not of the path, so the file checked is the file
    // served even if the path is replaced meanwhile.
    if (::fstat(opened, &status) != 0) {
        ::close(opened);
        return ReadOutcome::Missing;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(opened);
        return ReadOutcome::NotAFile;
    }
    // Read as a file is: the flag only kept the open from blocking.
    const int flags = ::fcntl(opened, F_GETFL);
    if (flags >= 0) ::fcntl(opened, F_SETFL, flags & ~O_NONBLOCK);
    // Set only on success; on every other way out the descriptor is already closed and the
    // caller's `fd` is left as it was.
    fd = opened;
    return ReadOutcome::Read;
}

}  // namespace tarvesko::access
