// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

// libxml2's writer, behind a handle of our own so that no libxml2 header spreads.
struct _xmlTextWriter;
struct _xmlBuffer;

namespace tarvesko::exports {

// `text` as XML 1.0 can hold it: each byte that is not part of valid UTF-8, and each character
// XML forbids (the control characters but tab, line feed and carriage return; U+FFFE, U+FFFF),
// becomes U+FFFD. Everything else stays as it is.
std::string xmlSafeText(std::string_view text);

// One XML document written element by element into memory, escaped by libxml2. Every text and
// attribute value goes through xmlSafeText first, so that no text of the run, typed or not, can
// make the document ill-formed.
class XmlWriter {
  public:
    XmlWriter();
    // Writes into the file open at `descriptor` as it goes instead of into memory, for a document
    // too large to hold; the descriptor stays open, the caller's. The bytes are those the writer
    // into memory makes.
    explicit XmlWriter(int descriptor);
    ~XmlWriter();
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    void start(const char* name);
    void attribute(const char* name, std::string_view value);
    void text(std::string_view text);
    void end();
    // An element without content: start, the attributes as name-value pairs, end.
    template <class... Pairs>
    void empty(const char* name, const Pairs&... attributes) {
        start(name);
        (attribute(attributes.first, attributes.second), ...);
        end();
    }

    // The document with every element closed; nothing when libxml2 failed at any step. A writer
    // into a file gives an empty text once all of it is in the file.
    std::optional<std::string> finish();

  private:
    void check(int result) {
        if (result < 0) failed_ = true;
    }
    void startDocument();

    _xmlBuffer* buffer_ = nullptr;
    _xmlTextWriter* writer_ = nullptr;
    bool failed_ = false;
};

// A name and a value for XmlWriter::empty.
using Attribute = std::pair<const char*, std::string_view>;

}  // namespace tarvesko::exports
