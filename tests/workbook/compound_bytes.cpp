// SPDX-License-Identifier: MIT
#include "tests/workbook/compound_bytes.h"

namespace tarvesko::testsupport {
namespace {

constexpr std::uint32_t kFree = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD;

void put16(std::string& to, std::uint16_t value) {
    to.push_back(static_cast<char>(value & 0xFF));
    to.push_back(static_cast<char>(value >> 8));
}

void put32(std::string& to, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) to.push_back(static_cast<char>(value >> shift));
}

// A directory entry of 128 bytes: the name in UTF-16 (ASCII here), its length, the type.
std::string entry(const std::string& name, std::uint8_t type, std::uint16_t nameLength,
                  std::uint32_t child) {
    std::string bytes;
    for (const char c : name) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    bytes.resize(64, '\0');
    put16(bytes, nameLength);
    bytes.push_back(static_cast<char>(type));
    bytes.push_back('\1');  // black
    put32(bytes, kFree);    // left sibling
    put32(bytes, kFree);    // right sibling
    put32(bytes, child);
    bytes.append(16 + 4 + 16, '\0');  // class, state bits, times
    put32(bytes, kEndOfChain);        // first sector
    put32(bytes, 0);                  // size
    put32(bytes, 0);
    return bytes;
}

}  // namespace

std::string compoundFileBytes(std::uint16_t nameLength) {
    // The header (version 3, sectors of 512 bytes), one sector of the allocation table, one of
    // the directory.
    std::string bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    bytes.append(16, '\0');
    for (const std::uint16_t value : {0x3E, 3, 0xFFFE, 9, 6}) put16(bytes, value);
    bytes.append(6, '\0');
    for (const std::uint32_t value : {0u, 1u, 1u, 0u, 4096u, kEndOfChain, 0u, kEndOfChain, 0u})
        put32(bytes, value);
    put32(bytes, 0);  // the allocation table's one sector
    bytes.resize(512, '\xFF');
    put32(bytes, kFatSector);
    put32(bytes, kEndOfChain);
    bytes.resize(1024, '\xFF');
    bytes += entry("Root Entry", 5, 22, 1);
    bytes += entry("Workbook", 2, nameLength, kFree);
    bytes.resize(1536, '\0');
    return bytes;
}

}  // namespace tarvesko::testsupport
