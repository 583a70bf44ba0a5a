// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

// libzip's archive, behind the class so that no libzip header spreads.
struct zip;

namespace tarvesko::exports {

// A zip archive built with libzip, for the OpenDocument package: entries in the order added,
// each compressed or stored as asked, all with the same modification time.
class ZipPackage {
  public:
    explicit ZipPackage(std::time_t modified) : modified_(modified) {}

    void add(std::string name, std::string bytes, bool compressed = true);
    // An entry whose bytes libzip reads from the file at `path` as it packs them, for an entry
    // too large to hold; the file must stay until the archive is finished. The entry takes the
    // file's mode.
    void addFile(std::string name, std::string path, bool compressed = true);
    // An entry whose compressed bytes are the whole file at `path`, raw deflate already (see
    // export/deflate_stream.h), written into the archive as they are; `crc` and `length` are
    // those of the text they inflate to, and more than 4 GiB of text takes Zip64 sizes. The
    // file must stay until the archive is finished. The entry takes the file's mode, as
    // addFile's does.
    void addDeflated(std::string name, std::string path, std::uint32_t crc, std::uint64_t length);
    // The archive's bytes, made in memory; nothing when libzip failed.
    std::optional<std::string> finish() const;
    // The archive made in a new file at `path` (nothing may be there); false when libzip failed.
    bool finishInto(const std::string& path) const;

  private:
    struct Entry {
        std::string name;
        std::string bytes;
        std::string path;  // of the file holding the bytes, or empty
        bool compressed;
        bool deflated = false;  // the file's bytes are the entry's compressed bytes
        std::uint32_t crc = 0;  // of a deflated entry's text
        std::uint64_t length = 0;
    };
    bool addEntries(::zip* archive) const;

    std::time_t modified_;
    std::deque<Entry> entries_;
};

}  // namespace tarvesko::exports
