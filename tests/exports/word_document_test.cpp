// SPDX-License-Identifier: MIT
// The report as an OpenDocument text: the package, what word processors need of its tables, the
// look of the formulas, its title, and the whole report's text as LibreOffice reads it.
#include "export/word_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "desktop/footer_settings.h"
#include "export/export_facts.h"
#include "export/odt_package.h"
#include "export/odt_styles.h"
#include "export_fixture.h"
#include "libre_office.h"
#include "report/report_sink.h"
#include "report/report_writer.h"
#include "report/summary_table.h"
#include "tests/support/package_reader.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// Checked twice: as the raw bytes right after the first entry's name, and as the media type the
// manifest gives for "/", the package itself.
constexpr std::string_view kMimeType = "application/vnd.oasis.opendocument.text";

// Writes the report under the default footer. A failed export is a non-fatal failure here and
// yields an empty string, so the caller's test goes on and has to bear a package without entries;
// several tests assert on the tree's root or on a count before they index.
std::string odtOf(const RunOutcome& data) {
    const std::optional<std::string> bytes = exports::wordDocument(data, defaultFooter());
    EXPECT_TRUE(bytes);
    return bytes.value_or("");
}

// Unpacks the whole package on each call, for tests that look at one or two parts. A test that
// goes through many entries unzips once and uses entryBytes itself.
std::string partOf(const std::string& odt, std::string_view part) {
    return entryBytes(unzip(odt), part);
}

// The dates of the package in a zone the expectations can name.
void useUtc() {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
}

// How many times a repeat or span attribute counts an element: ODF takes a missing one as 1, so a
// column without table:number-columns-repeated is one column, and one with "3" is three.
int repeated(const xmlNode* element, const char* attribute) {
    const std::string value = attributeOf(element, attribute);
    return value.empty() ? 1 : std::atoi(value.c_str());
}

// The rows of a table, those of its header part included, in order.
std::vector<const xmlNode*> rowsOf(const xmlNode* table) {
    // Gathered from the table's direct children and those of its header part, not from all
    // descendants, so the rows of a table nested in a cell are not taken for rows of the outer
    // one.
    std::vector<const xmlNode*> rows;
    for (const xmlNode* child = table->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (nameOf(child) == "table:table-row") rows.push_back(child);
        if (nameOf(child) == "table:table-header-rows")
            for (const xmlNode* row : childrenNamed(child, "table:table-row")) rows.push_back(row);
    }
    return rows;
}

// One text for each table:table-cell, in order. A covered cell is another element and gives no
// text, so the result can be shorter than the table is wide.
std::vector<std::string> cellTexts(const xmlNode* row) {
    std::vector<std::string> texts;
    for (const xmlNode* cell : childrenNamed(row, "table:table-cell"))
        texts.push_back(textOf(cell));
    return texts;
}

// Looks at the raw bytes first, because an unzipper would hide the layout at the front of the
// file, and then at the entries as unpacked.
TEST(WordDocument, PackageBeginsWithItsStoredMimetype) {
    const std::string odt = odtOf(runOutcomeOf(goldenCases()[0].input));
    // Readers tell the format by the bytes of the first local header and what follows it.
    ASSERT_GT(odt.size(), 38 + kMimeType.size());
    // Offsets within a ZIP local file header: the signature at 0, the compression method at 8, the
    // lengths of name and extra field at 26 and 28, the name at 30. With a name of 8 bytes and no
    // extra field the data begins at 30 + 8 = 38, where the media type is looked for.
    EXPECT_EQ(odt.substr(0, 4), "PK\x03\x04");
    EXPECT_EQ(odt.substr(8, 2), std::string(2, '\0')) << "the mimetype entry is stored";
    // The length 4 is given because the literal holds zero bytes: built from the pointer alone the
    // string would end after its first byte. Little-endian, 08 00 is a name length of 8 and 00 00
    // an extra length of 0.
    EXPECT_EQ(odt.substr(26, 4), std::string("\x08\0\0\0", 4)) << "name of 8, no extra field";
    EXPECT_EQ(odt.substr(30, 8), "mimetype");
    EXPECT_EQ(odt.substr(38, kMimeType.size()), kMimeType);

    const std::vector<ZipEntry> entries = unzip(odt);
    // Compared as a vector, so the order of the entries is fixed along with their names. A new
    // entry in the package has to be added here and, if the manifest lists it, to the map below.
    std::vector<std::string> names;
    for (const ZipEntry& entry : entries) names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"mimetype", "content.xml", "styles.xml", "meta.xml",
                                               "META-INF/manifest.xml"}));
    // Stops the test before entries[0] is read from an empty vector.
    ASSERT_FALSE(entries.empty());
    EXPECT_TRUE(entries[0].stored);

    const XmlTree manifest(entryBytes(entries, "META-INF/manifest.xml"));
    // A map, so the order of the manifest's entries is free. The expected one has neither the
    // mimetype nor the manifest itself, and listing either would fail the comparison.
    std::map<std::string, std::string> listed;
    for (const xmlNode* entry : elementsNamed(manifest.root(), "manifest:file-entry"))
        listed[attributeOf(entry, "manifest:full-path")] =
            attributeOf(entry, "manifest:media-type");
    EXPECT_EQ(listed, (std::map<std::string, std::string>{{"/", std::string(kMimeType)},
                                                          {"content.xml", "text/xml"},
                                                          {"styles.xml", "text/xml"},
                                                          {"meta.xml", "text/xml"}}));
}

