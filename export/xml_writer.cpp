// SPDX-License-Identifier: MIT
#include "export/xml_writer.h"

#include <libxml/xmlwriter.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "calc/utf8.h"
#include "export/libxml2_setup.h"
#include "report/code_page.h"

namespace tarvesko::exports {
namespace {

// Turns start, attribute, text and end calls into XML in UTF-8, in one of two ways. A whole
// document goes through libxml2's text writer into buffer_, and finish() reads it from there. A
// part is laid out here, straight into out_, with names_, nameStarts_ and startTagOpen_
// remembering what is open. Both ways put U+FFFD for what XML cannot hold. The first error sets
// failed_, after which the calls write nothing and finish() gives nothing. An element's attributes
// must come before its text and children.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool allowedInXml(char32_t c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    return c != 0xFFFE && c != 0xFFFF;
}

const xmlChar* xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// `text` as xmlSafeText makes it, escaped as libxml2 escapes it: a text's five characters as
// xmlEncodeSpecialChars does, an attribute's seven as xmlBufAttrSerializeTxtContent does in a
// document in UTF-8 (every other character as it is).
void appendEscaped(std::string& out, std::string_view text, bool attribute) {
    while (!text.empty()) {
        // A run of characters kept as they are at once: the plain ASCII ones and the letters of
        // two bytes (Cyrillic, the degree sign), which are always valid and allowed in XML.
        std::size_t plain = 0;
        while (plain < text.size()) {
            const auto b = static_cast<unsigned char>(text[plain]);
            if (b >= 0x20 && b < 0x80) {
                // The quote ends a run in a text too, since it is escaped there as well; an
                // apostrophe needs no escape, as attribute values are written between double
                // quotes.
                if (b == '<' || b == '>' || b == '&' || b == '"') break;
                ++plain;
            } else if (b >= 0xC2 && b <= 0xDF && plain + 1 < text.size() &&
                       utf8::isContinuation(static_cast<unsigned char>(text[plain + 1]))) {
                // Lead bytes 0xC0 and 0xC1 could only begin overlong forms, so they are left to
                // the decoder below, as is a lead byte without its continuation.
                plain += 2;
            } else {
                break;
            }
        }
        if (plain > 0) {
            out.append(text.data(), plain);
            text.remove_prefix(plain);
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[0]);
        if (byte >= 0x80 || byte < 0x20) {
            char32_t c = 0;
            const std::size_t length = utf8::decode(text, c);
            if (length == 0 || !allowedInXml(c)) {
                out += kReplacement;
                // An invalid sequence gives up one byte only, so that reading resumes at the very
                // next one; a valid but forbidden character goes whole, for a single U+FFFD.
                text.remove_prefix(length == 0 ? 1 : length);
            } else if (c == '\r') {
                // Written raw, a carriage return would be read back as a line feed.
                out += "&#13;";
                text.remove_prefix(1);
            } else if (attribute && c == '\n') {
                // A parser turns a raw line feed or tab in an attribute's value into a space; the
                // reference keeps it.
                out += "&#10;";
                text.remove_prefix(1);
            } else if (attribute && c == '\t') {
                out += "&#9;";
                text.remove_prefix(1);
            } else {
                out += text.substr(0, length);
                text.remove_prefix(length);
            }
            continue;
        }
        // Only the four characters that end a run get here, so what is none of the first three is
        // the quote.
        out += byte == '<' ? "&lt;" : byte == '>' ? "&gt;" : byte == '&' ? "&amp;" : "&quot;";
        text.remove_prefix(1);
    }
}

}  // namespace

std::string xmlSafeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        if (byte >= 0x20 && byte < 0x80) {
            out += text[0];
            text.remove_prefix(1);
            continue;
        }
        char32_t c = 0;
        const std::size_t length = utf8::decode(text, c);
        if (length == 0 || !allowedInXml(c)) {
            out += kReplacement;
            text.remove_prefix(length == 0 ? 1 : length);
            continue;
        }
        out += text.substr(0, length);
        text.remove_prefix(length);
    }
    return out;
}

XmlWriter::XmlWriter() {
    setUpLibxml2();
    buffer_ = xmlBufferCreate();
    // Without a buffer writer_ stays null, which startDocument() turns into failed_.
    if (buffer_) writer_ = xmlNewTextWriterMemory(buffer_, 0);
    startDocument();
}

