// SPDX-License-Identifier: MIT
#include "export/xml_writer.h"

#include <errno.h>
#include <libxml/xmlwriter.h>
#include <unistd.h>

#include <cstdint>

#include "calc/utf8.h"
#include "report/code_page.h"

namespace tarvesko::exports {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool allowedInXml(char32_t c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    return c != 0xFFFE && c != 0xFFFF;
}

const xmlChar* xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// libxml2's output to a descriptor, every byte written or the whole a failure; a write cut short
// by a signal goes on.
int writeAll(void* context, const char* bytes, int length) {
    const int descriptor = static_cast<int>(reinterpret_cast<std::intptr_t>(context));
    int done = 0;
    while (done < length) {
        const ssize_t wrote =
            ::write(descriptor, bytes + done, static_cast<std::size_t>(length - done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return -1;
        done += static_cast<int>(wrote);
    }
    return length;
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
    buffer_ = xmlBufferCreate();
    if (buffer_) writer_ = xmlNewTextWriterMemory(buffer_, 0);
    startDocument();
}

XmlWriter::XmlWriter(int descriptor) {
    if (descriptor >= 0) {
        // The writer owns the output buffer and frees it; without a close callback the
        // descriptor stays open.
        xmlOutputBufferPtr out = xmlOutputBufferCreateIO(
            writeAll, nullptr, reinterpret_cast<void*>(static_cast<std::intptr_t>(descriptor)),
            nullptr);
        if (out) {
            writer_ = xmlNewTextWriter(out);
            if (!writer_) xmlOutputBufferClose(out);
        }
    }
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

std::optional<std::string> XmlWriter::finish() {
    if (!failed_) check(xmlTextWriterEndDocument(writer_));
    if (!failed_) check(xmlTextWriterFlush(writer_));
    if (failed_) return std::nullopt;
    if (!buffer_) return std::string();
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer_)),
                       static_cast<std::size_t>(xmlBufferLength(buffer_)));
}

}  // namespace tarvesko::exports
