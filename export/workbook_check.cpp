// SPDX-License-Identifier: MIT
#include "export/workbook_check.h"

#include <libxml/parser.h>
#include <zip.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "export/libxml2_setup.h"

namespace tarvesko::exports {
namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
struct ParserFreer {
    void operator()(xmlParserCtxtPtr parser) const { xmlFreeParserCtxt(parser); }
};

// Where a sheet's rows and cells have got to; a cell's reference ("AB12") is its column's letters
// and its row's number.
struct SheetOrder {
    bool sheet = false;  // rows and cells are checked
    bool broken = false;
    std::uint64_t row = 0;     // the current row's number, 0 before the first
    std::uint64_t column = 0;  // of the last cell in the row, 1 for A, 0 before the first
    xmlParserCtxtPtr parser = nullptr;

    void stop() {
        broken = true;
        xmlStopParser(parser);
    }
};

// The value of the attribute `name` among SAX2's (local name, prefix, URI, value, end) fives.
std::string_view attributeOf(const xmlChar** attributes, int count, const char* name) {
    for (int i = 0; i < count; ++i) {
        const xmlChar** a = attributes + 5 * i;
        if (a[1] == nullptr && std::strcmp(reinterpret_cast<const char*>(a[0]), name) == 0)
            return {reinterpret_cast<const char*>(a[3]), static_cast<std::size_t>(a[4] - a[3])};
    }
    return {};
}

// The digits as a number, 0 when there are none, anything else or too many.
std::uint64_t numberOf(std::string_view digits) {
    if (digits.empty() || digits.size() > 9) return 0;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + std::uint64_t(c - '0');
    }
    return value;
}

void startElement(void* context, const xmlChar* name, const xmlChar*, const xmlChar*, int,
                  const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    auto& order = *static_cast<SheetOrder*>(context);
    if (!order.sheet || order.broken) return;
    const std::string_view element = reinterpret_cast<const char*>(name);
    if (element == "row") {
        const std::uint64_t row = numberOf(attributeOf(attributes, attributeCount, "r"));
        if (row <= order.row) return order.stop();
        order.row = row;
        order.column = 0;
    } else if (element == "c") {
        const std::string_view reference = attributeOf(attributes, attributeCount, "r");
        std::size_t letters = 0;
        std::uint64_t column = 0;
        while (letters < reference.size() && letters < 3 && reference[letters] >= 'A' &&
               reference[letters] <= 'Z')
            column = column * 26 + std::uint64_t(reference[letters++] - 'A' + 1);
        if (column <= order.column || numberOf(reference.substr(letters)) != order.row)
            return order.stop();
        order.column = column;
    }
}

void dropError(void*, xmlErrorPtr) {}

// Reads the entry through a push parser; false when it cannot be read whole (libzip checks its
// CRC at its end) or is not well-formed, or a sheet's rows or cells are out of order.
bool isWholeEntry(zip_t* archive, zip_uint64_t index, bool sheet) {
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry) return false;
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = startElement;
    handler.serror = dropError;
    SheetOrder order;
    order.sheet = sheet;
    std::unique_ptr<xmlParserCtxt, ParserFreer> parser(
        xmlCreatePushParserCtxt(&handler, &order, nullptr, 0, nullptr));
    if (!parser) return false;
    order.parser = parser.get();
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET);
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t got = zip_fread(entry.get(), buffer, sizeof buffer);
        if (got < 0) return false;
        if (got == 0) break;
        if (xmlParseChunk(parser.get(), buffer, int(got), 0) != 0 || order.broken) return false;
    }
    return xmlParseChunk(parser.get(), nullptr, 0, 1) == 0 && parser->wellFormed && !order.broken;
}

}  // namespace

bool isWholeWorkbook(const std::string& path) {
    setUpLibxml2();
    int error = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) return false;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count <= 0) return false;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        const char* name = zip_get_name(archive.get(), i, 0);
        if (!name) return false;
        const bool sheet = std::string_view(name).rfind("xl/worksheets/", 0) == 0;
        if (!isWholeEntry(archive.get(), i, sheet)) return false;
    }
    return true;
}

}  // namespace tarvesko::exports
