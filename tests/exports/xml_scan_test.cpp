// SPDX-License-Identifier: MIT
// The scan of XML in pieces against libxml2's parser, which the workbook check used before it:
// the same verdict on every document, whole, cut short or with a gap, and the same elements,
// attributes and texts handed on, wherever the pieces it is fed in break.
#include "export/xml_scan.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <xlsxwriter.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "export/c_numeric_locale.h"
#include "export/workbook_sheet.h"
#include "tests/support/package_reader.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko::exports {
namespace {

namespace fs = std::filesystem;

// What a document's parse handed on, as one text: "<name a=v>" for an element begun, "</name>"
// for its end, its texts as they came, joined.
struct Reading {
    bool wellFormed = false;
    std::string events;
};

class Recorder final : public XmlScanHandler {
  public:
    explicit Recorder(std::string& events) : events_(events) {}
    bool start(std::string_view name, std::span<const XmlAttribute> attributes) override {
        events_.append("<").append(name);
        for (const XmlAttribute& attribute : attributes) {
            // A namespace's declaration is none of the element's attributes to libxml2.
            if (attribute.name == "xmlns" ||
                (attribute.name.starts_with("xmlns:") && attribute.name.size() > 6))
                continue;
            events_.append(" ").append(attribute.name).append("=").append(attribute.value);
        }
        events_.append(">");
        return true;
    }
    bool end(std::string_view name) override {
        events_.append("</").append(name).append(">");
        return true;
    }
    bool text(std::string_view piece) override {
        events_.append(piece);
        return true;
    }

  private:
    std::string& events_;
};

// Fed in pieces of `piece` bytes (0: whole).
Reading scanned(const std::string& document, std::size_t piece) {
    Reading reading;
    Recorder recorder(reading.events);
    XmlScan scan(recorder);
    const std::size_t step = piece == 0 ? std::max<std::size_t>(document.size(), 1) : piece;
    bool going = true;
    for (std::size_t at = 0; going && at < document.size(); at += step)
        going = scan.feed(std::string_view(document).substr(at, step));
    reading.wellFormed = going && scan.finish();
    return reading;
}

void startElement(void* context, const xmlChar* name, const xmlChar* prefix, const xmlChar*, int,
                  const xmlChar**, int count, int, const xmlChar** attributes) {
    std::string& events = *static_cast<std::string*>(context);
    events.append("<").append(reinterpret_cast<const char*>(name));
    for (int i = 0; i < count; ++i) {
        const xmlChar** a = attributes + 5 * i;
        events.append(" ");
        if (a[1]) events.append(reinterpret_cast<const char*>(a[1])).append(":");
        events.append(reinterpret_cast<const char*>(a[0])).append("=");
        events.append(reinterpret_cast<const char*>(a[3]), std::size_t(a[4] - a[3]));
    }
    events.append(">");
    (void)prefix;
}

void endElement(void* context, const xmlChar* name, const xmlChar*, const xmlChar*) {
    static_cast<std::string*>(context)
        ->append("</")
        .append(reinterpret_cast<const char*>(name))
        .append(">");
}

void characters(void* context, const xmlChar* text, int length) {
    static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(text),
                                               std::size_t(length));
}

void dropError(void*, xmlErrorPtr) {}

// libxml2's push parser with the handlers the check had.
Reading parsed(const std::string& document) {
    Reading reading;
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = startElement;
    handler.endElementNs = endElement;
    handler.characters = characters;
    handler.ignorableWhitespace = characters;
    handler.serror = dropError;
    xmlParserCtxtPtr parser =
        xmlCreatePushParserCtxt(&handler, &reading.events, nullptr, 0, nullptr);
    xmlCtxtUseOptions(parser, XML_PARSE_NONET);
    const bool fed = xmlParseChunk(parser, document.data(), int(document.size()), 0) == 0;
    reading.wellFormed = xmlParseChunk(parser, nullptr, 0, 1) == 0 && fed && parser->wellFormed;
    xmlFreeParserCtxt(parser);
    return reading;
}

// Where two texts part, with what follows there in each, for a message.
std::string firstDifference(const std::string& got, const std::string& expected) {
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    return "at " + std::to_string(at) + ": \"" + got.substr(at, 60) + "\" against \"" +
           expected.substr(at, 60) + "\"";
}

