// SPDX-License-Identifier: MIT
#include "project/file/project_file_header.h"

#include "project/file/project_schema.h"

namespace tarvesko::project {

namespace {

// The layout of SQLite's database header (https://www.sqlite.org/fileformat.html).
constexpr std::string_view kMagic{"SQLite format 3\0", 16};
constexpr std::size_t kHeaderSize = 100;
constexpr std::size_t kUserVersionOffset = 60;
constexpr std::size_t kApplicationIdOffset = 68;

// The caller must ensure offset + 4 bytes exist. Without the unsigned char cast, a byte of 0x80 or
// more could sign-extend and overwrite the higher bytes. Bytes 00 00 01 02 give 258.
std::int32_t bigEndianAt(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return static_cast<std::int32_t>(value);
}

}  // namespace

HeaderFacts inspectHeader(std::string_view head, std::uint64_t fileSize, int knownVersion) {
    HeaderFacts facts;
    if (fileSize == 0) {
        facts.verdict = HeaderVerdict::Empty;
        return facts;
    }
    // The size test also keeps the reads at offsets 60 and 68 in bounds. A failure here returns
    // the default verdict and version.
    if (head.size() < kHeaderSize || head.substr(0, kMagic.size()) != kMagic) return facts;
    facts.version = bigEndianAt(head, kUserVersionOffset);
    // The id is tested first, since another application's version number means nothing here. With
    // knownVersion 3, version 4 is Newer, 3 is Ours and 0, SQLite's default, is BadVersion.
    if (bigEndianAt(head, kApplicationIdOffset) != kApplicationId)
        facts.verdict = HeaderVerdict::NotOurs;
    else if (facts.version > knownVersion)
        facts.verdict = HeaderVerdict::Newer;
    else if (facts.version <= 0)
        facts.verdict = HeaderVerdict::BadVersion;
    else
        facts.verdict = HeaderVerdict::Ours;
    return facts;
}

}  // namespace tarvesko::project
