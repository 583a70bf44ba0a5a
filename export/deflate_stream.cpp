// SPDX-License-Identifier: MIT
#define ZLIB_CONST
#include "export/deflate_stream.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <limits>

// ISA-L deflates (several times zlib's speed at its bytes, and it ends a piece on a sync flush)
// and counts the CRCs; zlib joins the CRCs and inflates a scratch file back.

namespace tarvesko::exports {
namespace {

constexpr std::size_t kBuffer = std::size_t{1} << 16;
// The deflates count what they are given and what they may make in 32 bits.
constexpr std::size_t kStep = std::size_t{1} << 30;

// Raw deflate: the pieces are joined into the entry of a zip archive, which has no zlib header.
constexpr int kRawWindowBits = -15;

// A level of ISA-L's and the room it works in, the size its header suggests.
struct Level {
    std::uint32_t level;
    std::uint32_t room;
};

Level levelOf(DeflateEffort effort) {
    switch (effort) {
        case DeflateEffort::Small:
            break;
        case DeflateEffort::Quick:
            return {2, ISAL_DEF_LVL2_DEFAULT};
        case DeflateEffort::Fast:
            return {1, ISAL_DEF_LVL1_DEFAULT};
    }
    return {3, ISAL_DEF_LVL3_DEFAULT};
}

// The largest room of the levels above, for a thread's deflate of whatever effort.
constexpr std::size_t kLargestRoom =
    std::max({std::size_t{ISAL_DEF_LVL1_DEFAULT}, std::size_t{ISAL_DEF_LVL2_DEFAULT},
              std::size_t{ISAL_DEF_LVL3_DEFAULT}});

// A raw deflate stream (no header, no trailer) begun afresh at `effort`'s level, working in
// `room`, which holds at least levelOf(effort).room bytes.
void beginRawDeflate(isal_zstream& stream, DeflateEffort effort, unsigned char* room) {
    isal_deflate_init(&stream);
    const Level level = levelOf(effort);
    stream.level = level.level;
    stream.level_buf = room;
    stream.level_buf_size = level.room;
    stream.gzip_flag = IGZIP_DEFLATE;
}

// Whether the stream has taken all its input and, on a flush, written out every block of it
// (the next block's header not yet begun), or at the end its final block.
bool drained(const isal_zstream& stream) {
    if (stream.avail_in != 0) return false;
    if (stream.end_of_stream != 0) return stream.internal_state.state == ZSTATE_END;
    if (stream.flush != NO_FLUSH) return stream.internal_state.state == ZSTATE_NEW_HDR;
    return true;
}

// One call of the deflate into the room the stream has; false when it failed, or went no
// further with room to go on.
bool deflateStep(isal_zstream& stream) {
    const std::uint32_t in = stream.avail_in, out = stream.avail_out;
    if (isal_deflate(&stream) != COMP_OK) return false;
    return drained(stream) || stream.avail_out == 0 || stream.avail_in != in ||
           stream.avail_out != out;
}

std::uint32_t crcOf(std::uint32_t crc, std::string_view text) {
    return crc32_gzip_refl(crc, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::uint32_t joinedCrc(std::uint32_t first, std::uint32_t second, std::uint64_t secondLength) {
    return static_cast<std::uint32_t>(
        crc32_combine64(first, second, static_cast<z_off64_t>(secondLength)));
}

// The stream and room a thread deflates its pieces in, one after another: some 430 kB, made
// once a thread rather than once a piece.
struct PieceDeflater {
    isal_zstream stream;
    unsigned char room[kLargestRoom];
};

struct InflaterEnder {
    void operator()(z_stream* stream) const { inflateEnd(stream); }
};

}  // namespace

std::optional<DeflatedPiece> deflatePiece(std::string_view text, DeflateEffort effort) {
    DeflatedPiece piece;
    if (text.empty()) return piece;
    thread_local const std::unique_ptr<PieceDeflater> deflater =
        std::make_unique_for_overwrite<PieceDeflater>();
    isal_zstream& stream = deflater->stream;
    beginRawDeflate(stream, effort, deflater->room);
    piece.crc = crcOf(0, text);
    piece.length = text.size();
    // Text of the report deflates to a fifth or less; a piece that does not grows as it goes.
    // The bytes are made in a buffer the thread keeps, as large as its largest piece, and the
    // piece holds only what they are: a thread deflates one piece after another, which then
    // wait in memory until they are written.
    thread_local std::string buffer;
    std::size_t size = text.size() / 4 + kBuffer;
    std::size_t made = 0;
    do {
        const std::size_t step = std::min(text.size(), kStep);
        stream.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text.data()));
        stream.avail_in = static_cast<std::uint32_t>(step);
        text.remove_prefix(step);
        // The sync flush ends the piece on a byte boundary, and no final block is written.
        stream.flush = text.empty() ? SYNC_FLUSH : NO_FLUSH;
        do {
            if (made == size) size = made + made / 2;
            if (buffer.size() < size) buffer.resize(size);
            const std::size_t room = std::min(size - made, kStep);
            stream.next_out = reinterpret_cast<std::uint8_t*>(buffer.data() + made);
            stream.avail_out = static_cast<std::uint32_t>(room);
            if (!deflateStep(stream)) return std::nullopt;
            made += room - stream.avail_out;
        } while (stream.avail_out == 0 || !drained(stream));
    } while (!text.empty());
    piece.bytes.assign(buffer.data(), made);
    return piece;
}

DeflateFile::DeflateFile(int descriptor, DeflateEffort effort)
    : descriptor_(descriptor),
      stream_(std::make_unique_for_overwrite<isal_zstream>()),
      levelBuffer_(std::make_unique_for_overwrite<unsigned char[]>(levelOf(effort).room)),
      buffer_(std::make_unique<unsigned char[]>(kBuffer)) {
    beginRawDeflate(*stream_, effort, levelBuffer_.get());
    good_ = true;
}

DeflateFile::~DeflateFile() = default;

bool DeflateFile::text(std::string_view text) {
    if (!good_ || finished_) return false;
    if (text.empty()) return true;
    crc_ = crcOf(crc_, text);
    length_ += text.size();
    textPending_ = true;
    while (!text.empty()) {
        const std::size_t step = std::min(text.size(), kStep);
        stream_->next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text.data()));
        stream_->avail_in = static_cast<std::uint32_t>(step);
        if (!deflateInto(NO_FLUSH, false)) return false;
        text.remove_prefix(step);
    }
    return true;
}