// What made Writer show a nearly empty page: a table declaring fewer columns than its rows have
// cells, and tables standing directly in a row.
TEST(WordDocument, TablesDeclareTheirColumnsAndStandWhereTablesMay) {
    // Runs over each golden case, with its file name in the trace, since the tables' rows depend
    // on the material and method of the case.
    for (const GoldenCase& c : goldenCases()) {
        SCOPED_TRACE(c.file);
        const XmlTree content(partOf(odtOf(runOutcomeOf(c.input)), "content.xml"));
        ASSERT_TRUE(content.root());
        const std::vector<const xmlNode*> tables = elementsNamed(content.root(), "table:table");
        EXPECT_EQ(tables.size(), 2u) << "the composition and the summary";
        for (const xmlNode* table : tables) {
            // A table may stand in the text or in a cell. One whose parent is a table:table-row
            // fails here, and the parent's name is printed.
            const std::string parent = nameOf(table->parent);
            EXPECT_TRUE(parent == "office:text" || parent == "table:table-cell") << parent;
            // The width the table declares: the sum over its column elements, each counted as
            // often as it repeats. Two columns, the second repeated 3 times, make 1 + 3 = 4.
            int declared = 0;
            for (const xmlNode* column : childrenNamed(table, "table:table-column"))
                declared += repeated(column, "table:number-columns-repeated");
            const std::vector<const xmlNode*> rows = rowsOf(table);
            EXPECT_FALSE(rows.empty());
            for (const xmlNode* row : rows) {
                int cells = 0;
                for (const char* kind : {"table:table-cell", "table:covered-table-cell"})
                    for (const xmlNode* cell : childrenNamed(row, kind))
                        cells += repeated(cell, "table:number-columns-repeated") *
                                 repeated(cell, "table:number-columns-spanned");
                EXPECT_EQ(cells, declared);
            }
        }
    }
}

// Collects the names defined in both XML parts, then looks up each name the body uses. A paragraph
// may use a style of styles.xml as well as one of content.xml, so neither part is enough alone.
TEST(WordDocument, EveryStyleUsedIsDefined) {
    const std::string odt = odtOf(runOutcomeOf(goldenCases()[0].input));
    const XmlTree content(partOf(odt, "content.xml")), styles(partOf(odt, "styles.xml"));
    // One set for all families: a name counts as defined whichever kind of element defines it, so
    // a span naming a table's style would not be noticed here.
    std::set<std::string> defined;
    for (const XmlTree* tree : {&content, &styles})
        for (const char* kind : {"style:style", "text:list-style", "style:page-layout"})
            for (const xmlNode* style : elementsNamed(tree->root(), kind))
                defined.insert(attributeOf(style, "style:name"));
    // A content.xml without a body makes at(0) throw, which GoogleTest reports as a failure of
    // this test.
    const xmlNode* body = elementsNamed(content.root(), "office:body").at(0);
    std::size_t uses = 0;
    for (const char* element : {"text:p", "text:span", "text:list", "table:table",
                                "table:table-column", "table:table-cell"})
        for (const xmlNode* node : elementsNamed(body, element)) {
            // Paragraphs, spans and lists name their style in text:style-name, tables and their
            // parts in table:style-name. Both are asked of each element, and the one it lacks
            // reads as empty and is skipped.
            for (const char* attribute : {"text:style-name", "table:style-name"}) {
                const std::string name = attributeOf(node, attribute);
                if (name.empty()) continue;
                ++uses;
                EXPECT_TRUE(defined.count(name)) << element << " uses " << name;
            }
        }
    // Keeps the loops above from passing because they found nothing to check.
    EXPECT_GT(uses, 100u);
}