XmlWriter::XmlWriter(XmlOutput output) : handOn_(std::move(output)), fragment_(true) {
    // The size is looked at only after a text or an end, so the buffer can pass kHandOnAt; the
    // extra room takes a small excess without reallocating.
    own_.reserve(kHandOnAt + 4096);
}

// With handOn_ left empty nothing is ever handed on or cleared, and what `into` already holds
// stays in front.
XmlWriter::XmlWriter(std::string& into) : fragment_(true), out_(&into) {}

void XmlWriter::startDocument() {
    if (!writer_) {
        failed_ = true;
        return;
    }
    check(xmlTextWriterStartDocument(writer_, nullptr, "UTF-8", nullptr));
}

XmlWriter::~XmlWriter() {
    // The writer goes first: freeing it can still flush bytes into the buffer.
    if (writer_) xmlFreeTextWriter(writer_);
    if (buffer_) xmlBufferFree(buffer_);
}

void XmlWriter::handOn() {
    if (!handOn_) return;  // the caller's text holds it all
    if (!failed_ && !out_->empty() && !handOn_(*out_)) failed_ = true;
    out_->clear();
}

void XmlWriter::start(const char* name) {
    if (failed_) return;
    if (!fragment_) {
        check(xmlTextWriterStartElement(writer_, xml(name)));
        return;
    }
    closeStartTag();
    const std::string_view tag(name);
    // With "a" and then "bc" open, names_ is "abc" and nameStarts_ is 0, 1; end() then takes "bc"
    // from 1 on and cuts names_ back to "a".
    nameStarts_.push_back(names_.size());
    names_ += tag;
    *out_ += '<';
    *out_ += tag;
    // The ">" is held back until content comes, so that end() can still write "/>".
    startTagOpen_ = true;
}

void XmlWriter::attribute(const char* name, std::string_view value) {
    if (failed_) return;
    if (!fragment_) {
        // A zero byte becomes U+FFFD here, so c_str() cannot cut the value short.
        const std::string safe = xmlSafeText(value);
        check(xmlTextWriterWriteAttribute(writer_, xml(name), xml(safe.c_str())));
        return;
    }
    // As libxml2, only in a start tag.
    if (!startTagOpen_) {
        failed_ = true;
        return;
    }
    *out_ += ' ';
    *out_ += name;
    *out_ += "=\"";
    appendEscaped(*out_, value, true);
    *out_ += '"';
}

void XmlWriter::text(std::string_view text) {
    // An empty text leaves the start tag open: the element can still take attributes and end as
    // "/>".
    if (failed_ || text.empty()) return;
    if (!fragment_) {
        const std::string safe = xmlSafeText(text);
        check(xmlTextWriterWriteString(writer_, xml(safe.c_str())));
        return;
    }
    closeStartTag();
    if (nameStarts_.empty())
        *out_ += xmlSafeText(text);  // outside any element libxml2 writes a text as it is
    else
        appendEscaped(*out_, text, false);
    handOnIfFull();
}

void XmlWriter::end() {
    if (failed_) return;
    if (!fragment_) {
        check(xmlTextWriterEndElement(writer_));
        return;
    }
    if (nameStarts_.empty()) {
        failed_ = true;
        return;
    }
    const std::size_t at = nameStarts_.back();
    nameStarts_.pop_back();
    if (startTagOpen_) {
        *out_ += "/>";
        startTagOpen_ = false;
    } else {
        *out_ += "</";
        out_->append(names_, at, std::string::npos);
        *out_ += '>';
    }
    // Cut only now, as the closing tag above is copied out of names_.
    names_.resize(at);
    handOnIfFull();
}

bool XmlWriter::flush() {
    if (failed_) return false;
    if (!fragment_) {
        check(xmlTextWriterFlush(writer_));
        return !failed_;
    }
    // An open start tag stays open, as libxml2's: its attributes may follow.
    handOn();
    return !failed_;
}

std::optional<std::string> XmlWriter::finish() {
    if (fragment_) {
        handOn();
        if (failed_) return std::nullopt;
        return std::string();
    }
    // Ending the document closes the elements still open, and the flush brings the writer's last
    // bytes into buffer_ before it is read.
    if (!failed_) check(xmlTextWriterEndDocument(writer_));
    if (!failed_) check(xmlTextWriterFlush(writer_));
    if (failed_) return std::nullopt;
    if (!buffer_) return std::string();
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer_)),
                       static_cast<std::size_t>(xmlBufferLength(buffer_)));
}

}  // namespace tarvesko::exports
