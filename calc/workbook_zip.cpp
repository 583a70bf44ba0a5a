// SPDX-License-Identifier: MIT
#include "calc/workbook_zip.h"

#include <cstring>
#include <mutex>
#include <optional>

namespace tarvesko::workbook {
namespace {

// Every caller words a failure of its own; libxml2's own lines on standard error are dropped.
void quiet(void*, const char*, xmlParserSeverities, xmlTextReaderLocatorPtr) {}

// Run by every `XmlPart` before it makes a reader; `call_once` keeps two threads from initialising
// libxml2 together.
void setUpParser() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// The name belongs to the reader and must not be freed. A node without one gives "", so `strcmp`
// never meets a null.
const char* localName(xmlTextReaderPtr reader) {
    const xmlChar* name = xmlTextReaderConstLocalName(reader);
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace

ZipBook::ZipBook(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads `bytes` in place, so they must outlive
    // the book.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source) {
        archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        // An opened archive owns its source and frees it; after a failed open it is still ours to
        // free.
        if (!archive_) zip_source_free(source);
    }
    zip_error_fini(&error);
}

ZipBook::~ZipBook() {
    // Discarding closes the archive without writing. Parts read through it, so they must be
    // destroyed before the book.
    if (archive_) zip_discard(archive_);
}

bool ZipBook::has(const std::string& name) const {
    return archive_ && zip_name_locate(archive_, name.c_str(), 0) >= 0;
}

std::optional<std::string> ZipBook::small(const std::string& name, std::size_t limit) const {
    if (!archive_) return std::nullopt;
    zip_file_t* file = zip_fopen(archive_, name.c_str(), 0);
    if (!file) return std::nullopt;
    // One byte over the limit tells a part that fits from one too long: with a limit of 100,
    // reading 101 bytes means refusal.
    std::string bytes(limit + 1, '\0');
    const zip_int64_t got = zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    if (got < 0 || static_cast<std::size_t>(got) > limit) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

XmlPart::XmlPart(const ZipBook& book, const std::string& name) {
    setUpParser();
    if (!book.isOpen()) return;
    // Opened before the reader is made, as `readChunk` reads from it. The reader keeps `this` as
    // its context, so the part must stay at one address.
    file_ = zip_fopen(book.archive(), name.c_str(), 0);
    if (!file_) return;
    // Neither the network nor entities defined in the part: a part is plain data.
    reader_ = xmlReaderForIO(
        &XmlPart::readChunk, nullptr, this, name.c_str(), nullptr,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
    if (reader_) xmlTextReaderSetErrorHandler(reader_, quiet, nullptr);
}

XmlPart::~XmlPart() {
    // The reader goes first, since it draws on the file through `readChunk`.
    if (reader_) xmlFreeTextReader(reader_);
    if (file_) zip_fclose(file_);
}

// Returns 0 at the part's end and -1 for a fault, as libxml2 expects. A part of exactly
// `kMaxPartBytes` passes; one byte more fails, and `read_` stays above the cap so that
// `tooLarge()` can tell this from bad XML.
int XmlPart::readChunk(void* self, char* buffer, int length) {
    auto* part = static_cast<XmlPart*>(self);
    if (part->read_ > kMaxPartBytes) return -1;
    const zip_int64_t got = zip_fread(part->file_, buffer, static_cast<zip_uint64_t>(length));
    if (got < 0) return -1;
    part->read_ += static_cast<std::size_t>(got);
    return part->read_ > kMaxPartBytes ? -1 : static_cast<int>(got);
}

// A fault is final: once `failed_` is set the reader is not asked again.
bool XmlPart::next() {
    if (!reader_ || failed_) return false;
    const int result = xmlTextReaderRead(reader_);
    if (result < 0) failed_ = true;
    return result == 1;
}

// An element written `<a/>` gives a start and no end node, so a caller waiting for `isEnd` must
// check `isEmpty` first.
bool XmlPart::isStart(const char* name) const {
    return xmlTextReaderNodeType(reader_) == XML_READER_TYPE_ELEMENT &&
           std::strcmp(localName(reader_), name) == 0;
}

bool XmlPart::isEnd(const char* name) const {
    return xmlTextReaderNodeType(reader_) == XML_READER_TYPE_END_ELEMENT &&
           std::strcmp(localName(reader_), name) == 0;
}

bool XmlPart::isEmpty() const { return xmlTextReaderIsEmptyElement(reader_) == 1; }

// Whitespace nodes count as text, so indentation between elements is reported too.
bool XmlPart::isText() const {
    const int type = xmlTextReaderNodeType(reader_);
    return type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
           type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE || type == XML_READER_TYPE_WHITESPACE;
}

int XmlPart::depth() const { return xmlTextReaderDepth(reader_); }

std::string XmlPart::text() const {
    const xmlChar* value = xmlTextReaderConstValue(reader_);
    return value ? reinterpret_cast<const char*>(value) : "";
}

std::string XmlPart::attribute(const char* name, const char* ns) const {
    xmlChar* value =
        ns ? xmlTextReaderGetAttributeNs(reader_, reinterpret_cast<const xmlChar*>(name),
                                         reinterpret_cast<const xmlChar*>(ns))
           : xmlTextReaderGetAttribute(reader_, reinterpret_cast<const xmlChar*>(name));
    // An absent attribute and an empty one look the same to the caller. The value is a copy made
    // by libxml2, hence `xmlFree`.
    if (!value) return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// Leaves the reader on the node after the element, so calling `next()` straight away would pass
// over that node.
bool XmlPart::skip() {
    if (!reader_ || failed_) return false;
    const int result = xmlTextReaderNext(reader_);
    if (result < 0) failed_ = true;
    return result == 1;
}

}  // namespace tarvesko::workbook
