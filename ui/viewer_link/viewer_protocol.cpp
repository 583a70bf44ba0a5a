// SPDX-License-Identifier: MIT
#include "ui/viewer_link/viewer_protocol.h"

#include <array>

namespace tarvesko::viewer {
namespace {

// Turns messages into frames and back. A frame is a four-byte length, highest byte first, then
// contents that begin with one of these kind values, so changing a value changes the wire format
// for both ends. encode builds the contents first to learn their length. On the receiving side
// FrameReader gathers bytes in any portions, next cuts out one frame's contents without the
// length, and decode parses them with Reader. Writing and reading both walk kTypedTexts, which
// keeps the field order the same.
enum Kind : std::uint8_t { kHello = 1, kShow = 2, kShown = 3 };

void putNumber(std::string& out, std::uint32_t value) {
    // 300 is 0x0000012C and goes out as the bytes 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8) out += char((value >> shift) & 0xFF);
}

void putBytes(std::string& out, std::string_view bytes) {
    putNumber(out, std::uint32_t(bytes.size()));
    out += bytes;
}

// The typed texts in their one order on the wire.
constexpr std::array kTypedTexts = {
    &CalculationInput::brand,           &CalculationInput::method,
    &CalculationInput::annualMass,      &CalculationInput::paintingHours,
    &CalculationInput::paintingMinutes, &CalculationInput::workingDays,
    &CalculationInput::sourceNumber,    &CalculationInput::dryingHours,
    &CalculationInput::dryingMinutes,
};

// Walks a view it does not own, so the bytes must outlive it. Each read checks what is left before
// taking it. After a failed read the position may already be past a length, so parsing has to stop
// there.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}
    bool number(std::uint32_t& value) {
        if (rest_.size() < 4) return false;
        value = 0;
        // 00 00 01 2C gives 0, 0, 1, then 256 + 44 = 300. The cast matters where char is signed: a
        // byte of 0x80 or more would otherwise set all the higher bits.
        for (int i = 0; i < 4; ++i) value = (value << 8) | std::uint8_t(rest_[std::size_t(i)]);
        rest_.remove_prefix(4);
        return true;
    }
    bool byte(std::uint8_t& value) {
        if (rest_.empty()) return false;
        value = std::uint8_t(rest_.front());
        rest_.remove_prefix(1);
        return true;
    }
    bool bytes(std::string& value) {
        std::uint32_t size = 0;
        // The claimed size is compared with what is really there before anything is copied, so a
        // huge length costs no memory.
        if (!number(size) || rest_.size() < size) return false;
        value.assign(rest_.substr(0, size));
        rest_.remove_prefix(size);
        return true;
    }
    bool atEnd() const { return rest_.empty(); }

  private:
    std::string_view rest_;
};

std::string contentsOf(const Message& message) {
    std::string out;
    if (const auto* hello = std::get_if<Hello>(&message)) {
        out += char(kHello);
        putNumber(out, hello->version);
        putBytes(out, hello->token);
    } else if (const auto* show = std::get_if<Show>(&message)) {
        out += char(kShow);
        putNumber(out, show->id);
        putBytes(out, show->request.path);
        for (auto text : kTypedTexts) putBytes(out, show->request.typed.*text);
        out += char(show->request.typed.splitPaintingAndDrying ? 1 : 0);
        out += show->request.decimalSeparator;
    } else if (const auto* shown = std::get_if<Shown>(&message)) {
        out += char(kShown);
        putNumber(out, shown->id);
    }
    return out;
}

std::optional<Message> readShow(Reader& in) {
    Show show;
    if (!in.number(show.id) || !in.bytes(show.request.path)) return std::nullopt;
    for (auto text : kTypedTexts)
        if (!in.bytes(show.request.typed.*text)) return std::nullopt;
    std::uint8_t split = 0, separator = 0;
    // The flag must be exactly 0 or 1, as contentsOf writes it; other values are refused, not
    // taken as true.
    if (!in.byte(split) || split > 1 || !in.byte(separator)) return std::nullopt;
    if (separator != '.' && separator != ',') return std::nullopt;
    show.request.typed.splitPaintingAndDrying = split == 1;
    show.request.decimalSeparator = char(separator);
    return show;
}

}  // namespace

std::string encode(const Message& message) {
    const std::string contents = contentsOf(message);
    std::string frame;
    frame.reserve(4 + contents.size());
    putNumber(frame, std::uint32_t(contents.size()));
    return frame + contents;
}

std::optional<Message> decode(std::string_view contents) {
    Reader in(contents);
    std::uint8_t kind = 0;
    if (!in.byte(kind)) return std::nullopt;
    std::optional<Message> message;
    switch (kind) {
        case kHello: {
            Hello hello;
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
        default:
            break;
    }
    // Contents must be used up exactly: a Shown is 5 bytes, and a sixth makes the whole message
    // invalid. An unknown kind or a field cut short leaves the message empty.
    if (!in.atEnd()) return std::nullopt;
    return message;
}

bool FrameReader::append(std::string_view bytes) {
    if (broken_) return false;
    // What has been handed out goes before the buffer grows again.
    if (consumed_ > 0) {
        // next only moves consumed_, so several frames taken in a row cost one erase here. It also
        // puts the next frame's length at the front for the check below.
        buffer_.erase(0, consumed_);
        consumed_ = 0;
    }
    buffer_ += bytes;
    if (buffer_.size() >= 4) {
        std::uint32_t size = 0;
        Reader(std::string_view(buffer_).substr(0, 4)).number(size);
        // Checked as soon as the length is known, before an oversized body is gathered. Only the
        // first frame is seen here; next checks those behind it. Once broken, the reader stays so,
        // since nothing in the stream marks where another frame starts.
        if (size > limit_) broken_ = true;
    }
    return !broken_;
}

std::optional<std::string> FrameReader::next() {
    if (broken_) return std::nullopt;
    const std::string_view rest = std::string_view(buffer_).substr(consumed_);
    std::uint32_t size = 0;
    if (!Reader(rest).number(size)) return std::nullopt;
    if (size > limit_) {
        broken_ = true;
        return std::nullopt;
    }
    // The subtraction cannot wrap, because reading the number has shown that at least 4 bytes are
    // there. An incomplete frame stays in the buffer for a later append.
    if (rest.size() - 4 < size) return std::nullopt;
    std::string contents(rest.substr(4, size));
    // Two frames with 5 bytes of contents each move this to 9, then to 18.
    consumed_ += 4 + size;
    return contents;
}

}  // namespace tarvesko::viewer
