// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// Where a writer of a part of a document hands its bytes; false stops the writer, which fails.
using XmlOutput = std::function<bool(std::string_view bytes)>;

class XmlWriter {
  public:
    XmlWriter();
    // A part of a document, handed to `output` as it goes: elements one after the other, no
    // declaration, every element the part starts ended in it. For a document too large to hold,
    // written a part at a time, or in parts on several threads; the bytes of the elements are
    // those the writer of a whole document makes.
    // A part's writer writes the bytes itself, into a buffer it reuses, as libxml2's writer of a
    // document in UTF-8 writes them (its escapes, "/>" for an element without content): a
    // plant's document lays some hundred thousand elements out a source, and libxml2 allocates
    // for each element, attribute and text.
    explicit XmlWriter(XmlOutput output);
    // A part's writer appending its bytes to `into` as it goes, which must outlive it: for a
    // part laid out in memory, without a buffer between.
    explicit XmlWriter(std::string& into);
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

    // A part's writer hands on all it has: what comes next in its output may be bytes of
    // elsewhere, between its elements. False once the writer has failed.
    bool flush();

    // The document with every element closed; nothing when libxml2 failed at any step. A writer
    // of a part gives an empty text once all of it is handed on.
    std::optional<std::string> finish();

  private:
    void check(int result) {
        if (result < 0) failed_ = true;
    }
    void startDocument();
    // A part's writer: its buffer handed on once it holds this much, and at flush() and finish().
    static constexpr std::size_t kHandOnAt = 64 * 1024;
    void handOnIfFull() {
        if (handOn_ && out_->size() >= kHandOnAt) handOn();
    }
    void handOn();
    void closeStartTag() {
        if (startTagOpen_) *out_ += '>';
        startTagOpen_ = false;
    }

    XmlOutput handOn_;
    bool fragment_ = false;
    // A part's writer: the bytes not yet handed on, the names of the elements open one after the
    // other and where each begins, and whether the last start tag still takes attributes.
    std::string own_;
    std::string* out_ = &own_;  // own_, or the caller's text
    std::string names_;
    std::vector<std::size_t> nameStarts_;
    bool startTagOpen_ = false;
    _xmlBuffer* buffer_ = nullptr;
    _xmlTextWriter* writer_ = nullptr;
    bool failed_ = false;
};

// A name and a value for XmlWriter::empty.
using Attribute = std::pair<const char*, std::string_view>;

}  // namespace tarvesko::exports
