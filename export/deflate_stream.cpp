// SPDX-License-Identifier: MIT
#define ZLIB_CONST
#include "export/deflate_stream.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace tarvesko::exports {
namespace {

constexpr std::size_t kBuffer = std::size_t{1} << 16;
// zlib counts what it is given and what it may make in 32 bits.
constexpr std::size_t kStep = std::size_t{1} << 30;

// Raw deflate: the pieces are joined into the entry of a zip archive, which has no zlib header.
constexpr int kRawWindowBits = -15;
constexpr int kMemoryLevel = 8;

int levelOf(DeflateEffort effort) {
    switch (effort) {
        case DeflateEffort::Small:
            break;
        case DeflateEffort::Quick:
            return 3;
        case DeflateEffort::Fast:
            return Z_BEST_SPEED;
    }
    return Z_DEFAULT_COMPRESSION;
}

int beginRawDeflate(z_stream& stream, DeflateEffort effort) {
    return deflateInit2(&stream, levelOf(effort), Z_DEFLATED, kRawWindowBits, kMemoryLevel,
                        Z_DEFAULT_STRATEGY);
}

std::uint32_t crcOf(std::uint32_t crc, std::string_view text) {
    while (!text.empty()) {
        const std::size_t step = std::min(text.size(), kStep);
        crc = static_cast<std::uint32_t>(
            crc32_z(crc, reinterpret_cast<const Bytef*>(text.data()), step));
        text.remove_prefix(step);
    }
    return crc;
}

std::uint32_t joinedCrc(std::uint32_t first, std::uint32_t second, std::uint64_t secondLength) {
    return static_cast<std::uint32_t>(
        crc32_combine64(first, second, static_cast<z_off64_t>(secondLength)));
}

struct StreamEnder {
    void operator()(z_stream* stream) const { deflateEnd(stream); }
};

struct InflaterEnder {
    void operator()(z_stream* stream) const { inflateEnd(stream); }
};

}  // namespace

std::optional<DeflatedPiece> deflatePiece(std::string_view text, DeflateEffort effort) {
    DeflatedPiece piece;
    if (text.empty()) return piece;
    z_stream stream{};
    if (beginRawDeflate(stream, effort) != Z_OK) return std::nullopt;
    const std::unique_ptr<z_stream, StreamEnder> ender(&stream);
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
        stream.next_in = reinterpret_cast<const Bytef*>(text.data());
        stream.avail_in = static_cast<uInt>(step);
        text.remove_prefix(step);
        // The sync flush ends the piece on a byte boundary, and no final block is written.
        const int flush = text.empty() ? Z_SYNC_FLUSH : Z_NO_FLUSH;
        do {
            if (made == size) size = made + made / 2;
            if (buffer.size() < size) buffer.resize(size);
            const std::size_t room = std::min(size - made, kStep);
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data() + made);
            stream.avail_out = static_cast<uInt>(room);
            if (deflate(&stream, flush) == Z_STREAM_ERROR) return std::nullopt;
            made += room - stream.avail_out;
        } while (stream.avail_out == 0);
    } while (!text.empty());
    piece.bytes.assign(buffer.data(), made);
    return piece;
}

DeflateFile::DeflateFile(int descriptor, DeflateEffort effort)
    : descriptor_(descriptor),
      stream_(std::make_unique<z_stream>()),
      buffer_(std::make_unique<unsigned char[]>(kBuffer)) {
    good_ = beginRawDeflate(*stream_, effort) == Z_OK;
}

// deflateEnd leaves alone a stream that never began.
DeflateFile::~DeflateFile() { deflateEnd(stream_.get()); }

bool DeflateFile::text(std::string_view text) {
    if (!good_ || finished_) return false;
    if (text.empty()) return true;
    crc_ = crcOf(crc_, text);
    length_ += text.size();
    textPending_ = true;
    while (!text.empty()) {
        const std::size_t step = std::min(text.size(), kStep);
        stream_->next_in = reinterpret_cast<const Bytef*>(text.data());
        stream_->avail_in = static_cast<uInt>(step);
        if (!deflateInto(Z_NO_FLUSH)) return false;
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
    if (!deflateInto(Z_FINISH)) return false;
    finished_ = true;
    return true;
}

// Runs zlib on the input the stream holds, writing what it makes a buffer at a time.
bool DeflateFile::deflateInto(int flush) {
    int result = Z_OK;
    do {
        stream_->next_out = buffer_.get();
        stream_->avail_out = static_cast<uInt>(kBuffer);
        result = deflate(stream_.get(), flush);
        // Z_BUF_ERROR says only that there was nothing to do.
        if (result == Z_STREAM_ERROR) return fail();
        if (!write(buffer_.get(), kBuffer - stream_->avail_out)) return false;
    } while (stream_->avail_out == 0);
    if (flush == Z_FINISH && result != Z_STREAM_END) return fail();
    return true;
}

// Ends the text deflated here on a byte boundary, so that a piece's blocks can follow, and starts
// the stream afresh: text after the piece must not refer back past it to text it never saw.
bool DeflateFile::endPiece() { return good_ && !finished_ && endText(); }

bool DeflateFile::endText() {
    if (!textPending_) return true;
    stream_->avail_in = 0;
    if (!deflateInto(Z_SYNC_FLUSH)) return false;
    if (deflateReset(stream_.get()) != Z_OK) return fail();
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
