// SPDX-License-Identifier: MIT
#include "export/odt_entries.h"

#include <optional>
#include <string>

#include "export/odt_styles.h"

namespace tarvesko::exports::odt {
namespace {

// Each start() is matched by an end(), and attributes have to follow their start() before any
// child or text. Two fields of `info` shape the result: landscape turns the page and pageNumbers
// adds a footer. The result is empty when the writer's finish() gives nothing, which addEntries
// checks.
std::optional<std::string> stylesXml(const DocumentInfo& info) {
    XmlWriter xml;
    xml.start("office:document-styles");
    declare(xml, {kOffice, kStyle, kText, kFo, kSvg});
    xml.attribute("office:version", kVersion);
    writeFontFaces(xml, {});
    xml.start("office:styles");
    xml.start("style:default-style");
    xml.attribute("style:family", "paragraph");
    // The size is that of a default CharacterLook, so text whose look sets no size of its own
    // agrees with the document model.
    xml.empty("style:text-properties", Attribute{"style:font-name", kDocumentFont},
              Attribute{"fo:font-size", pointsOf(CharacterLook{}.size)},
              Attribute{"fo:language", "ru"}, Attribute{"fo:country", "RU"});
    xml.end();
    xml.start("style:style");
    xml.attribute("style:name", "Standard");
    xml.attribute("style:family", "paragraph");
    xml.attribute("style:class", "text");
    xml.end();
    xml.end();
    xml.start("office:automatic-styles");
    xml.start("style:page-layout");
    xml.attribute("style:name", "Page");
    // Width and height are swapped together with the orientation word, as the word alone would not
    // turn the page. With 2cm margins the text is 17cm wide upright (21 - 4) and 25.7cm across
    // (29.7 - 4).
    xml.empty("style:page-layout-properties",
              Attribute{"fo:page-width", info.landscape ? "29.7cm" : "21cm"},
              Attribute{"fo:page-height", info.landscape ? "21cm" : "29.7cm"},
              Attribute{"style:print-orientation", info.landscape ? "landscape" : "portrait"},
              Attribute{"fo:margin-top", "2cm"}, Attribute{"fo:margin-bottom", "2cm"},
              Attribute{"fo:margin-left", "2cm"}, Attribute{"fo:margin-right", "2cm"});
    xml.end();
    // The footer below names this style, so both blocks hang on the same flag.
    if (info.pageNumbers) {
        xml.start("style:style");
        xml.attribute("style:name", "PageNumber");
        xml.attribute("style:family", "paragraph");
        xml.empty("style:paragraph-properties", Attribute{"fo:text-align", "center"});
        xml.end();
    }
    xml.end();
    xml.start("office:master-styles");
    xml.start("style:master-page");
    xml.attribute("style:name", "Standard");
    xml.attribute("style:page-layout-name", "Page");
    if (info.pageNumbers) {
        xml.start("style:footer");
        xml.start("text:p");
        xml.attribute("text:style-name", "PageNumber");
        // The element is left without text: the reader program puts in the number of the page it
        // is on.
        xml.start("text:page-number");
        xml.attribute("text:select-page", "current");
        xml.end();
        xml.end();
        xml.end();
    }
    xml.end();
    xml.end();
    xml.end();
    return xml.finish();
}

std::optional<std::string> metaXml(const DocumentInfo& info) {
    XmlWriter xml;
    xml.start("office:document-meta");
    declare(xml, {kOffice, kMeta, kDc});
    xml.attribute("office:version", kVersion);
    xml.start("office:meta");
    const auto element = [&xml](const char* name, std::string_view value) {
        xml.start(name);
        xml.text(value);
        xml.end();
    };
    element("meta:generator", "Тарвеско");
    element("dc:title", info.title);
    element("dc:subject", info.subject);
    element("dc:language", "ru-RU");
    // Creation and last change get the same string, written as given, so info.created must already
    // have the date form OpenDocument asks for.
    element("meta:creation-date", info.created);
    element("dc:date", info.created);
    xml.end();
    xml.end();
    return xml.finish();
}

std::optional<std::string> manifestXml() {
    XmlWriter xml;
    xml.start("manifest:manifest");
    declare(xml, {kManifest});
    xml.attribute("manifest:version", kVersion);
    // The entry "/" stands for the package as a whole; its media type comes from the same constant
    // as the mimetype entry, so the two agree.
    xml.empty("manifest:file-entry", Attribute{"manifest:full-path", "/"},
              Attribute{"manifest:version", kVersion}, Attribute{"manifest:media-type", kMimeType});
    // These names must match the entries addEntries puts in the package, content.xml among them,
    // which comes from its callback.
    for (const char* part : {"content.xml", "styles.xml", "meta.xml"})
        xml.empty("manifest:file-entry", Attribute{"manifest:full-path", part},
                  Attribute{"manifest:media-type", "text/xml"});
    xml.end();
    return xml.finish();
}

}  // namespace

// Call it right after the root element's start(): the declarations are attributes of the element
// then open. Each prefix used in the document has to be in the list.
void declare(XmlWriter& xml, std::initializer_list<Namespace> namespaces) {
    for (const Namespace& n : namespaces) xml.attribute(n.attribute, n.uri);
}

// All three XML texts are made before the first entry is added, so a false return leaves the
// package as it was. True says only that they were made: what becomes of the added entries is not
// reported here.
bool addEntries(ZipPackage& package, const DocumentInfo& info,
                const std::function<void(ZipPackage&)>& addContent) {
    std::optional<std::string> styles = stylesXml(info), meta = metaXml(info),
                               manifest = manifestXml();
    if (!styles || !meta || !manifest) return false;
    // Readers tell the format by the first entry: its name and bytes at fixed places, unpacked.
    package.add("mimetype", std::string(kMimeType), false);
    // The callback runs once, after the mimetype entry, and must add content.xml under that very
    // name, since the manifest lists it.
    addContent(package);
    package.add("styles.xml", std::move(*styles));
    package.add("meta.xml", std::move(*meta));
    package.add("META-INF/manifest.xml", std::move(*manifest));
    return true;
}

}  // namespace tarvesko::exports::odt
