// SPDX-License-Identifier: MIT
#pragma once

// The report as a word processor's document: paragraphs of formatted runs and tables of such
// paragraphs, nothing of the report's markup left. The report's section code builds it through
// DocumentBuilder (export/document_builder.h); the OpenDocument writer lays it out.

#include <compare>
#include <string>
#include <variant>
#include <vector>

namespace tarvesko::exports {

enum class Script { Normal, Sub, Super };

// How the characters of a run look. The defaults are the document's own: Times New Roman at
// the report's normal size.
struct CharacterLook {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int size = 3;        // the report's font sizes, 1 to 7; 3 is the normal one
    std::string font;    // a font family other than the document's, or empty
    std::string colour;  // "#RRGGBB", or empty for the document's
    Script script = Script::Normal;

    auto operator<=>(const CharacterLook&) const = default;
};

// Characters of one look, or a line break within the paragraph.
struct Run {
    CharacterLook look;
    std::string text;  // UTF-8, valid in XML, no two blanks in a row
    bool lineBreak = false;
    std::string link;  // the target of the link the run is part of, or empty
};

enum class Alignment { Start, Centre };
// Where a paragraph stands decides its spacing: between body paragraphs as between the report's,
// none in lists and table cells.
enum class ParagraphRole { Body, ListItem, TableCell };

struct ParagraphLook {
    Alignment alignment = Alignment::Start;
    ParagraphRole role = ParagraphRole::Body;
    std::string background;        // "#RRGGBB", or empty
    bool pageBreakBefore = false;  // the paragraph begins a page
    bool keepWithNext = false;     // on the page of what follows: a table's heading
    // The size in points of the paragraph's runs of the normal size (3), or 0 for the report's;
    // for the small type of wide tables, which the report's sizes 1 to 7 have not.
    int points = 0;

    auto operator<=>(const ParagraphLook&) const = default;
};

struct Paragraph {
    ParagraphLook look;
    std::vector<Run> runs;
    int list = 0;  // the items of one bulleted list share a number above 0
};

struct TableRow {
    bool header = false;  // repeated at the top of each page the table runs over
    std::vector<std::vector<Paragraph>> cells;
};

// How a table's columns share the width.
enum class TableWidth {
    // Across the text's width, each column by its longest line within bounds: the reports'.
    Page,
    // Each column as wide as its longest word and its longest value ask, measured in the font
    // (export/font_metrics.h), so that a number never breaks and a word only at a hyphen; what
    // is left of the text's width goes to the columns whose lines would wrap. Its rows are never
    // split across pages.
    Content,
};

struct Table {
    std::vector<TableRow> rows;
    TableWidth width = TableWidth::Page;
};

using Block = std::variant<Paragraph, Table>;

struct Document {
    std::vector<Block> body;
    // The text of the report's own title (the head of its markup), which the body does not show.
    std::string headTitle;
};

}  // namespace tarvesko::exports
