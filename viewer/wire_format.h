// SPDX-License-Identifier: MIT
#pragma once

// The link's basic fields: 32- and 64-bit numbers, most significant byte first; a double as its
// 64 bits; texts and byte strings as a 32-bit length and the bytes, taken as they are. A reader
// says false, and reads no further, at the first field that is not all there.

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvesko::viewer::wire {

inline void putNumber(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((value >> shift) & 0xFF);
}

inline void putNumber64(std::string& out, std::uint64_t value) {
    putNumber(out, std::uint32_t(value >> 32));
    putNumber(out, std::uint32_t(value & 0xFFFFFFFFu));
}

inline void putDouble(std::string& out, double value) {
    putNumber64(out, std::bit_cast<std::uint64_t>(value));
}

inline void putByte(std::string& out, std::uint8_t value) { out += char(value); }

inline void putBytes(std::string& out, std::string_view bytes) {
    putNumber(out, std::uint32_t(bytes.size()));
    out += bytes;
}

class Reader {
  public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}
    bool number(std::uint32_t& value) {
        if (rest_.size() < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) value = (value << 8) | std::uint8_t(rest_[std::size_t(i)]);
        rest_.remove_prefix(4);
        return true;
    }
    bool number64(std::uint64_t& value) {
        std::uint32_t high = 0, low = 0;
        if (!number(high) || !number(low)) return false;
        value = (std::uint64_t(high) << 32) | low;
        return true;
    }
    bool real(double& value) {
        std::uint64_t bits = 0;
        if (!number64(bits)) return false;
        value = std::bit_cast<double>(bits);
        return true;
    }
    bool byte(std::uint8_t& value) {
        if (rest_.empty()) return false;
        value = std::uint8_t(rest_.front());
        rest_.remove_prefix(1);
        return true;
    }
    // A byte that must be 0 or 1.
    bool flag(bool& value) {
        std::uint8_t b = 0;
        if (!byte(b) || b > 1) return false;
        value = b == 1;
        return true;
    }
    bool bytes(std::string& value) {
        std::uint32_t size = 0;
        if (!number(size) || rest_.size() < size) return false;
        value.assign(rest_.substr(0, size));
        rest_.remove_prefix(size);
        return true;
    }
    bool atEnd() const { return rest_.empty(); }
    std::size_t left() const { return rest_.size(); }

  private:
    std::string_view rest_;
};

}  // namespace tarvesko::viewer::wire
