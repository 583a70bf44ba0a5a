// SPDX-License-Identifier: MIT
#include "tests/workbook/zip_bytes.h"

#include <zip.h>

#include <stdexcept>

namespace tarvesko::testsupport {

// Builds workbook archives wholly in memory. The two format builders wrap the caller's XML in
// fixed part texts, collect name and contents pairs, and pass them to the one routine that zips
// them and returns the bytes. That routine has libzip write into a buffer source, whose bytes are
// read back only after the archive is closed. Caller strings enter the XML as they are, so markup
// characters in a sheet name must arrive escaped.
std::string zipBytes(const ZipParts& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Closing the archive drops its reference to the source. This extra one keeps the buffer alive
    // for the reading below, until zip_source_free gives it up.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("zip_open_from_source");
    for (const auto& [name, contents] : parts) {
        // The last 0 leaves the text with its owner: libzip does not copy it and reads it only
        // when zip_close writes, so `parts` must stay unchanged until then.
        zip_source_t* part = zip_source_buffer(archive, contents.data(), contents.size(), 0);
        zip_file_add(archive, name.c_str(), part, ZIP_FL_ENC_UTF_8);
    }
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close");
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    // At the end of the buffer the offset is the archive's length; without the seek back to 0 the
    // read would start past the last byte.
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

std::string xlsxBytes(const std::string& sheetData, const std::string& sharedStrings,
                      const std::vector<std::string>& sheetNames, const std::string& styles) {
    std::string sheets, relations;
    ZipParts parts;
    for (std::size_t i = 0; i < sheetNames.size(); ++i) {
        // The number ties three places together: i = 1 gives sheetId 2, relation rId2 and the part
        // sheet2.xml.
        const std::string n = std::to_string(i + 1);
        sheets +=
            "<sheet name=\"" + sheetNames[i] + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        relations += "<Relationship Id=\"rId" + n +
                     "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                     "relationships/worksheet\" Target=\"worksheets/sheet" +
                     n + ".xml\"/>";
        // Just the first sheet gets the caller's rows; later ones hold a single fixed inline
        // string in A1.
        parts.emplace_back(
            "xl/worksheets/sheet" + n + ".xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                (i == 0
                     ? sheetData
                     : "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>другой</t></is></c></row>") +
                "</sheetData></worksheet>");
    }
    relations +=
        "<Relationship Id=\"rIdS\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    // Empty styles leave out both the relation and the part, so no relation points at a missing
    // part. The letter ids rIdS and rIdT cannot clash with the numbered sheets.
    if (!styles.empty()) {
        relations +=
            "<Relationship Id=\"rIdT\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "styles\" Target=\"styles.xml\"/>";
        parts.emplace_back("xl/styles.xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet "
                           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                               styles + "</styleSheet>");
    }
    parts.emplace_back("xl/workbook.xml",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                       "relationships\"><sheets>" +
                           sheets + "</sheets></workbook>");
    parts.emplace_back("xl/_rels/workbook.xml.rels",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                           relations + "</Relationships>");
    parts.emplace_back("xl/sharedStrings.xml",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                           sharedStrings + "</sst>");
    return zipBytes(parts);
}

std::string odsBytes(const std::string& tables) {
    // Parts are added in list order, which puts mimetype first, where OpenDocument expects it.
    return zipBytes(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
         {"content.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
          "<office:spreadsheet>" +
              tables + "</office:spreadsheet></office:body></office:document-content>"}});
}

}  // namespace tarvesko::testsupport
