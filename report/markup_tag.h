// SPDX-License-Identifier: MIT
#pragma once

// The markup tags of the report as its sections write them, told apart by name for every sink
// (the file's, the OpenDocument export's): the file writes them as they are, the export builds
// its document from what they are. Names and attributes are compared without regard to case,
// as HTML does, since the report writes "TABLE" and "font" alike.

#include <cstddef>
#include <string_view>

namespace tarvesko::report {

enum class TagKind {
    Table,      // TABLE
    Row,        // TR
    Cell,       // TD
    Paragraph,  // P
    LineBreak,  // br
    List,       // ul
    ListItem,   // li
    Bold,       // b
    Italic,     // i
    Underline,  // u
    Font,       // font
    Link,       // a, the target in its href
    Document,   // HTML, HEAD, TITLE, BODY: the frame of the file
    Other,      // TT and anything else: a matter of look only
};

struct Tag {
    TagKind kind;
    bool closing;           // </...>
    std::string_view text;  // the whole tag, "<" to ">"
};

constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

// The name of the tag "<name ...>" or "</name>": up to a space or the ">".
constexpr std::string_view tagName(std::string_view tag) {
    std::string_view name = tag.substr(1);
    if (name.starts_with('/')) name.remove_prefix(1);
    std::size_t length = 0;
    while (length < name.size() && name[length] != ' ' && name[length] != '>') ++length;
    return name.substr(0, length);
}

// What the tag `text` ("<" to ">") is.
constexpr Tag tagOf(std::string_view text) {
    const bool closing = text.substr(1).starts_with('/');
    const std::string_view name = tagName(text);
    struct Name {
        std::string_view name;
        TagKind kind;
    };
    constexpr Name kNames[] = {
        {"table", TagKind::Table},   {"tr", TagKind::Row},        {"td", TagKind::Cell},
        {"p", TagKind::Paragraph},   {"br", TagKind::LineBreak},  {"ul", TagKind::List},
        {"li", TagKind::ListItem},   {"b", TagKind::Bold},        {"i", TagKind::Italic},
        {"u", TagKind::Underline},   {"font", TagKind::Font},     {"a", TagKind::Link},
        {"html", TagKind::Document}, {"head", TagKind::Document}, {"title", TagKind::Document},
        {"body", TagKind::Document},
    };
    for (const Name& n : kNames)
        if (equalIgnoringCase(name, n.name)) return {n.kind, closing, text};
    return {TagKind::Other, closing, text};
}

}  // namespace tarvesko::report
