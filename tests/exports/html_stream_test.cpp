// SPDX-License-Identifier: MIT
// The plant's page as a stream of parts: a part cleared begins again empty, whatever of it had
// gone to its scratch file already.
#include "export/html_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvesko {
namespace {

using exports::Paragraph;
using exports::TableRow;

Paragraph paragraphOf(std::string text) {
    Paragraph p;
    p.runs.push_back({{}, std::move(text), false, {}});
    return p;
}

TableRow rowOf(std::string text) {
    TableRow row;
    Paragraph cell = paragraphOf(std::move(text));
    cell.look.role = exports::ParagraphRole::TableCell;
    row.cells.push_back({cell});
    return row;
}

exports::DocumentInfo infoOf() {
    exports::DocumentInfo info;
    info.title = "Страница";
    info.landscape = true;
    return info;
}

// A table cleared in the middle of its rows (none, a few in memory, megabytes gone to the
// scratch file) and a paragraph after it: the page of the paragraph alone in that part, the
// other parts as they were, and the part takes a table again afterwards.
TEST(HtmlStream, APartClearedBeginsAgainEmpty) {
    for (std::size_t rows : {0u, 3u, 200000u}) {
        SCOPED_TRACE(rows);
        exports::HtmlStream cleared(3);
        exports::HtmlStream fresh(3);
        for (exports::HtmlStream* stream : {&cleared, &fresh}) {
            stream->add(0, paragraphOf("до"));
            stream->add(2, paragraphOf("после"));
        }
        cleared.startTable(1, 1);
        for (std::size_t r = 0; r < rows; ++r)
            cleared.addRow(1, rowOf("строка " + std::to_string(r)));
        cleared.clear(1);
        for (exports::HtmlStream* stream : {&cleared, &fresh}) {
            stream->add(1, paragraphOf("Таблица слишком велика"));
            stream->startTable(1, 1);
            stream->addRow(1, rowOf("последняя"));
        }
        const auto page = cleared.finish({0, 1, 2}, infoOf());
        ASSERT_TRUE(page);
        EXPECT_EQ(*page, fresh.finish({0, 1, 2}, infoOf()));
        EXPECT_EQ(page->find("строка "), std::string::npos);
    }
}

}  // namespace
}  // namespace tarvesko
