// SPDX-License-Identifier: MIT
#include "tests/support/package_reader.h"

#include <libxml/parser.h>
#include <zip.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "calc/utf8.h"

namespace tarvesko::testsupport {
namespace {

using OpenArchive = std::unique_ptr<zip_t, void (*)(zip_t*)>;

// The archive in `archive`'s bytes, checked as a whole, read only; nothing when it is none.
OpenArchive openArchive(const std::string& archive) {
    // The archive's handle reads straight from the caller's bytes: the 0 passed to
    // zip_source_buffer_create leaves the buffer with its owner, and libzip neither copies nor
    // frees it. The string must therefore outlive the returned handle, as it does in unzip and
    // recordsOf, which keep the handle local.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    zip_t* opened =
        source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    // A successful open hands the source over to the archive, so it is freed here just when the
    // open failed; freeing it after a success would release it twice.
    if (!opened && source) zip_source_free(source);
    // zip_discard closes the archive without writing anything back, which suits one opened read
    // only.
    return OpenArchive(opened, [](zip_t* z) {
        if (z) zip_discard(z);
    });
}

}  // namespace

// Returns the entries inflated, in the archive's own order. One entry that can't be read gives up
// the whole list, so a caller meets either the complete archive or an empty vector, which is also
// what an archive without entries gives.
std::vector<ZipEntry> unzip(const std::string& archive) {
    const OpenArchive zip = openArchive(archive);
    if (!zip) return {};
    std::vector<ZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t status;
        if (zip_stat_index(zip.get(), index, 0, &status) != 0) return {};
        ZipEntry entry;
        entry.name = status.name;
        entry.stored = status.comp_method == ZIP_CM_STORE;
        // zip_fread fills memory that already exists, so the string gets its full inflated size
        // first.
        entry.bytes.resize(static_cast<std::size_t>(status.size));
        zip_file_t* file = zip_fopen_index(zip.get(), index, 0);
        if (!file) return {};
        const zip_int64_t read = zip_fread(file, entry.bytes.data(), entry.bytes.size());
        zip_fclose(file);
        // One comparison covers a short read and the -1 of a failed one. The file is closed before
        // it, so this return leaks nothing.
        if (read != static_cast<zip_int64_t>(entry.bytes.size())) return {};
        entries.push_back(std::move(entry));
    }
    return entries;
}

// A missing entry and an empty one both give an empty string. readWorkbook leans on this for parts
// it can do without: empty text parses to no document, whose root is null, and elementsNamed then
// finds nothing.
std::string entryBytes(const std::vector<ZipEntry>& entries, std::string_view name) {
    for (const ZipEntry& entry : entries)
        if (entry.name == name) return entry.bytes;
    return {};
}

// Works as unzip does, with the same empty result on a failure, but keeps the entry's metadata and
// its bytes in compressed form, so that a test can look at how the archive was written.
std::vector<ZipRecord> recordsOf(const std::string& archive) {
    const OpenArchive zip = openArchive(archive);
    if (!zip) return {};
    std::vector<ZipRecord> records;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t status;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_stat_index(zip.get(), index, 0, &status) != 0 ||
            zip_file_get_external_attributes(zip.get(), index, 0, &system, &attributes) != 0)
            return {};
        ZipRecord record;
        record.name = status.name;
        record.method = status.comp_method;
        record.size = status.size;
        record.crc = status.crc;
        record.modified = status.mtime;
        record.system = system;
        record.attributes = attributes;
        // Sized by comp_size, not size, because the read below returns the compressed data.
        record.stored.resize(static_cast<std::size_t>(status.comp_size));
        // As written: neither inflated nor checked against the CRC.
        zip_file_t* file = zip_fopen_index(zip.get(), index, ZIP_FL_COMPRESSED);
        if (!file) return {};
        const zip_int64_t read = zip_fread(file, record.stored.data(), record.stored.size());
        zip_fclose(file);
        if (read != static_cast<zip_int64_t>(record.stored.size())) return {};
        records.push_back(std::move(record));
    }
    return records;
}

