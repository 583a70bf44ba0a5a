// SPDX-License-Identifier: MIT
#include "ui/report_access/report_access.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace tarvesko::access {
namespace {

// The scheme of a URL in lower case, or nothing when it has none.
std::string schemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    // A leading colon would make an empty scheme, which counts as none.
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        // isalnum() and tolower() are undefined for negative values, which a plain char can have
        // for bytes above 127.
        const auto byte = static_cast<unsigned char>(c);
        // Another character before the colon means it does not end a scheme: "a/b:c" gives
        // nothing, while "MAILTO:x" gives "mailto".
        if (!std::isalnum(byte) && c != '+' && c != '-' && c != '.') return {};
        scheme += static_cast<char>(std::tolower(byte));
    }
    return scheme;
}

}  // namespace

// A clicked link never loads in the window, not even the report's own address: it opens outside or
// is refused. Any other kind loads only the exact report address, in the main frame, when typed or
// reloaded; whatever is not named here falls through to a refusal.
Verdict judgeNavigation(std::string_view url, Navigation kind, bool isMainFrame) {
    if (kind == Navigation::LinkClicked)
        return isMainFrame && opensOutside(url) ? Verdict::OpenOutside : Verdict::Refuse;
    if (isMainFrame && url == kReportUrl &&
        (kind == Navigation::Typed || kind == Navigation::Reload))
        return Verdict::Load;
    return Verdict::Refuse;
}

bool servesReport(std::string_view url) { return url == kReportUrl; }

bool opensOutside(std::string_view url) {
    const std::string scheme = schemeOf(url);
    // A list of what may open, so an unknown or empty scheme is turned down.
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

// The bytes are filled only when the outcome is Read; the others leave them empty. The limit
// itself is allowed: with 100, a file of 100 bytes is read and one of 101 is too large.
ReadOutcome readReportFile(const std::string& path, std::size_t limit, std::string& bytes) {
    bytes.clear();
#if defined(_WIN32)
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return ReadOutcome::Missing;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (bytes.size() + got > limit) {
            std::fclose(file);
            bytes.clear();
            return ReadOutcome::TooLarge;
        }
        bytes.append(buffer, got);
    }
    std::fclose(file);
    return ReadOutcome::Read;
#else
    // Non-blocking, so that opening a FIFO nobody writes to does not hang the window.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return ReadOutcome::Missing;
    struct stat status {};
    // Asks about the open descriptor, not the path, so the answer concerns the very file read
    // below, even if the path is replaced meanwhile.
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return ReadOutcome::Missing;
    }
    // Directories and FIFOs can be opened too, and are turned away here.
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return ReadOutcome::NotAFile;
    }
    if (static_cast<unsigned long long>(status.st_size) > limit) {
        ::close(fd);
        return ReadOutcome::TooLarge;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A failure midway discards what was already read.
        if (got < 0) {
            ::close(fd);
            bytes.clear();
            return ReadOutcome::Missing;
        }
        if (got == 0) break;
        // The file may grow while it is read; the limit holds all the same.
        if (bytes.size() + static_cast<std::size_t>(got) > limit) {
            ::close(fd);
            bytes.clear();
            return ReadOutcome::TooLarge;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return ReadOutcome::Read;
#endif
}

}  // namespace tarvesko::access
