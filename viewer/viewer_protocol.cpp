// SPDX-License-Identifier: MIT
#include "viewer/viewer_protocol.h"

#include <array>
#include <utility>

#include "viewer/report_contents_wire.h"
#include "viewer/wire_format.h"

namespace tarvesko::viewer {
namespace {

// Turns messages into frames and back, and cuts received bytes into frames. encode and encodeShow
// keep 4 bytes free, add the kind and the fields, and let finished fill in the length. On the
// other end bytes go to FrameReader::append, next is called until it gives nothing, and each
// result goes to decode, which reads the fields in the order they were written. The numbers of the
// kinds travel on the link, so both ends must share them.
enum Kind : std::uint8_t { kHello = 1, kShow = 2, kShown = 3, kShowPlant = 4 };

using wire::putBytes;
using wire::putNumber;
using wire::Reader;

// A frame is written after 4 bytes kept for its length, which go in once it is complete: the
// contents, which may be long, are never copied.
std::string frameStart() { return std::string(4, '\0'); }

std::string finished(std::string frame) {
    std::string length;
    // The length leaves out its own 4 bytes: a Shown frame has 9 bytes, 4 of length, 1 of kind and
    // 4 of id, and announces 5.
    putNumber(length, std::uint32_t(frame.size() - 4));
    frame.replace(0, 4, length);
    return frame;
}

void putShow(std::string& out, std::uint32_t id, const std::string& path,
             const ReportSubject& subject) {
    out += char(kShow);
    putNumber(out, id);
    putBytes(out, path);
    putContents(out, subject);
}

std::string frameOf(const Message& message) {
    std::string out = frameStart();
    if (const auto* hello = std::get_if<Hello>(&message)) {
        out += char(kHello);
        putNumber(out, hello->version);
        putBytes(out, hello->token);
    } else if (const auto* show = std::get_if<Show>(&message)) {
        // Contents that are not valid add nothing, which leaves a frame of length 0; decode
        // refuses it for want of a kind.
        if (show->contents.valid()) putShow(out, show->id, show->path, show->contents.subject());
    } else if (const auto* shown = std::get_if<Shown>(&message)) {
        out += char(kShown);
        putNumber(out, shown->id);
    } else if (const auto* plant = std::get_if<ShowPlant>(&message)) {
        out += char(kShowPlant);
        putNumber(out, plant->id);
        putBytes(out, plant->request.path);
        putBytes(out, plant->request.document);
        putBytes(out, plant->request.workbook);
        putBytes(out, plant->request.plantName);
    }
    return finished(std::move(out));
}

std::optional<Message> readShow(Reader& in) {
    Show show;
    if (!in.number(show.id) || !in.bytes(show.path)) return std::nullopt;
    std::optional<ReportContents> contents = readContents(in);
    if (!contents) return std::nullopt;
    show.contents = std::move(*contents);
    return show;
}

}  // namespace

std::string encode(const Message& message) { return frameOf(message); }

std::string encodeShow(std::uint32_t id, const ReportRequest& request) {
    std::string frame = frameStart();
    // The same writer as for encode, so decode reads both alike.
    putShow(frame, id, request.path, request.subject);
    return finished(std::move(frame));
}

std::optional<Message> decode(std::string_view contents) {
    Reader in(contents);
    std::uint8_t kind = 0;
    if (!in.byte(kind)) return std::nullopt;
    std::optional<Message> message;
    switch (kind) {
        case kHello: {
            Hello hello;
            // The message is set only when every field was read; a short one leaves it empty.
            if (in.number(hello.version) && in.bytes(hello.token)) message = hello;
            break;
        }
        case kShow:
            message = readShow(in);
            break;
        case kShown: {
            Shown shown;
            if (in.number(shown.id)) message = shown;
            break;
        }
        case kShowPlant: {
            ShowPlant plant;
            PlantReportRequest& r = plant.request;
            if (in.number(plant.id) && in.bytes(r.path) && in.bytes(r.document) &&
                in.bytes(r.workbook) && in.bytes(r.plantName))
                message = std::move(plant);
            break;
        }
        default:
            break;
    }
    // Checked for all kinds at once: a message followed by further bytes is refused even if its
    // own fields were good.
    if (!in.atEnd()) return std::nullopt;
    return message;
}

bool FrameReader::append(std::string_view bytes) {
    if (broken_) return false;
    // What has been handed out goes before the buffer grows again.
    if (consumed_ > 0) {
        // Done here and not in next, so the remaining bytes move once per append however many
        // frames were taken out.
        buffer_.erase(0, consumed_);
        consumed_ = 0;
    }
    buffer_ += bytes;
    // The buffer now begins with a frame's length, so too large a frame is refused before its
    // bytes gather. With a limit of 4096, 4096 passes and 4097 breaks the stream. Later frames in
    // the buffer are checked by next.
    if (buffer_.size() >= 4) {
        std::uint32_t size = 0;
        Reader(std::string_view(buffer_).substr(0, 4)).number(size);
        if (size > limit_) broken_ = true;
    }
    return !broken_;
}

std::optional<std::string> FrameReader::next() {
    if (broken_) return std::nullopt;
    const std::string_view rest = std::string_view(buffer_).substr(consumed_);
    std::uint32_t size = 0;
    // Fewer than 4 bytes are no error: the length has not all arrived.
    if (!Reader(rest).number(size)) return std::nullopt;
    if (size > limit_) {
        broken_ = true;
        return std::nullopt;
    }
    // Cannot go below zero, since the 4 bytes of the length were just read. An incomplete frame
    // stays in the buffer for a later call.
    if (rest.size() - 4 < size) return std::nullopt;
    // A copy, because the next append erases these bytes from the buffer.
    std::string contents(rest.substr(4, size));
    consumed_ += 4 + size;
    return contents;
}

}  // namespace tarvesko::viewer