// Text that doesn't parse leaves document_ null, with no message printed, and root() then gives
// null. XML_PARSE_NONET keeps the parser from fetching anything over the network.
XmlTree::XmlTree(const std::string& text)
    : document_(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)) {}

// Frees the nodes together with the document, so pointers got from elementsNamed or childrenNamed
// are valid just as long as their tree.
XmlTree::~XmlTree() {
    if (document_) xmlFreeDoc(document_);
}

const xmlNode* XmlTree::root() const {
    return document_ ? xmlDocGetRootElement(document_) : nullptr;
}

// The name carries the prefix as written in the document, not the namespace it stands for:
// "dc:title" matches an element with that very prefix, while an element in a default namespace has
// its bare name.
std::string nameOf(const xmlNode* element) {
    std::string name;
    if (element->ns && element->ns->prefix)
        name = reinterpret_cast<const char*>(element->ns->prefix) + std::string(":");
    return name + reinterpret_cast<const char*>(element->name);
}

// Names are compared with their prefix, as in nameOf, so "r:id" and "id" are different attributes.
// An absent attribute can't be told from an empty one.
std::string attributeOf(const xmlNode* element, std::string_view name) {
    for (const xmlAttr* a = element->properties; a; a = a->next) {
        std::string written;
        if (a->ns && a->ns->prefix)
            written = reinterpret_cast<const char*>(a->ns->prefix) + std::string(":");
        written += reinterpret_cast<const char*>(a->name);
        if (written != name) continue;
        // xmlNodeGetContent returns a new allocation, which is copied into the string and then
        // released with xmlFree.
        xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(a));
        std::string text = value ? reinterpret_cast<const char*>(value) : "";
        xmlFree(value);
        return text;
    }
    return {};
}

namespace {

// Walks the siblings in a loop and goes down by recursion, which gives document order. A matching
// element is searched inside as well, so nested elements of the same name are found too.
void collect(const xmlNode* node, std::string_view name, std::vector<const xmlNode*>& out) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (nameOf(node) == name) out.push_back(node);
        collect(node->children, name, out);
    }
}

}  // namespace

std::vector<const xmlNode*> elementsNamed(const xmlNode* top, std::string_view name) {
    std::vector<const xmlNode*> out;
    if (!top) return out;
    // The top element is tested here and its children are passed to collect. Passing top itself
    // would also take in the siblings that follow it.
    if (nameOf(top) == name) out.push_back(top);
    collect(top->children, name, out);
    return out;
}

// Looks one level down, unlike elementsNamed, and needs a parent that isn't null.
std::vector<const xmlNode*> childrenNamed(const xmlNode* parent, std::string_view name) {
    std::vector<const xmlNode*> out;
    for (const xmlNode* child = parent->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && nameOf(child) == name) out.push_back(child);
    return out;
}