bool DeflateFile::piece(const DeflatedPiece& piece) {
    if (!good_ || finished_) return false;
    if (!piece.bytes.empty() &&
        (!endText() ||
         !write(reinterpret_cast<const unsigned char*>(piece.bytes.data()), piece.bytes.size())))
        return false;
    crc_ = joinedCrc(crc_, piece.crc, piece.length);
    length_ += piece.length;
    return true;
}

bool DeflateFile::pieceFrom(int descriptor, std::uint64_t offset, std::uint64_t size,
                            std::uint32_t crc, std::uint64_t length) {
    if (!good_ || finished_) return false;
    constexpr auto kLastOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    if (offset > kLastOffset || size > kLastOffset - offset) return fail();
    if (size > 0 && !endText()) return false;
    while (size > 0) {
        const ssize_t got =
            ::pread(descriptor, buffer_.get(), std::min<std::uint64_t>(size, kBuffer),
                    static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        // Nothing read before the range's end: the file is shorter than the piece said.
        if (got <= 0) return fail();
        if (!write(buffer_.get(), static_cast<std::size_t>(got))) return false;
        offset += static_cast<std::uint64_t>(got);
        size -= static_cast<std::uint64_t>(got);
    }
    crc_ = joinedCrc(crc_, crc, length);
    length_ += length;
    return true;
}

bool DeflateFile::finish() {
    if (!good_ || finished_) return false;
    stream_->avail_in = 0;
    if (!deflateInto(NO_FLUSH, true)) return false;
    finished_ = true;
    return true;
}

// Runs the deflate on the input the stream holds, writing what it makes a buffer at a time; on a
// flush or at the end (`last`, the final block), until every bit of it is out.
bool DeflateFile::deflateInto(int flush, bool last) {
    stream_->flush = static_cast<std::uint16_t>(flush);
    stream_->end_of_stream = last ? 1 : 0;
    do {
        stream_->next_out = buffer_.get();
        stream_->avail_out = static_cast<std::uint32_t>(kBuffer);
        if (!deflateStep(*stream_)) return fail();
        if (!write(buffer_.get(), kBuffer - stream_->avail_out)) return false;
    } while (stream_->avail_out == 0 || !drained(*stream_));
    return true;
}

// Ends the text deflated here on a byte boundary, so that a piece's blocks can follow, and starts
// the stream afresh: text after the piece must not refer back past it to text it never saw.
bool DeflateFile::endPiece() { return good_ && !finished_ && endText(); }

bool DeflateFile::endText() {
    if (!textPending_) return true;
    stream_->avail_in = 0;
    if (!deflateInto(SYNC_FLUSH, false)) return false;
    // Level, room and flush stay as they were.
    isal_deflate_reset(stream_.get());
    textPending_ = false;
    return true;
}

bool DeflateFile::write(const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor_, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return fail();
        bytes += written;
        size -= static_cast<std::size_t>(written);
        written_ += static_cast<std::uint64_t>(written);
    }
    return true;
}

bool DeflateFile::fail() {
    good_ = false;
    return false;
}

}  // namespace tarvesko::exports

namespace tarvesko::exports {

bool inflateFile(int descriptor, std::uint64_t size, std::uint32_t crc, std::uint64_t length,
                 const std::function<bool(std::string_view text)>& write) {
    z_stream stream{};
    if (inflateInit2(&stream, kRawWindowBits) != Z_OK) return false;
    const std::unique_ptr<z_stream, InflaterEnder> ender(&stream);
    const auto in = std::make_unique<unsigned char[]>(kBuffer);
    const auto out = std::make_unique<unsigned char[]>(kBuffer);
    std::uint32_t made = 0;
    std::uint64_t madeLength = 0;
    off_t offset = 0;
    while (size > 0) {
        const ssize_t got =
            ::pread(descriptor, in.get(), std::min<std::uint64_t>(size, kBuffer), offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        offset += got;
        size -= static_cast<std::uint64_t>(got);
        stream.next_in = in.get();
        stream.avail_in = static_cast<uInt>(got);
        for (;;) {
            stream.next_out = out.get();
            stream.avail_out = static_cast<uInt>(kBuffer);
            const uInt before = stream.avail_in;
            const int result = inflate(&stream, Z_NO_FLUSH);
            // Pieces end on a sync flush with no final block: the stream runs out, it never ends.
            if (result != Z_OK && result != Z_BUF_ERROR) return false;
            const std::string_view text(reinterpret_cast<const char*>(out.get()),
                                        kBuffer - stream.avail_out);
            if (!text.empty()) {
                made = crcOf(made, text);
                madeLength += text.size();
                if (!write(text)) return false;
            }
            if (stream.avail_in == 0 && stream.avail_out != 0) break;
            if (text.empty() && stream.avail_in == before) return false;
        }
    }
    return made == crc && madeLength == length;
}

}  // namespace tarvesko::exports
