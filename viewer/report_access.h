// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What the report window lets its page do, as plain rules without Qt, so that the fuzzer and the
// tests reach them directly. The page shows one thing only: the report file the window was told
// to show. A report file can be replaced by anyone who may write to its folder between the run
// and the view, so its markup is not trusted.
namespace tarvesko::access {

// The one address of the report page. The path never travels in the address: it is kept as the
// bytes the run wrote to, whatever the file-name encoding, and never chosen by the page.
inline constexpr std::string_view kReportUrl = "tarvesko-report:/report";

// Larger files are not shown: the window would freeze reading and rendering them. (The plant's
// page has no limit: the browser reads it from the file a piece at a time, openPageFile.)
inline constexpr std::size_t kDisplayLimitBytes = 16u << 20;

enum class Navigation { Typed, Reload, LinkClicked, FormSubmitted, BackForward, Redirect, Other };
enum class Verdict { Load, OpenOutside, Refuse };

// Only the window's own load of the report (typed, or reloaded) goes ahead, in the main frame;
// a clicked link to the web or to a mail address leaves for the user's own program; everything
// else (frames, forms, redirects, history, other schemes or addresses) is refused.
Verdict judgeNavigation(std::string_view url, Navigation kind, bool isMainFrame);

// Whether a request reaching the report scheme is the page itself; every other one is "not found".
bool servesReport(std::string_view url);

// Whether a link may be handed to the desktop: web and mail addresses only.
bool opensOutside(std::string_view url);

// The file name a clicked link of the plant's page names, when it is a report file beside the
// page: the link, resolved against the one address, is "tarvesko-report:/NAME" with NAME one
// percent-encoded file name ending in ".htm", no folder, no query or fragment. Nothing for any
// other address. The page is not trusted either, so the name can reach no other folder.
std::optional<std::string> linkedReportName(std::string_view url);

enum class ReadOutcome { Read, Missing, NotAFile, TooLarge };

// Reads the file at `path` (bytes, as the run wrote to it) once, at most `limit` bytes; a FIFO,
// device or folder is not read (it could block or never end).
ReadOutcome readReportFile(const std::string& path, std::size_t limit, std::string& bytes);

// Opens the file at `path` to be read as it is served, any size: `fd` is its descriptor (the
// caller's to close) when Read; a FIFO, device or folder is not opened for reading, and the open
// never blocks.
ReadOutcome openPageFile(const std::string& path, int& fd);

}  // namespace tarvesko::access