// Both read `document` alike, fed whole or in pieces of `piece` bytes; the texts only where it
// is well-formed (libxml2 hands on a broken document's start, the scan stops at its first fault).
void expectReadAlike(const std::string& document, std::size_t piece) {
    const Reading expected = parsed(document);
    for (const std::size_t size : {std::size_t(0), piece}) {
        const Reading got = scanned(document, size);
        ASSERT_EQ(got.wellFormed, expected.wellFormed)
            << "pieces of " << size << " bytes, the document's end: \""
            << document.substr(document.size() - std::min<std::size_t>(document.size(), 80))
            << "\"";
        if (expected.wellFormed) {
            ASSERT_TRUE(got.events == expected.events)
                << "pieces of " << size << ": " << firstDifference(got.events, expected.events);
        }
    }
}

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

struct DocumentCase {
    const char* name;
    std::string document;
};

void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.name; }

class ScanLikeLibxml2 : public testing::TestWithParam<DocumentCase> {};

TEST_P(ScanLikeLibxml2, ReadsADocumentAsLibxml2Does) {
    const std::string& document = GetParam().document;
    for (const std::size_t piece : {1, 2, 3, 5, 64})
        ASSERT_NO_FATAL_FAILURE(expectReadAlike(document, piece));
}

std::string declared(const std::string& body) { return kDeclaration + body; }

const DocumentCase kDocumentCases[] = {
    {"Plain", declared("<a><b x=\"1\" y='2'>текст</b><c/></a>")},
    {"NoDeclaration", "<a>1</a>"},
    {"ByteOrderMark", "\xEF\xBB\xBF" + declared("<a/>")},
    {"SpacesAroundTheAttributesSign", declared("<a x = \"1\"\t\ny\n=\n'2' ></a >")},
    {"MiscAroundTheElement",
     declared("<!-- до --><?pi данные?>\n<a><!-- в -->x<?pi?>y</a>\n<!-- после -->\n")},
    // Not "&amp;" in a value, which libxml2's SAX2 hands on as "&#38;".
    {"References",
     declared("<a v=\"&lt;&#65;&#x436;&gt;\">&lt;&gt;&amp;&quot;&apos;&#1078;&#x1F600;</a>")},
    {"CharacterData", declared("<a>x<![CDATA[<b>&amp;]] ]>\r\n\r]]>y</a>")},
    {"LineEnds", declared("<a>1\r\n2\r3\n4\r</a>")},
    {"BracketsInAText", declared("<a>]] > ]]</a>")},
    {"Prefixes",
     declared(
         "<x:a xmlns:x=\"urn:x\" xmlns=\"urn:d\"><x:b x:c=\"1\" xml:space=\"preserve\"> </x:b></x:a>")},
    {"UndeclaredPrefix", declared("<x:a>1</x:a>")},
    {"Empty", ""},
    {"DeclarationAlone", kDeclaration},
    {"OnlySpaces", "  \n"},
    {"TextBeforeTheElement", declared("x<a/>")},
    {"TextAfterTheElement", declared("<a/>x")},
    {"TwoElements", declared("<a/><b/>")},
    {"WrongEnd", declared("<a><b></a></b>")},
    {"Unclosed", declared("<a><b></b>")},
    {"EndWithoutStart", declared("</a>")},
    {"LessThanInAValue", declared("<a x=\"<\"/>")},
    {"AttributeTwice", declared("<a x=\"1\" x=\"2\"/>")},
    {"AttributeWithoutValue", declared("<a x/>")},
    {"ValueWithoutQuotes", declared("<a x=1/>")},
    {"AttributesWithoutSpace", declared("<a x=\"1\"y=\"2\"/>")},
    {"UnknownEntity", declared("<a>&nbsp;</a>")},
    {"ReferenceToNoCharacter", declared("<a>&#0;</a>")},
    {"ReferenceToASurrogate", declared("<a>&#xD800;</a>")},
    {"AmpersandAlone", declared("<a>a & b</a>")},
    {"UnknownEntityInAValue", declared("<a x=\"&nbsp;\"/>")},
    {"EndOfCharacterDataInAText", declared("<a>]]></a>")},
    {"DoubleDashInAComment", declared("<a><!-- a -- b --></a>")},
    {"DeclarationNotFirst", " " + declared("<a/>")},
    {"DeclarationTwice", declared(declared("<a/>"))},
    {"ReservedTarget", declared("<a><?XML x?></a>")},
    {"ControlCharacter", declared("<a>\x01</a>")},
    {"LoneContinuationByte", declared("<a>\x80</a>")},
    {"SequenceCutShort", declared("<a>\xD0</a>")},
    {"OverlongSequence", declared("<a>\xC0\x80</a>")},
    {"EncodedSurrogate", declared("<a>\xED\xA0\x80</a>")},
    {"NoCharacterFFFE", declared("<a>\xEF\xBF\xBE</a>")},
    {"CharacterDataOutside", declared("<![CDATA[x]]><a/>")},
    {"NameStartsWithADigit", declared("<1a/>")},
    {"SpaceAfterTheLessThan", declared("< a/>")},
};

