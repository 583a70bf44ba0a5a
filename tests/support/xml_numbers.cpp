// SPDX-License-Identifier: MIT
#include "tests/support/xml_numbers.h"

#include <string_view>

namespace tarvesko::testsupport {
namespace {

// Searches the XML parts of an unpacked package for numbers written with a decimal comma, and
// reads single values out of workbook parts. commaNumbers parses the parts one by one and collect
// walks each tree, putting attribute values and <v> texts to hasDecimalComma. sheetXml finds a
// sheet's part through the workbook's relationships; its text can then go to numberCellValues or
// attributeValues, which parse it anew.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A number written with a comma for its point, with a unit after it or none: "0,5", "17,000cm".
// (By hand: std::regex trips g++ 12's -Wmaybe-uninitialized in optimised builds.)
bool hasDecimalComma(std::string_view value) {
    while (!value.empty() && isSpace(value.front())) value.remove_prefix(1);
    while (!value.empty() && isSpace(value.back())) value.remove_suffix(1);
    std::size_t at = 0;
    // Moves the shared position past a run of digits and tells how many there were.
    const auto digits = [&] {
        const std::size_t start = at;
        while (at < value.size() && isDigit(value[at])) ++at;
        return at - start;
    };
    if (at < value.size() && (value[at] == '-' || value[at] == '+')) ++at;
    // The count is ignored, so ",5" passes as well; after the comma at least one digit is
    // required.
    digits();
    if (at >= value.size() || value[at] != ',') return false;
    ++at;
    if (digits() == 0) return false;
    if (at < value.size() && (value[at] == 'e' || value[at] == 'E')) {
        ++at;
        if (at < value.size() && (value[at] == '-' || value[at] == '+')) ++at;
        if (digits() == 0) return false;
    }
    while (at < value.size() && ((value[at] >= 'a' && value[at] <= 'z') || value[at] == '%')) ++at;
    // Whatever is left over means this is no single number: "17,000cm" is used up to its end at 8,
    // while "1,2,3" stops at the second comma, at 3 of 5.
    return at == value.size();
}

bool isXml(const std::string& name) {
    const auto endsWith = [&](std::string_view end) {
        return name.size() >= end.size() &&
               name.compare(name.size() - end.size(), end.size(), end.data(), end.size()) == 0;
    };
    return endsWith(".xml") || endsWith(".rels");
}

// Loops over siblings and recurses into children, so an element's own findings come before those
// below it.
void collect(const std::string& part, const xmlNode* element, std::vector<std::string>& found) {
    for (const xmlNode* node = element; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        const std::string name = nameOf(node);
        for (const xmlAttr* a = node->properties; a; a = a->next) {
            // The name is put together with its prefix because attributeOf looks attributes up as
            // they are written.
            std::string attribute = reinterpret_cast<const char*>(a->name);
            if (a->ns && a->ns->prefix)
                attribute = reinterpret_cast<const char*>(a->ns->prefix) + (":" + attribute);
            const std::string value = attributeOf(node, attribute);
            if (hasDecimalComma(value))
                found.push_back(part + " " + name + " " + attribute + "=" + value);
        }
        if (name == "v" && hasDecimalComma(textOf(node)))
            found.push_back(part + " <v>" + textOf(node));
        collect(part, node->children, found);
    }
}

}  // namespace

std::vector<std::string> commaNumbers(const std::vector<ZipEntry>& package) {
    std::vector<std::string> found;
    for (const ZipEntry& entry : package) {
        if (!isXml(entry.name)) continue;
        const XmlTree tree(entry.bytes);
        if (!tree.root()) {
            // Reported as a finding, so that a part that cannot be parsed does not pass for one
            // without comma numbers.
            found.push_back(entry.name + " is no XML");
            continue;
        }
        collect(entry.name, tree.root(), found);
    }
    return found;
}

std::string sheetXml(const std::vector<ZipEntry>& workbook, std::string_view name) {
    // Stays empty when no sheet has the name; the check in the second loop then keeps a
    // relationship without an Id from matching it.
    std::string id;
    const XmlTree book(entryBytes(workbook, "xl/workbook.xml"));
    for (const xmlNode* s : elementsNamed(book.root(), "sheet"))
        if (attributeOf(s, "name") == name) id = attributeOf(s, "r:id");
    const XmlTree relations(entryBytes(workbook, "xl/_rels/workbook.xml.rels"));
    for (const xmlNode* r : elementsNamed(relations.root(), "Relationship"))
        if (!id.empty() && attributeOf(r, "Id") == id)
            return entryBytes(workbook, "xl/" + attributeOf(r, "Target"));
    return {};
}

std::vector<std::pair<std::string, std::string>> numberCellValues(const std::string& sheetXml) {
    std::vector<std::pair<std::string, std::string>> values;
    const XmlTree tree(sheetXml);
    for (const xmlNode* c : elementsNamed(tree.root(), "c")) {
        const std::string type = attributeOf(c, "t");
        // A cell without a type is a number by default. Other types are left out, as their <v> may
        // hold something else, such as an index into the shared strings.
        if (!type.empty() && type != "n") continue;
        for (const xmlNode* v : childrenNamed(c, "v"))
            values.emplace_back(attributeOf(c, "r"), textOf(v));
    }
    return values;
}

std::vector<std::string> attributeValues(const std::string& xml, std::string_view element,
                                         std::string_view attribute) {
    std::vector<std::string> values;
    const XmlTree tree(xml);
    // An element without the attribute adds an empty string, so the values stay in step with the
    // elements.
    for (const xmlNode* e : elementsNamed(tree.root(), element))
        values.push_back(attributeOf(e, attribute));
    return values;
}

}  // namespace tarvesko::testsupport
