// SPDX-License-Identifier: MIT
#pragma once

// One deflate stream made of pieces deflated apart, on other threads, and joined in order without
// inflating them again: each piece is raw deflate that ends on a byte boundary (a sync flush) with
// no final block, so the next piece's blocks can follow it; their CRC-32s are combined, and one
// final block ends the whole. A zip entry can then take the stream as its compressed bytes.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// ISA-L's deflate stream, behind the class so that no ISA-L header spreads.
struct isal_zstream;

namespace tarvesko::exports {

// Bytes deflated on their own: raw deflate (no zlib or gzip header), ending on a byte boundary
// with no final block, so that pieces deflated apart can follow one another in one stream.
struct DeflatedPiece {
    std::string bytes;         // the raw deflate bytes
    std::uint32_t crc = 0;     // CRC-32 of the text before deflating
    std::uint64_t length = 0;  // the text's length in bytes
};

// How hard the deflate (ISA-L's igzip) works: Small, its level 3, for the fewest bytes; Quick,
// level 2, for what is handed on as fast as it is laid out (a plant's document: a fifth of the
// time of zlib's level 3 for its bytes, docs/benchmarks.md); Fast, level 1, for a program's own
// scratch files, read back once.
enum class DeflateEffort { Small, Quick, Fast };

// `text` deflated at the level `effort` asks; an empty text gives an empty piece.
// Nothing only when the deflate failed. Safe to call on any number of threads at once.
std::optional<DeflatedPiece> deflatePiece(std::string_view text,
                                          DeflateEffort effort = DeflateEffort::Small);

// One raw deflate stream written into a file as its bytes come: text deflated here, pieces
// deflated elsewhere copied in as they are. Memory stays that of one stream and one buffer
// whatever the sizes. Writes cut short or interrupted by a signal go on; any failure makes that
// call and every later one false, so that a true finish() means the whole stream is in the file.
class DeflateFile {
  public:
    // The caller's open descriptor, written from where it stands; the caller closes it.
    explicit DeflateFile(int descriptor, DeflateEffort effort = DeflateEffort::Small);
    ~DeflateFile();
    DeflateFile(const DeflateFile&) = delete;
    DeflateFile& operator=(const DeflateFile&) = delete;

    // Deflated here; its bytes reach the file as the deflate's blocks fill the buffer.
    bool text(std::string_view text);
    // What text() began is ended on a byte boundary first; the piece's bytes follow as they are.
    bool piece(const DeflatedPiece& piece);
    // A piece whose bytes stand in another file at [offset, offset + size), `crc` and `length`
    // those of its text; read a buffer at a time. A range the file does not hold whole fails.
    bool pieceFrom(int descriptor, std::uint64_t offset, std::uint64_t size, std::uint32_t crc,
                   std::uint64_t length);
    // What text() began ended on a byte boundary with no final block: what the file holds is
    // then a piece of its own, for another stream to take.
    bool endPiece();
    // The final block; nothing may follow.
    bool finish();

    std::uint32_t crc() const { return crc_; }               // of all the text so far
    std::uint64_t length() const { return length_; }         // of all the text so far
    std::uint64_t deflatedSize() const { return written_; }  // bytes written to the file

  private:
    bool deflateInto(int flush, bool last);
    bool endText();
    bool write(const unsigned char* bytes, std::size_t size);
    bool fail();

    int descriptor_;
    std::unique_ptr<isal_zstream> stream_;
    std::unique_ptr<unsigned char[]> levelBuffer_;  // the room the stream's level works in
    std::unique_ptr<unsigned char[]> buffer_;
    bool good_ = false;
    bool textPending_ = false;  // text went into the stream since it was last ended
    bool finished_ = false;
    std::uint32_t crc_ = 0;
    std::uint64_t length_ = 0;
    std::uint64_t written_ = 0;
};

// The text of the `size` bytes at the start of the file open at `descriptor`, pieces one after
// the other as a DeflateFile ended by endPiece() holds them, handed to `write` a buffer at a
// time; false when the file could not be read, what stands there is no such stream, its text
// is not `length` bytes of CRC-32 `crc`, or `write` said it could not take a buffer.
bool inflateFile(int descriptor, std::uint64_t size, std::uint32_t crc, std::uint64_t length,
                 const std::function<bool(std::string_view text)>& write);

}  // namespace tarvesko::exports
