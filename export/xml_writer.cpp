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

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool allowedInXml(char32_t c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    return c != 0xFFFE && c != 0xFFFF;
}

const xmlChar* xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// The XML declaration libxml2 writes at the start of a document in UTF-8.
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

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
    if (buffer_) writer_ = xmlNewTextWriterMemory(buffer_, 0);
    startDocument();
}

// Where a part's bytes go: libxml2's output less the declaration, which a part has not.
struct XmlWriter::Output {
    XmlOutput handOn;
    std::size_t skip = kDeclaration.size();

    static int write(void* context, const char* bytes, int length) {
        auto& output = *static_cast<Output*>(context);
        std::string_view piece(bytes, static_cast<std::size_t>(length));
        const std::size_t skipped = std::min(output.skip, piece.size());
        output.skip -= skipped;
        piece.remove_prefix(skipped);
        return piece.empty() || output.handOn(piece) ? length : -1;
    }
};

XmlWriter::XmlWriter(XmlOutput output)
    : output_(std::make_unique<Output>(Output{std::move(output)})), fragment_(true) {
    setUpLibxml2();
    // The writer owns the output buffer and frees it; there is nothing of ours to close.
    xmlOutputBufferPtr out =
        xmlOutputBufferCreateIO(Output::write, nullptr, output_.get(), nullptr);
    if (out) {
        writer_ = xmlNewTextWriter(out);
        if (!writer_) xmlOutputBufferClose(out);
    }
    // Begun as a document in UTF-8 all the same, whose declaration is not handed on: libxml2
    // writes the characters of attributes as a document's writer does only then.
    startDocument();
}

void XmlWriter::startDocument() {
    if (!writer_) {
        failed_ = true;
        return;
    }
    check(xmlTextWriterStartDocument(writer_, nullptr, "UTF-8", nullptr));
}

XmlWriter::~XmlWriter() {
    if (writer_) xmlFreeTextWriter(writer_);
    if (buffer_) xmlBufferFree(buffer_);
}

void XmlWriter::start(const char* name) {
    if (!failed_) check(xmlTextWriterStartElement(writer_, xml(name)));
}

void XmlWriter::attribute(const char* name, std::string_view value) {
    if (failed_) return;
    const std::string safe = xmlSafeText(value);
    check(xmlTextWriterWriteAttribute(writer_, xml(name), xml(safe.c_str())));
}

void XmlWriter::text(std::string_view text) {
    if (failed_ || text.empty()) return;
    const std::string safe = xmlSafeText(text);
    check(xmlTextWriterWriteString(writer_, xml(safe.c_str())));
}

void XmlWriter::end() {
    if (!failed_) check(xmlTextWriterEndElement(writer_));
}

bool XmlWriter::flush() {
    if (!failed_) check(xmlTextWriterFlush(writer_));
    return !failed_;
}

std::optional<std::string> XmlWriter::finish() {
    if (!failed_ && !fragment_) check(xmlTextWriterEndDocument(writer_));
    if (!failed_) check(xmlTextWriterFlush(writer_));
    if (failed_) return std::nullopt;
    if (!buffer_) return std::string();
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer_)),
                       static_cast<std::size_t>(xmlBufferLength(buffer_)));
}

}  // namespace tarvesko::exports
