// SPDX-License-Identifier: MIT
#pragma once

// A scan of an XML document read in pieces, as a zip entry inflates: whether it is well-formed,
// its elements and texts handed on as a SAX parser hands them. It reads what the workbook check
// reads back of a sheet, tens of megabytes of a few kinds of markup, several times faster than
// libxml2's parser, which builds what the check never looks at (names in a dictionary, the
// namespaces resolved, the attributes' values normalized). A document with a DTD is not taken
// for well-formed: no part of a workbook has one, and its entities could stand for any text.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvesko::exports {

struct XmlAttribute {
    std::string_view name;   // as written, with its prefix ("xml:space")
    std::string_view value;  // its references replaced
};

// What the scan hands on, in the document's order; false from any stops it, the document taken
// as broken.
class XmlScanHandler {
  public:
    virtual ~XmlScanHandler() = default;
    // An element begun; `name` without its prefix (a namespace's), as libxml2's SAX2 gives it.
    virtual bool start(std::string_view name, std::span<const XmlAttribute> attributes) = 0;
    virtual bool end(std::string_view name) = 0;
    // A piece of the text within the document's element, its references replaced and its line
    // ends as a parser reads them ("\r\n" and a lone "\r" are "\n", but in character data, which
    // comes as written); a text comes in any pieces.
    virtual bool text(std::string_view piece) = 0;
};

class XmlScan {
  public:
    explicit XmlScan(XmlScanHandler& handler) : handler_(handler) {}

    // The next piece of the document's bytes (UTF-8); false once it is known to be broken.
    bool feed(std::string_view bytes);
    // At the document's end: whether all of it was well-formed, one element holding the rest.
    bool finish();

  private:
    enum class Place { Before, Inside, After };  // the document's element
    // What a step returns for a document that is not well-formed; else the place it got to.
    static constexpr std::size_t kBroken = SIZE_MAX;

    // Whether `bytes`, after those before, are UTF-8 of XML's characters.
    bool checkCharacters(std::string_view bytes);
    // Steps through the pending bytes; the place it got to. `last`: no bytes are to come.
    std::size_t scan(bool last);
    // A step that needs bytes not fed yet stops at `at`, its construct's start, to take it
    // again with them; with none to come, the document is cut short.
    std::size_t more(std::size_t at);
    std::size_t textFrom(std::size_t at);
    std::size_t markupAt(std::size_t at);
    std::size_t startTag(std::size_t at);
    std::size_t endTag(std::size_t at);
    std::size_t instruction(std::size_t at);
    std::size_t comment(std::size_t at);
    std::size_t characterData(std::size_t at);
    bool emit(std::string_view text);

    XmlScanHandler& handler_;
    std::string pending_;  // bytes fed but not yet scanned: a construct cut by a piece's end
    bool broken_ = false;
    bool last_ = false;         // of the scan under way: no bytes are to come
    bool waiting_ = false;      // the scan under way stopped for bytes to come
    bool markChecked_ = false;  // a byte order mark at the start looked for
    bool started_ = false;      // a construct read: the declaration's place is past
    Place place_ = Place::Before;
    std::string open_;                 // the names of the open elements, one after another
    std::vector<std::size_t> starts_;  // where each begins in open_
    std::vector<XmlAttribute> attributes_;
    std::vector<std::string> values_;  // of attributes with references, replaced
    std::string reference_;            // the character a text's reference stands for
    // A UTF-8 sequence begun at a piece's end.
    int awaited_ = 0;
    char32_t codePoint_ = 0, least_ = 0;
};

}  // namespace tarvesko::exports