// A cell without a style of its own takes its column's default cell style: every cell of the
// report is framed and padded, whichever way it names its style.
TEST(WordDocument, EveryCellIsFramedByItsOwnOrItsColumnsStyle) {
    // Styles are looked up in content.xml alone, so the cell styles have to be defined there for
    // this test to find them.
    const XmlTree content(partOf(odtOf(runOutcomeOf(goldenCases()[0].input)), "content.xml"));
    std::map<std::string, const xmlNode*> styles;
    for (const xmlNode* style : elementsNamed(content.root(), "style:style"))
        styles[attributeOf(style, "style:name")] = style;
    // The cell property of a style, or an empty string when the style is unknown or has no cell
    // properties. Empty differs from both values expected below, so a cell without a usable style
    // fails instead of being passed over.
    const auto property = [&styles](const std::string& style, const char* attribute) {
        const auto at = styles.find(style);
        if (at == styles.end()) return std::string();
        for (const xmlNode* p : childrenNamed(at->second, "style:table-cell-properties"))
            return attributeOf(p, attribute);
        return std::string();
    };
    std::size_t cells = 0;
    for (const xmlNode* table : elementsNamed(content.root(), "table:table")) {
        // One default style for each column, with repeated columns written out: a column element
        // repeated 3 times adds its style name three times. That lets a cell's position index the
        // vector directly.
        std::vector<std::string> defaults;
        for (const xmlNode* column : childrenNamed(table, "table:table-column"))
            defaults.insert(defaults.end(), repeated(column, "table:number-columns-repeated"),
                            attributeOf(column, "table:default-cell-style-name"));
        for (const xmlNode* row : rowsOf(table)) {
            std::size_t c = 0;
            for (const xmlNode* cell : childrenNamed(row, "table:table-cell")) {
                std::string style = attributeOf(cell, "table:style-name");
                // The cell's own style comes first and the column's default stands in only where
                // it names none. The bound keeps a row with more cells than declared columns from
                // reading past the end; such a cell keeps an empty style and fails the checks.
                if (style.empty() && c < defaults.size()) style = defaults[c];
                EXPECT_EQ(property(style, "fo:border"), "0.5pt solid #000000") << c;
                EXPECT_EQ(property(style, "fo:padding"), "0.05cm") << c;
                ++c;
                ++cells;
            }
        }
    }
    // The checks above run once per cell, so without this a report with no cells at all would
    // pass.
    EXPECT_GT(cells, 10u);
}

// A run's look as the spans round its text set it, the outer first: its size (the report's 1 to
// 7, 3 where nothing sets it), weight, slant and position.
std::string lookAsRead(const xmlNode* text, const std::map<std::string, const xmlNode*>& styles) {
    // Climbs from the text to its paragraph and puts each span in front of those already found.
    // The climb meets the inner span first, so the vector ends up with the outer first.
    std::vector<const xmlNode*> spans;
    for (const xmlNode* at = text->parent; at && nameOf(at) != "text:p"; at = at->parent)
        if (nameOf(at) == "text:span") spans.insert(spans.begin(), at);
    // The look where no span sets anything: 12pt is the report's size 3. The other three start
    // empty, which stands for normal.
    std::string size = "12pt", weight, slant, position;
    // Applied from the outer span to the inner, so an inner value replaces an outer one. A
    // subscript span inside a 13.5 pt span keeps the outer size and adds its position.
    for (const xmlNode* span : spans) {
        const auto style = styles.find(attributeOf(span, "text:style-name"));
        // Equal to no expected look, so a span naming a style that isn't defined shows up as a
        // mismatch.
        if (style == styles.end()) return "undefined style";
        for (const xmlNode* p : childrenNamed(style->second, "style:text-properties")) {
            // Leaves the value alone when the style lacks the attribute; otherwise a span that
            // sets just the position would wipe out the size of the span round it.
            const auto set = [p](std::string& to, const char* attribute) {
                if (std::string value = attributeOf(p, attribute); !value.empty()) to = value;
            };
            set(size, "fo:font-size");
            set(weight, "fo:font-weight");
            set(slant, "fo:font-style");
            set(position, "style:text-position");
        }
    }
    // The three separators are there even when the parts are empty, so plain text reads as "12pt"
    // and three blanks. The expectation in the test below is put together in the same form, and
    // the two have to change together.
    return size + " " + weight + " " + slant + " " + position;
}

