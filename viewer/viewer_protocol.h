// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "viewer/report_request.h"

// What the main program and its report viewer say to each other over their local socket, and
// nothing else: the viewer's hello, the main program's requests to show a report, the viewer's
// answers. Plain C++, so that both ends and the tests share one reading of it.
//
// A frame is a 32-bit length (most significant byte first) and that many bytes: the kind of
// message in one byte, then its fields. Numbers are 32-bit, most significant byte first; texts
// and byte strings are a 32-bit length and the bytes, taken as they are (a path need not be
// UTF-8). A frame with anything missing, left over or unknown is a broken link.
namespace tarvesko::viewer {

// Changes with every change of a message; both ends refuse any other.
inline constexpr std::uint32_t kProtocolVersion = 5;

// The viewer's first message: its protocol, and the token it was given on its command line,
// which tells the main program that this is the viewer it started.
struct Hello {
    std::uint32_t version = kProtocolVersion;
    std::string token;
};

// Show a report: the file, and what it was written from (one run's outcome, or a source's runs
// and summary), which the window's exports write as they are.
struct Show {
    std::uint32_t id = 0;
    std::string path;
    ReportContents contents;
};

// The report window shows the file of request `id` (a Show or a ShowPlant) and is loading it.
struct Shown {
    std::uint32_t id = 0;
};

// Show the plant's report.
struct ShowPlant {
    std::uint32_t id = 0;
    PlantReportRequest request;
};

using Message = std::variant<Hello, Show, Shown, ShowPlant>;

// The whole frame, length included.
std::string encode(const Message& message);
// The frame of a Show, from views of what the report was written from: nothing is copied but
// into the frame.
std::string encodeShow(std::uint32_t id, const ReportRequest& request);

// The message of one frame's contents (without the length), or nothing when it is not one.
std::optional<Message> decode(std::string_view contents);

// What the viewer may send is small; the main program's requests carry the runs' texts, which
// have no length limit of their own.
inline constexpr std::size_t kViewerFrameLimit = 4096;
inline constexpr std::size_t kMainFrameLimit = std::size_t(256) << 20;

// Cuts a byte stream into frames, however the bytes arrive.
class FrameReader {
  public:
    explicit FrameReader(std::size_t limit) : limit_(limit) {}
    // Adds received bytes. False once a frame announces more than the limit: the stream is
    // broken from there on.
    bool append(std::string_view bytes);
    // The contents of the next complete frame, if there is one.
    std::optional<std::string> next();

  private:
    std::size_t limit_;
    std::string buffer_;
    std::size_t consumed_ = 0;
    bool broken_ = false;
};

}  // namespace tarvesko::viewer