INSTANTIATE_TEST_SUITE_P(Documents, ScanLikeLibxml2, testing::ValuesIn(kDocumentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A DTD could declare entities that stand for any text: no part of a workbook has one, and the
// scan takes none for well-formed, where libxml2 reads one that declares nothing.
TEST(XmlScan, TakesADocumentWithADtdForBroken) {
    const std::string document = declared("<!DOCTYPE a><a>1</a>");
    ASSERT_TRUE(parsed(document).wellFormed);
    EXPECT_FALSE(scanned(document, 0).wellFormed);
}

// The sheet of a workbook as libxlsxwriter writes the plant's, texts with markup characters and
// a line break among its cells, and the smaller parts beside it.
std::vector<testsupport::ZipEntry> workbookParts(const fs::path& folder) {
    const CNumericLocale numbers;
    const fs::path path = folder / "книга.xlsx";
    std::string tmpdir = folder.string();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    if (!book) return {};
    lxw_format* wrap = workbook_add_format(book);
    format_set_text_wrap(wrap);
    SheetWriter sheet(workbook_add_worksheet(book, "Источники"));
    sheet.heading(0, 0, 2, "Выбросы & <итоги>", wrap);
    for (lxw_row_t row = 1; row < 6; ++row) {
        sheet.text(row, 0, "Цех \"" + std::to_string(row) + "\"\r\nучасток", wrap);
        sheet.number(row, 1, 0.05217 * row, wrap);
        sheet.blank(row, 2, wrap);
    }
    sheet.height(6, 30);
    if (workbook_close(book) != LXW_NO_ERROR) return {};
    return testsupport::unzip(testsupport::readFile(path));
}

// Each part of a workbook, cut at every length and with gaps of many lengths at many places, as
// a scratch file that ran out of room leaves it: read alike, in pieces that break everywhere.
TEST(XmlScan, ReadsAWorkbooksPartsCutShortOrWithGapsAsLibxml2Does) {
    testsupport::ScratchFolder scratch;
    const std::vector<testsupport::ZipEntry> parts = workbookParts(scratch.path());
    ASSERT_GE(parts.size(), 8u);
    std::size_t variants = 0;
    for (const testsupport::ZipEntry& part : parts) {
        // The theme is the library's own, always the same, and the largest: left out.
        if ((!part.name.ends_with(".xml") && !part.name.ends_with(".rels")) ||
            part.name.starts_with("xl/theme/"))
            continue;
        const std::string& whole = part.bytes;
        ASSERT_TRUE(parsed(whole).wellFormed) << part.name;
        for (std::size_t length = 0; length <= whole.size(); ++length, ++variants)
            ASSERT_NO_FATAL_FAILURE(expectReadAlike(whole.substr(0, length), 1 + variants % 13))
                << part.name << " cut at " << length;
        for (std::size_t from = 0; from < whole.size(); from += 7) {
            for (std::size_t gap = 1; gap < 120 && from + gap <= whole.size(); gap += 7) {
                const std::string damaged = whole.substr(0, from) + whole.substr(from + gap);
                ASSERT_NO_FATAL_FAILURE(expectReadAlike(damaged, 1 + variants++ % 13))
                    << part.name << " without " << gap << " bytes from " << from;
            }
        }
    }
    EXPECT_GT(variants, 5000u);
}

// A handler's false stops the scan there: the document is taken for broken.
TEST(XmlScan, StopsWhereItsHandlerSaysSo) {
    struct StopAtB final : XmlScanHandler {
        std::string seen;
        bool start(std::string_view name, std::span<const XmlAttribute>) override {
            seen.append(name);
            return name != "b";
        }
        bool end(std::string_view) override { return true; }
        bool text(std::string_view) override { return true; }
    } handler;
    XmlScan scan(handler);
    EXPECT_FALSE(scan.feed(declared("<a><b/><c/></a>")));
    EXPECT_FALSE(scan.finish());
    EXPECT_EQ(handler.seen, "ab");
}

}  // namespace
}  // namespace tarvesko::exports