// The runs of one look that all of a paragraph's runs share are bare text in one span round
// them: each run still reads as its own look, a line break that begins or ends an empty line
// (which is as high as the size it is in) stays outside the spans, and a link keeps its spans.
TEST(WordDocument, RunsKeepTheirLooksInsideTheSpanOfTheLookTheyShare) {
    using exports::CharacterLook;
    using exports::Run;
    // The look of a run in these cases; size 3 is the one that needs no style.
    const auto look = [](int size, bool bold = false, bool italic = false,
                         exports::Script script = exports::Script::Normal) {
        CharacterLook l;
        l.size = size;
        l.bold = bold;
        l.italic = italic;
        l.script = script;
        return l;
    };
    // A line break as a run of its own: no text, the break flag set and a default look. That look
    // differs from its neighbours' size 4, yet the first case still expects one span round them
    // all, so a break's look must not count against sharing.
    const Run br{{}, "", true, {}};
    const auto sub = exports::Script::Sub;
    // The last field is the number of text:span elements expected in the paragraph, nested ones
    // included.
    struct Case {
        const char* what;
        std::vector<Run> runs;
        std::size_t spans;
    };
    // How the counts come about: a subscript among runs of one size is the shared span and one
    // inside it, 2. With "а", break, "б", break, the span holds the first three and the last break
    // stays outside, 1. Two breaks in a row make an empty line, so the span has to close before it
    // and another opens for "б", 2. For sizes 3, 5, 3 in bold, bold is shared and size 5 alone
    // needs an inner span, 2.
    const std::vector<Case> cases = {
        {"13.5 pt throughout, a subscript within",
         {{look(4), "М", false, {}},
          {look(4, false, false, sub), "ок", false, {}},
          {look(4), " = 1", false, {}},
          br,
          {look(4), "где", false, {}}},
         2},
        {"ending in a line break",
         {{look(4), "а", false, {}}, br, {look(4), "б", false, {}}, br},
         1},
        {"beginning with a line break",
         {br, {look(4), "а", false, {}}, {look(4), "б", false, {}}},
         1},
        {"an empty line within", {{look(4), "а", false, {}}, br, br, {look(4), "б", false, {}}}, 2},
        {"an empty run ending a line within",
         {{look(4), "а", false, {}}, br, {look(4), "", false, {}}, br, {look(4), "б", false, {}}},
         3},
        {"a link", {{look(4), "а", false, "http://x"}, {look(4), "б", false, {}}}, 2},
        {"bold italic throughout, a subscript between",
         {{look(4, true, true), "а", false, {}},
          {look(4, true, true, sub), "б", false, {}},
          {look(4, true, true), "в", false, {}}},
         2},
        {"sizes differ, all bold",
         {{look(3, true), "а", false, {}},
          {look(5, true), "б", false, {}},
          {look(3, true), "в", false, {}}},
         2},
        {"one run", {{look(4), "а", false, {}}}, 1},
        {"nothing shared", {{look(4), "а", false, {}}, {look(5), "б", false, {}}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exports::Paragraph p;
        p.runs = c.runs;
        exports::Document document;
        document.body.push_back(p);
        // The same runs go through the writer twice, as a plain paragraph and as a list item, and
        // the loop below holds both to the same expectations.
        p.list = 1;  // as a list item too
        document.body.push_back(p);
        const std::optional<std::string> odt = exports::odtPackage(document, {});
        ASSERT_TRUE(odt);
        const XmlTree content(partOf(*odt, "content.xml"));
        std::map<std::string, const xmlNode*> styles;
        for (const xmlNode* style : elementsNamed(content.root(), "style:style"))
            styles[attributeOf(style, "style:name")] = style;
        const std::vector<const xmlNode*> paragraphs = elementsNamed(content.root(), "text:p");
        ASSERT_EQ(paragraphs.size(), 2u);
        for (const xmlNode* read : paragraphs) {
            EXPECT_EQ(elementsNamed(read, "text:span").size(), c.spans);
            // The texts and breaks in order, each with its look as read.
            std::vector<const xmlNode*> leaves;
            // Collects text nodes and line breaks in document order, going down through spans and
            // links. It is a std::function because it calls itself.
            const std::function<void(const xmlNode*)> walk = [&](const xmlNode* node) {
                for (const xmlNode* child = node->children; child; child = child->next) {
                    if (child->type == XML_TEXT_NODE ||
                        (child->type == XML_ELEMENT_NODE && nameOf(child) == "text:line-break"))
                        leaves.push_back(child);
                    else
                        walk(child);
                }
            };
            walk(read);
            // Bare runs one after the other are one text of the document.
            std::size_t next = 0;
            // What is left of the text node being matched; the next leaf is taken once it is
            // empty. Runs "а" and "б" sharing a look arrive as one node "аб": the first run takes
            // "а" and leaves "б" for the second.
            std::string unread;
            const xmlNode* leaf = nullptr;
            for (std::size_t r = 0; r < c.runs.size(); ++r) {
                const Run& run = c.runs[r];
                // An empty run leaves no text node behind, so asking for a leaf here would put
                // every later run one leaf off.
                if (!run.lineBreak && run.text.empty()) continue;
                if (unread.empty()) {
                    // Fewer leaves than runs means that text or a break was lost; stopping here
                    // also keeps leaves[next] within range.
                    ASSERT_LT(next, leaves.size()) << r;
                    leaf = leaves[next++];
                    // For a line break the remainder stays empty, so the run after it takes a
                    // fresh leaf.
                    if (leaf->type == XML_TEXT_NODE)
                        unread = reinterpret_cast<const char*>(leaf->content);
                }
                if (run.lineBreak) {
                    EXPECT_EQ(nameOf(leaf), "text:line-break") << r;
                    // Whether text stands right before this break on its line. False for a
                    // paragraph's first run, after another break and after an empty run, the cases
                    // where the break closes an empty line.
                    const bool lineBefore =
                        r > 0 && !c.runs[r - 1].lineBreak && !c.runs[r - 1].text.empty();
                    // The range starts at the break itself, which the condition passes over. An
                    // empty run still counts as something after.
                    const bool textAfter =
                        std::any_of(c.runs.begin() + std::ptrdiff_t(r), c.runs.end(),
                                    [](const Run& after) { return !after.lineBreak; });
                    // In "а", break, "б", break: the break at 1 has text on both sides and may
                    // stand inside the span. The one at 3 has no run of text after it, so its
                    // parent must be the paragraph itself.
                    if (!lineBefore || !textAfter) {
                        EXPECT_EQ(nameOf(leaf->parent), "text:p") << "break " << r;
                    }
                    continue;
                }
                // Compares only the run's own bytes, since the node may go on with the text of the
                // following runs. The erase then moves on by the same number of bytes.
                ASSERT_EQ(unread.substr(0, run.text.size()), run.text) << r;
                unread.erase(0, run.text.size());
                // The look the run was given, in the form lookAsRead returns. The cases use the
                // normal and the subscript script alone; a superscript case would need its own
                // position here.
                std::string expected = std::string(exports::odt::pointsOf(run.look.size)) + " " +
                                       (run.look.bold ? "bold" : "") + " " +
                                       (run.look.italic ? "italic" : "") + " " +
                                       (run.look.script == sub ? "sub 58%" : "");
                EXPECT_EQ(lookAsRead(leaf, styles), expected) << r << " " << run.text;
            }
        }
    }
}

TEST(WordDocument, TablesHoldTheReportsRows) {
    // The figures are compared as text, so a change in how numbers are rounded or printed fails
    // here as well as a change in the calculation.
    const RunOutcome data = runOutcomeOf(goldenCases()[2].input);  // МС-17: xylene only
    const XmlTree content(partOf(odtOf(data), "content.xml"));
    const std::vector<const xmlNode*> tables = elementsNamed(content.root(), "table:table");
    ASSERT_EQ(tables.size(), 2u);
    using Rows = std::vector<std::vector<std::string>>;
    // A table as rows of cell texts, with the header row first because rowsOf includes the header
    // part.
    const auto textsOf = [](const xmlNode* table) {
        Rows rows;
        for (const xmlNode* row : rowsOf(table)) rows.push_back(cellTexts(row));
        return rows;
    };
    EXPECT_EQ(textsOf(tables[0]), (Rows{{"Код вещества", "Наименование", "Содержание δx - %, мас."},
                                        {"0616", "Ксилол", "100"}}));
    EXPECT_EQ(textsOf(tables[1]), (Rows{{kSummaryColumns.begin(), kSummaryColumns.end()},
                                        {"2902", "Окрасочный аэрозоль", "0.0233912", "0.06063"},
                                        {"0616", "Ксилол", "0.03875868", "0.2679"}}));
    // The column titles are repeated on each page a table runs over.
    for (const xmlNode* table : tables)
        EXPECT_EQ(childrenNamed(table, "table:table-header-rows").size(), 1u);
}

TEST(WordDocument, FormulasKeepTheirScriptsAndDeltaIsTheGreekLetter) {
    const RunOutcome data = runOutcomeOf(goldenCases()[0].input);
    const XmlTree content(partOf(odtOf(data), "content.xml"));
    // The text position of each style, empty for a style that sets none. A span is then told to be
    // a script by its style alone.
    std::map<std::string, std::string> positionOfStyle;
    for (const xmlNode* style : elementsNamed(content.root(), "style:style"))
        for (const xmlNode* p : childrenNamed(style, "style:text-properties"))
            positionOfStyle[attributeOf(style, "style:name")] =
                attributeOf(p, "style:text-position");
    std::set<std::pair<std::string, std::string>> scripts;  // text and "sub" or "super"
    for (const xmlNode* span : elementsNamed(content.root(), "text:span")) {
        // An unknown style name gives an empty position too, so its span is skipped like an
        // ordinary one; EveryStyleUsedIsDefined is the test that catches it.
        const std::string position = positionOfStyle[attributeOf(span, "text:style-name")];
        // A position is the script and a size, as in "sub 58%". Cutting at the first space keeps
        // "sub", so the set does not depend on the size.
        if (!position.empty())
            scripts.insert({textOf(span), position.substr(0, position.find(' '))});
    }
    const std::pair<std::string, std::string> expected[] = {
        {"a", "super"},    {"ok", "sub"},         {"k", "sub"},      {"a", "sub"},
        {"-5", "super"},   {"(окр.общ.)", "sub"}, {"(окр.)", "sub"}, {"х", "super"},
        {"okр", "sub"},    {"p", "sub"},          {"x", "sub"},      {"-9", "super"},
        {"(общ.)", "sub"}, {"(x)", "sub"},        {"(x)общ", "sub"}, {"6", "super"},
    };
    // Each expected pair has to be found, while further ones are allowed. The match is on a span's
    // whole text, and some texts mix Latin and Cyrillic letters that look alike, such as the last
    // one of "okр", so take care when retyping them.
    for (const auto& script : expected)
        EXPECT_TRUE(scripts.count(script)) << script.first << " as " << script.second;

    // Each δ of the report, as a letter of the text and not a d in another font.
    const std::string file = renderReport(data.values(), defaultFooter());
    // Counted in the report as rendered for the window, where a delta is written as kSymbolDelta.
    // That count is what the document's own δ letters are held to below.
    std::size_t symbolDeltas = 0;
    for (std::size_t at = file.find(report::kSymbolDelta); at != std::string::npos;
         at = file.find(report::kSymbolDelta, at + 1))
        ++symbolDeltas;
    const std::string text = textOf(content.root());
    // Counted over all the text of content.xml. δ takes two bytes in UTF-8, and going on from the
    // second one can't match inside the same letter.
    std::size_t deltas = 0;
    for (std::size_t at = text.find("δ"); at != std::string::npos; at = text.find("δ", at + 1))
        ++deltas;
    // Without a lower bound, two counts of zero would agree and the test would show nothing.
    EXPECT_GE(symbolDeltas, 10u);
    EXPECT_EQ(deltas, symbolDeltas);
    for (const xmlNode* face : elementsNamed(content.root(), "style:font-face"))
        EXPECT_NE(attributeOf(face, "style:name"), "Symbol");
}

TEST(WordDocument, TimesNewRomanTitleAndDate) {
    // Has to come before the package is written, as the dates are put in then. The zone is not set
    // back, so tests that run later in the same process see UTC too.
    useUtc();
    const RunOutcome data = runOutcomeOf(goldenCases()[0].input);
    const std::string odt = odtOf(data);
    const XmlTree styles(partOf(odt, "styles.xml")), meta(partOf(odt, "meta.xml"));
    const std::vector<const xmlNode*> defaults =
        elementsNamed(styles.root(), "style:default-style");
    ASSERT_EQ(defaults.size(), 1u);
    // These are the defaults that text falls back to where no style of its own sets a font or a
    // language.
    const xmlNode* text = childrenNamed(defaults[0], "style:text-properties").at(0);
    EXPECT_EQ(attributeOf(text, "style:font-name"), "Times New Roman");
    EXPECT_EQ(attributeOf(text, "fo:language"), "ru");
    const std::map<std::string, std::string> expected = {
        {"dc:title", "Расчет выбросов — источник __________, НЦ-0135, Пневматический"},
        {"dc:subject", "Отчет по образующимся загрязняющим веществам"},
        {"meta:creation-date", "2024-03-05T14:07:09"},
        {"dc:date", "2024-03-05T14:07:09"},
    };
    // Each element must occur exactly once, so a second title or date fails even if its value is
    // right.
    for (const auto& [element, value] : expected) {
        const std::vector<const xmlNode*> found = elementsNamed(meta.root(), element);
        ASSERT_EQ(found.size(), 1u) << element;
        EXPECT_EQ(textOf(found[0]), value) << element;
    }
}

TEST(DocumentTitle, FromTheHeadingsValues) {
    struct Case {
        const char* what;
        std::string source, brand, method;
        std::string title;
    };
    // Longer than a title takes: the last case expects the first 200 of the 250 letters, then an
    // ellipsis, with brand and method still following.
    const std::string longSource(250, 'N');
    // An empty brand or method drops out together with its comma. In "1\n2\xff" the line end
    // becomes a space and the stray byte becomes EF BF BD, the UTF-8 form of the replacement
    // character.
    const Case cases[] = {
        {"all three", "12", "НЦ-0135", "Пневматический",
         "Расчет выбросов — источник 12, НЦ-0135, Пневматический"},
        {"nothing chosen", "__________", "", "", "Расчет выбросов — источник __________"},
        {"no method", "7", "МС-17", "", "Расчет выбросов — источник 7, МС-17"},
        {"a typed line end and a stray byte", "1\n2\xff", "МС-17", "Окунание",
         "Расчет выбросов — источник 1 2\xEF\xBF\xBD, МС-17, Окунание"},
        {"a source number too long for a caption", longSource, "МС-17", "Окунание",
         "Расчет выбросов — источник " + longSource.substr(0, 200) + "…, МС-17, Окунание"},
    };
    // Only these three inputs are filled in and no calculation is run, so the title must come from
    // the input alone.
    for (const Case& c : cases) {
        RunOutcome data;
        data.input.sourceNumber = c.source;
        data.input.brand = c.brand;
        data.input.method = c.method;
        EXPECT_EQ(exports::documentTitle(data), c.title) << c.what;
    }
}

// A typed text may hold markup, line ends and bytes that are no UTF-8: they stay characters.
TEST(WordDocument, TypedTextsStayTextWhateverTheyHold) {
    const RunOutcome plain = runOutcomeOf(goldenCases()[0].input);
    // A copy in which just two typed texts differ, so any difference in structure between the two
    // documents comes from those texts.
    RunOutcome hostile = plain;
    hostile.input.sourceNumber = "<b>1</b> & <TR><TD>\n2\r\n\x01\xff";
    hostile.input.method = "Пневм</P><TABLE>атический";
    // Both are parsed before comparing. Markup that got through unescaped would either break the
    // parse, caught by the root check, or add elements, caught by the counts.
    const XmlTree before(partOf(odtOf(plain), "content.xml")),
        after(partOf(odtOf(hostile), "content.xml"));
    ASSERT_TRUE(after.root());
    for (const char* element :
         {"text:p", "text:line-break", "text:span", "table:table", "table:table-row"})
        EXPECT_EQ(elementsNamed(after.root(), element).size(),
                  elementsNamed(before.root(), element).size())
            << element;
    const std::string text = textOf(after.root());
    // Traced through the typed text: "\n2" reads as a space and 2, "\r\n" as one space, and the
    // bytes 01 and FF as a replacement character each. The tags are found as characters because
    // the parser has already undone the escaping.
    EXPECT_NE(text.find("Источник выброса - <b>1</b> & <TR><TD> 2 \xEF\xBF\xBD\xEF\xBF\xBD"),
              std::string::npos);
    EXPECT_NE(text.find("(Способ окраски - Пневм</P><TABLE>атический)"), std::string::npos);
}

// Normalises each line the way the expected ones are and drops those left empty, so differences in
// spacing and blank lines don't count.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (std::string shown = normalisedLine(line); !shown.empty()) lines.push_back(shown);
    return lines;
}

// A source's report of several materials: each material, the totals with their rule and the
// materials left out, under the source's own title.
TEST(WordDocument, SourceOfSeveralMaterialsIsTheWholeSourceReport) {
    std::vector<RunOutcome> runs = {runOutcomeOf(goldenCases()[2].input),
                                    runOutcomeOf(goldenCases()[0].input)};
    // A third material whose zero working days make its calculation fail. It still has its place
    // in the report, with its error message, and is named among those left out of the totals.
    CalculationInput faulty = goldenCases()[0].input;
    faulty.workingDays = "0";
    runs.push_back(runOutcomeOf(faulty));
    // Filled in by hand, since the test works from finished runs; the one erroneous use matches
    // the faulty run added above.
    SourceSummary summary;
    summary.number = "0001";
    summary.simultaneous = true;
    summary.erroneousUses = 1;
    const std::optional<std::string> odt =
        exports::wordDocument(ReportSubject(runs, summary), defaultFooter());
    ASSERT_TRUE(odt);
    const XmlTree content(partOf(*odt, "content.xml"));
    ASSERT_TRUE(content.root());
    std::vector<std::string> paragraphs;
    for (const xmlNode* p : elementsNamed(content.root(), "text:p"))
        paragraphs.push_back(normalisedLine(textOf(p)));
    // Matches a whole paragraph, so "Материал 1 из 3" has to stand alone in its own.
    const auto has = [&](std::string_view text) {
        return std::find(paragraphs.begin(), paragraphs.end(), text) != paragraphs.end();
    };
    for (const char* line :
         {"Материал 1 из 3", "Материал 2 из 3", "Материал 3 из 3", "Итого по материалу",
          "Итого по источнику", "Рабочих дней в году не может быть 0 !!!",
          "материал 3 из 3, марка НЦ-0135"})
        EXPECT_TRUE(has(line)) << line;
    // Looks for the rule inside a paragraph, as has() would demand that the paragraph hold nothing
    // else.
    EXPECT_NE(std::find_if(paragraphs.begin(), paragraphs.end(),
                           [](const std::string& p) {
                               return p.find(kSimultaneousRuleText) != std::string::npos;
                           }),
              paragraphs.end());
    // The title counts all three materials, the faulty one included.
    EXPECT_NE(partOf(*odt, "meta.xml").find("Расчет выбросов — источник 0001, материалов: 3"),
              std::string::npos);
}

// Writer reads the whole report: every line a browser shows of each golden report, in order,
// but for the window's own lines after the footer's version, which paper leaves out.
TEST(WordDocument, OpensWholeInLibreOffice) {
    const fs::path soffice = findLibreOffice();
    if (soffice.empty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; Debian's libreoffice-writer-nogui "
                        "has it";
    // Holds the written documents in a folder of their own, apart from what the conversion puts
    // under the same scratch path.
    ScratchFolder scratch;
    const std::vector<GoldenCase> cases = goldenCases();
    std::vector<fs::path> documents;
    fs::create_directories(scratch.path() / "documents");
    for (const GoldenCase& c : cases) {
        // The case's file name with its extension changed, so each document can be told by its
        // case.
        documents.push_back(scratch.path() / "documents" /
                            fs::path(c.file).replace_extension(".odt"));
        writeFile(documents.back(), odtOf(runOutcomeOf(c.input)));
    }
    std::string log;
    // One call converts all the documents, and the texts come back in their order, so texts[i]
    // belongs to cases[i].
    const auto texts = convertToText(soffice, documents, scratch.path(), log);
    ASSERT_TRUE(texts) << log;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].file);
        // Splits the golden report into the lines paper shows and those of the window alone, told
        // apart by the footer's version line.
        const ShownParts parts = shownParts(goldenText(cases[i].file), defaultFooter().versionLine);
        const std::vector<std::string>& shown = parts.paper;
        const std::vector<std::string> read = linesOf((*texts)[i]);
        // Guards against a split that leaves next to nothing to look for.
        EXPECT_GT(shown.size(), 20u);
        // The hint's lines and the two links.
        EXPECT_GE(parts.windowOnly.size(), 3u);
        for (const std::string& line : parts.windowOnly)
            EXPECT_EQ(std::find(read.begin(), read.end(), line), read.end()) << line;
        // Where the search for the next line starts. Moving it past each match makes the order
        // count and lets a line that occurs twice be matched twice; extra lines in between are
        // passed over.
        std::size_t next = 0;
        for (const std::string& line : shown) {
            std::size_t at = next;
            while (at < read.size() && read[at] != line) ++at;
            // The start stays where it was when a line is missing, so one lost line gives one
            // failure and the lines after it can still be found.
            if (at == read.size()) {
                ADD_FAILURE() << "missing or out of order: " << line;
                continue;
            }
            next = at + 1;
        }
    }
}

}  // namespace
}  // namespace tarvesko
