// SPDX-License-Identifier: MIT
#include "export/odt_package.h"

#include <string_view>
#include <vector>

#include "export/odt_body.h"
#include "export/odt_entries.h"
#include "export/odt_styles.h"
#include "export/odt_table_shape.h"
#include "export/xml_writer.h"
#include "export/zip_package.h"

namespace tarvesko::exports {

using namespace odt;

namespace {

// content.xml up to its first block.
void startContent(XmlWriter& xml, const Styles& styles,
                  const std::vector<const TableShape*>& tables, const DocumentInfo& info) {
    xml.start("office:document-content");
    declare(xml, {kOffice, kStyle, kText, kTable, kFo, kSvg, kXlink});
    xml.attribute("office:version", kVersion);
    writeFontFaces(xml, styles.fonts());
    xml.start("office:automatic-styles");
    styles.write(xml);
    // The 0 here and the one given to BodyWriter in contentXml must agree, as tables are named by
    // that number; pieces laid out apart count from 1.
    writeTableStyles(xml, tables, textWidthOf(info), 0);
    writeCellStyle(xml);
    if (anyByContent(tables)) writeKeptRowStyle(xml);
    writeListStyle(xml);
    xml.end();
    xml.start("office:body");
    // Root, body and text stay open for the blocks; endContent's three end() calls close them.
    xml.start("office:text");
}

void endContent(XmlWriter& xml) {
    xml.end();
    xml.end();
    xml.end();
}

std::optional<std::string> contentXml(const Document& document, const DocumentInfo& info) {
    // The looks are gathered from the whole document first, because the automatic styles are
    // written ahead of the body that refers to them.
    Styles styles(document);
    std::vector<TableShape> tables;
    for (const Block& block : document.body)
        if (const auto* table = std::get_if<Table>(&block)) tables.push_back(shapeOf(*table));
    std::vector<const TableShape*> shapes;
    // Pointers are taken only once `tables` has stopped growing, since a push_back could move its
    // elements.
    for (const TableShape& table : tables) shapes.push_back(&table);
    XmlWriter xml;
    startContent(xml, styles, shapes, info);
    std::size_t count = 0;
    BodyWriter body(xml, styles, 0, count);
    // Counts tables only, in the order of the first loop: for paragraph, table, paragraph, table
    // the shapes used are 0 and 1.
    std::size_t next = 0;
    for (const Block& block : document.body) {
        if (const auto* p = std::get_if<Paragraph>(&block))
            body.paragraph(*p);
        else
            body.table(std::get<Table>(block), tables[next++]);
    }
    // Ends what the body still has open, so that endContent's calls close the outer elements.
    body.finish();
    endContent(xml);
    return xml.finish();
}

}  // namespace

double tableAreaInPoints(bool landscape) {
    // Centimetres to points, 72 to an inch of 2.54 cm: 17 cm gives about 481.9.
    return (landscape ? kLandscapeTextWidthCm : kTextWidthCm) * 72 / 2.54;
}

std::optional<std::string> odtPackage(const Document& document, const DocumentInfo& info) {
    std::optional<std::string> content = contentXml(document, info);
    ZipPackage package(info.modified);
    // `content` is tested first, so the callback never dereferences an empty optional; it moves
    // the string out and so can serve one call only.
    if (!content || !addEntries(package, info, [&content](ZipPackage& to) {
            to.add("content.xml", std::move(*content));
        }))
        return std::nullopt;
    return package.finish();
}

}  // namespace tarvesko::exports