// The content of nested elements is joined, so an inline string split into several formatted runs
// comes back as one text.
std::string textOf(const xmlNode* element) {
    xmlChar* value = xmlNodeGetContent(element);
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// A position outside the rows read gives a blank cell instead of failing. It is static because the
// method returns a reference, which has to stay valid after the call.
const SheetCell& Sheet::cell(std::size_t row, std::size_t column) const {
    static const SheetCell kMissing;
    if (row >= rows.size() || column >= rows[row].size()) return kMissing;
    return rows[row][column];
}

// The first sheet of that name, or a shared empty one, whose cells in turn read as blank.
const Sheet& Workbook::sheet(std::string_view name) const {
    static const Sheet kNone;
    for (const Sheet& s : sheets)
        if (s.name == name) return s;
    return kNone;
}

namespace {

// Column (0 for A) and row (0 for 1) of a reference such as "C12".
std::pair<std::size_t, std::size_t> cellPosition(std::string_view reference) {
    // Letters are digits of base 26 that run from 1 to 26, hence the + 1 per letter and the - 1 at
    // the end. "C12" gives column 3 - 1 = 2 and row 12 - 1 = 11; "AB3" gives 1 * 26 + 2 - 1 = 27
    // and 2. The reference must hold both a letter and a digit.
    std::size_t column = 0, row = 0;
    for (char c : reference) {
        if (c >= 'A' && c <= 'Z')
            column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
        else if (c >= '0' && c <= '9')
            row = row * 10 + static_cast<std::size_t>(c - '0');
    }
    return {column - 1, row - 1};
}

// What a cell's style says of it, as far as the tests ask.
struct CellStyle {
    // Empty when the style's format id has no numFmt element in the style sheet.
    std::string numberFormat;
    bool bordered = false;
    bool wrapped = false;
};

// Each cell style, by its index in cellXfs.
std::vector<CellStyle> cellStyles(const std::string& stylesXml) {
    const XmlTree styles(stylesXml);
    std::map<std::string, std::string> codes;
    for (const xmlNode* f : elementsNamed(styles.root(), "numFmt"))
        codes[attributeOf(f, "numFmtId")] = attributeOf(f, "formatCode");
    // The position in this list is the id that an xf refers to, so a border is added even when it
    // lacks a side.
    std::vector<bool> borders;  // by borderId: a line on all four sides
    for (const xmlNode* list : elementsNamed(styles.root(), "borders"))
        for (const xmlNode* border : childrenNamed(list, "border")) {
            bool all = true;
            for (const char* side : {"left", "right", "top", "bottom"}) {
                const std::vector<const xmlNode*> found = childrenNamed(border, side);
                all = all && !found.empty() && !attributeOf(found[0], "style").empty();
            }
            borders.push_back(all);
        }
    // Goes through cellXfs and not through every xf, because cellStyleXfs holds xf elements too,
    // and a cell's "s" attribute counts within cellXfs.
    std::vector<CellStyle> formats;
    for (const xmlNode* xfs : elementsNamed(styles.root(), "cellXfs"))
        for (const xmlNode* xf : childrenNamed(xfs, "xf")) {
            CellStyle style;
            style.numberFormat = codes[attributeOf(xf, "numFmtId")];
            const auto border =
                static_cast<std::size_t>(std::atol(attributeOf(xf, "borderId").c_str()));
            style.bordered = border < borders.size() && borders[border];
            for (const xmlNode* alignment : childrenNamed(xf, "alignment"))
                style.wrapped = attributeOf(alignment, "wrapText") == "1";
            formats.push_back(std::move(style));
        }
    return formats;
}

// The number the whole text is, read as the format writes it whatever the C library's locale
// (strtod would stop at the point under ru_RU); NaN when it is none.
double numberIn(const std::string& text) {
    // The end check refuses trailing characters: "12.5" gives 12.5, while "12,5" stops at the
    // comma and gives NaN, as does empty text.
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nan("");
    return value;
}

void readSheet(const std::string& sheetXml, const std::vector<std::string>& shared,
               const std::vector<CellStyle>& formats, Sheet& sheet) {
    const XmlTree tree(sheetXml);
    // One col element covers the columns from min to max, both included and counted from 1. With
    // min 2 and max 4 the width goes to keys 1, 2 and 3.
    for (const xmlNode* col : elementsNamed(tree.root(), "col")) {
        const int first = std::atoi(attributeOf(col, "min").c_str());
        const int last = std::atoi(attributeOf(col, "max").c_str());
        for (int c = first; c <= last; ++c)
            sheet.columnWidths[c - 1] = numberIn(attributeOf(col, "width"));
    }
    for (const xmlNode* pr : elementsNamed(tree.root(), "pageSetUpPr"))
        sheet.fitToPage = attributeOf(pr, "fitToPage") == "1";
    for (const xmlNode* setup : elementsNamed(tree.root(), "pageSetup"))
        for (const xmlAttr* a = setup->properties; a; a = a->next)
            sheet.pageSetup[reinterpret_cast<const char*>(a->name)] =
                attributeOf(setup, reinterpret_cast<const char*>(a->name));
    for (const xmlNode* footer : elementsNamed(tree.root(), "oddFooter"))
        sheet.footer = textOf(footer);
    for (const xmlNode* row : elementsNamed(tree.root(), "row"))
        if (attributeOf(row, "customHeight") == "1")
            sheet.rowHeights[static_cast<std::size_t>(std::atol(attributeOf(row, "r").c_str())) -
                             1] = numberIn(attributeOf(row, "ht"));
    for (const xmlNode* c : elementsNamed(tree.root(), "c")) {
        // Cells are placed by their own reference, not by their order in the XML, so gaps between
        // them keep their place.
        const auto [column, row] = cellPosition(attributeOf(c, "r"));
        SheetCell cell;
        const std::string type = attributeOf(c, "t");
        std::string value;
        for (const xmlNode* v : childrenNamed(c, "v")) value = textOf(v);
        for (const xmlNode* is : childrenNamed(c, "is")) value = textOf(is);
        // The value of an "s" cell is an index into the shared strings; one beyond the list gives
        // an empty text.
        if (type == "s") {
            const auto index = static_cast<std::size_t>(std::atol(value.c_str()));
            cell.kind = SheetCell::Kind::Text;
            cell.text = index < shared.size() ? shared[index] : "";
        } else if (type == "str" || type == "inlineStr") {
            cell.kind = SheetCell::Kind::Text;
            cell.text = value;
        } else if (!value.empty()) {
            // Other cell types with a value land here, and a value that isn't a number becomes
            // NaN. A cell without a value keeps its default kind but still gets its style below.
            cell.kind = SheetCell::Kind::Number;
            cell.number = numberIn(value);
        }
        const std::string style = attributeOf(c, "s");
        const auto styleIndex = static_cast<std::size_t>(std::atol(style.c_str()));
        // The test for an empty attribute matters: atol turns "" into 0, which would give an
        // unstyled cell the first format.
        if (!style.empty() && styleIndex < formats.size()) {
            cell.numberFormat = formats[styleIndex].numberFormat;
            cell.bordered = formats[styleIndex].bordered;
            cell.wrapped = formats[styleIndex].wrapped;
        }
        // Rows grow just as far as needed and may differ in length. If C12 comes first, there are
        // 12 rows, the last with three cells and the others with none.
        if (sheet.rows.size() <= row) sheet.rows.resize(row + 1);
        if (sheet.rows[row].size() <= column) sheet.rows[row].resize(column + 1);
        sheet.rows[row][column] = std::move(cell);
    }
    for (const xmlNode* merged : elementsNamed(tree.root(), "mergeCell"))
        sheet.mergedCells.push_back(attributeOf(merged, "ref"));
}

}  // namespace

Workbook readWorkbook(const std::string& bytes) {
    const std::vector<ZipEntry> entries = unzip(bytes);
    const std::string workbookXml = entryBytes(entries, "xl/workbook.xml");
    // Also catches bytes that are no archive, since unzip then returned no entries.
    if (workbookXml.empty()) return {};
    Workbook book;
    const XmlTree core(entryBytes(entries, "docProps/core.xml"));
    for (const xmlNode* t : elementsNamed(core.root(), "dc:title")) book.title = textOf(t);
    std::vector<std::string> shared;
    const XmlTree strings(entryBytes(entries, "xl/sharedStrings.xml"));
    // A shared string may be split into runs with a t element each; they are joined so that one si
    // stays one index.
    for (const xmlNode* si : elementsNamed(strings.root(), "si")) {
        std::string text;
        for (const xmlNode* t : elementsNamed(si, "t")) text += textOf(t);
        shared.push_back(text);
    }
    const std::vector<CellStyle> formats = cellStyles(entryBytes(entries, "xl/styles.xml"));
    // The workbook names a sheet's part indirectly: its r:id leads to a relationship, whose Target
    // is taken relative to "xl/", so "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    std::map<std::string, std::string> targets;  // relationship id to part
    const XmlTree relations(entryBytes(entries, "xl/_rels/workbook.xml.rels"));
    for (const xmlNode* r : elementsNamed(relations.root(), "Relationship"))
        targets[attributeOf(r, "Id")] = "xl/" + attributeOf(r, "Target");
    const XmlTree workbook(workbookXml);
    for (const xmlNode* s : elementsNamed(workbook.root(), "sheet")) {
        Sheet sheet;
        sheet.name = attributeOf(s, "name");
        readSheet(entryBytes(entries, targets[attributeOf(s, "r:id")]), shared, formats, sheet);
        book.sheets.push_back(std::move(sheet));
    }
    // Read after the sheets, because localSheetId is an index into book.sheets in the order they
    // were added.
    for (const xmlNode* d : elementsNamed(workbook.root(), "definedName")) {
        if (attributeOf(d, "name") != "_xlnm.Print_Titles") continue;
        const auto sheet =
            static_cast<std::size_t>(std::atol(attributeOf(d, "localSheetId").c_str()));
        // "'Sheet'!$A:$A,'Sheet'!$1:$2": the columns, then the rows, either of them alone.
        const std::string ranges = textOf(d);
        if (sheet >= book.sheets.size()) continue;
        for (std::size_t start = 0; start < ranges.size();) {
            // Without a further comma find returns npos, which min turns into the end of the text;
            // start then passes the end and the loop stops.
            const std::size_t end = std::min(ranges.find(',', start), ranges.size());
            const std::string part = ranges.substr(start, end - start);
            // The sheet's name is cut off before the search for digits, since a digit in the name
            // would make columns look like rows. "$A:$A" has none and goes to the columns, "$1:$2"
            // goes to the rows.
            const std::string range = part.substr(part.rfind('!') + 1);
            const bool rows = range.find_first_of("0123456789") != std::string::npos;
            (rows ? book.sheets[sheet].printTitles : book.sheets[sheet].printTitleColumns) = range;
            start = end + 1;
        }
    }
    return book;
}

// Rows count from 0 and lastRow is included, while columns is a count, so the column of that index
// is left out.
std::vector<std::string> cutCells(const Sheet& sheet, std::size_t firstRow, std::size_t lastRow,
                                  std::size_t columns) {
    std::vector<std::string> cut;
    for (std::size_t row = firstRow; row < sheet.rows.size() && row <= lastRow; ++row)
        for (std::size_t column = 0; column < sheet.rows[row].size() && column < columns;
             ++column) {
            const SheetCell& cell = sheet.rows[row][column];
            std::size_t wanted = 0;
            std::string shown = cell.text;
            // Size in bytes would be too much here: a Cyrillic letter takes two bytes in UTF-8.
            if (cell.kind == SheetCell::Kind::Text) wanted = utf8::characterCount(cell.text);
            if (cell.kind == SheetCell::Kind::Number) {
                char digits[32];
                // The shortest digits that read back as the same number, whatever the cell's
                // number format: 470.5 needs a width of 5. The 32 characters hold the longest such
                // form of a double.
                const auto end = std::to_chars(digits, digits + sizeof digits, cell.number).ptr;
                shown.assign(digits, end);
                wanted = shown.size();
            }
            if (wanted == 0) continue;
            // A filled cell is reported when its column has no stated width or one below the count
            // of characters: 12 characters fit a width of 12 but not one of 11.5.
            const auto width = sheet.columnWidths.find(int(column));
            if (width == sheet.columnWidths.end() || width->second < double(wanted))
                cut.push_back(sheet.name + " row " + std::to_string(row + 1) + " column " +
                              std::to_string(column) + ": " + shown);
        }
    return cut;
}

}  // namespace tarvesko::testsupport
