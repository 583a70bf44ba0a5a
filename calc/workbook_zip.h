// SPDX-License-Identifier: MIT
#pragma once

// The parts of an .xlsx or .ods: a ZIP archive in memory, each XML part read as a stream by
// libxml2's reader, so that a large sheet is never held whole, and no part unpacks to more than
// kMaxPartBytes (a bomb of a few kilobytes unpacking to gigabytes is cut there).

#include <libxml/xmlreader.h>
#include <zip.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarvesko::workbook {

inline constexpr std::size_t kMaxPartBytes = 512u * 1024 * 1024;

class ZipBook {
  public:
    explicit ZipBook(std::string_view bytes);
    ~ZipBook();
    ZipBook(const ZipBook&) = delete;
    ZipBook& operator=(const ZipBook&) = delete;

    bool isOpen() const { return archive_ != nullptr; }
    bool has(const std::string& name) const;
    // The whole part, for small ones (the OpenDocument's mimetype); nothing when missing.
    std::optional<std::string> small(const std::string& name, std::size_t limit) const;
    zip_t* archive() const { return archive_; }

  private:
    zip_t* archive_ = nullptr;
};

// One XML part being read; `reader()` is null when the part is missing or will not open.
class XmlPart {
  public:
    XmlPart(const ZipBook& book, const std::string& name);
    ~XmlPart();
    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;

    xmlTextReaderPtr reader() const { return reader_; }
    // Steps on; false at the end or at a fault, which `failed()` then tells.
    bool next();
    bool failed() const { return failed_; }
    bool tooLarge() const { return read_ > kMaxPartBytes; }

    // The current node, by its local name (any prefix) and kind.
    bool isStart(const char* name) const;
    bool isEnd(const char* name) const;
    bool isEmpty() const;
    bool isText() const;
    int depth() const;
    std::string text() const;
    // An attribute by its local name, of no namespace or of `ns`; empty when absent.
    std::string attribute(const char* name, const char* ns = nullptr) const;
    // Skips the current element with all it holds.
    bool skip();

  private:
    static int readChunk(void* self, char* buffer, int length);

    zip_file_t* file_ = nullptr;
    xmlTextReaderPtr reader_ = nullptr;
    std::size_t read_ = 0;
    bool failed_ = false;
};

}  // namespace tarvesko::workbook
