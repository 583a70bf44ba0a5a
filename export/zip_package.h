// SPDX-License-Identifier: MIT
#pragma once

#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace tarvesko::exports {

// A zip archive built in memory with libzip, for the OpenDocument package: entries in the order
// added, each compressed or stored as asked, all with the same modification time.
class ZipPackage {
  public:
    explicit ZipPackage(std::time_t modified) : modified_(modified) {}

    void add(std::string name, std::string bytes, bool compressed = true);
    // The archive's bytes; nothing when libzip failed.
    std::optional<std::string> finish() const;

  private:
    struct Entry {
        std::string name;
        std::string bytes;
        bool compressed;
    };
    std::time_t modified_;
    std::deque<Entry> entries_;
};

}  // namespace tarvesko::exports
