// SPDX-License-Identifier: MIT
// A document written in parts as its blocks come: the package of the document made whole, its
// scratch files in a private folder that is gone afterwards.
#include "export/odt_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "desktop/footer_settings.h"
#include "export/document_builder.h"
#include "export_fixture.h"
#include "libre_office.h"
#include "report/report_writer.h"
#include "report/source_report.h"
#include "tests/support/package_reader.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using exports::Block;
using exports::Document;
using exports::Paragraph;
using exports::Table;
using exports::TableRow;

Paragraph paragraphOf(std::string text, int list = 0) {
    Paragraph p;
    p.list = list;
    p.runs.push_back({{}, std::move(text), false, {}});
    return p;
}

Paragraph cellOf(std::string text, bool bold = false) {
    Paragraph p = paragraphOf(std::move(text));
    p.look.role = exports::ParagraphRole::TableCell;
    p.runs.front().look.bold = bold;
    return p;
}

TableRow rowOf(std::initializer_list<const char*> cells, bool header = false) {
    TableRow row;
    row.header = header;
    for (const char* cell : cells) row.cells.push_back({cellOf(cell, header)});
    return row;
}

// The blocks of a golden case's report as the Word export lays it out.
std::vector<Block> reportBlocks(std::size_t golden) {
    const RunOutcome run = testsupport::runOutcomeOf(testsupport::goldenCases()[golden].input);
    exports::DocumentBuilder builder(run.decimalSeparator);
    report::writeReportPieces(builder, ReportSubject(run), defaultFooter());
    return builder.take().body;
}

exports::DocumentInfo infoOf() {
    exports::DocumentInfo info;
    info.title = "Документ";
    info.subject = "Проверка";
    info.created = "2024-03-05T14:07:09";
    info.modified = 1709647629;
    info.landscape = true;
    info.pageNumbers = true;
    return info;
}

// TMPDIR pointed at a folder of the test's for as long as it lives.
class TemporaryFolderHere {
  public:
    TemporaryFolderHere() {
        if (const char* was = std::getenv("TMPDIR")) was_ = was;
        ::setenv("TMPDIR", scratch_.path().c_str(), 1);
    }
    ~TemporaryFolderHere() {
        if (was_)
            ::setenv("TMPDIR", was_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    const fs::path& path() const { return scratch_.path(); }

  private:
    testsupport::ScratchFolder scratch_;
    std::optional<std::string> was_;
};

TEST(OdtStream, PartsMakeThePackageOfTheWholeDocument) {
    // Three parts, each laid out as its blocks come: a title with a table whose rows come one at
    // a time (two header rows, a row of fewer cells) and a table of none; two reports; a list
    // that runs on from one part into the next, and a table that ends a part.
    enum { kTitle, kReports, kEnd };
    std::vector<Block> title = {paragraphOf("Заголовок")};
    Table rows;
    rows.rows = {rowOf({"Код", "Наименование"}, true), rowOf({"", "т/год"}, true),
                 rowOf({"0616", "Ксилол (смесь изомеров о-, м-, п-)"}), rowOf({"2902"})};
    title.push_back(rows);
    title.push_back(Table{});
    title.push_back(paragraphOf("первый", 1));
    std::vector<Block> reports = reportBlocks(0);
    const std::vector<Block> second = reportBlocks(1);
    reports.insert(reports.end(), second.begin(), second.end());
    const std::vector<Block> end = {paragraphOf("второй", 1), Table{{rowOf({"Подпись"})}}};

    exports::OdtStream stream(3);
    for (const Block& block : title) {
        const auto* table = std::get_if<Table>(&block);
        if (!table || table->rows.empty()) {
            stream.add(kTitle, block);
            continue;
        }
        stream.startTable(kTitle, 2);
        for (const TableRow& row : table->rows) stream.addRow(kTitle, row);
    }
    for (const Block& block : reports) stream.add(kReports, block);
    for (const Block& block : end) stream.add(kEnd, block);
    const std::optional<std::string> streamed = stream.finish({kTitle, kReports, kEnd}, infoOf());
    ASSERT_TRUE(streamed);

    Document whole;
    for (const std::vector<Block>* part :
         std::initializer_list<const std::vector<Block>*>{&title, &reports, &end})
        whole.body.insert(whole.body.end(), part->begin(), part->end());
    const std::optional<std::string> made = exports::odtPackage(whole, infoOf());
    ASSERT_TRUE(made);
    const std::vector<testsupport::ZipEntry> expected = testsupport::unzip(*made);
    const std::vector<testsupport::ZipEntry> got = testsupport::unzip(*streamed);
    ASSERT_EQ(got.size(), expected.size());
    // The same entries, byte for byte once unpacked (content.xml is deflated otherwise).
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, expected[i].name);
        EXPECT_EQ(got[i].stored, expected[i].stored) << got[i].name;
        EXPECT_TRUE(got[i].bytes == expected[i].bytes) << got[i].name << " differs";
    }
}

TEST(OdtStream, PartsInAnyOrderAndPiecesFromOtherThreadsReadAsTheWholeDocument) {
    const fs::path soffice = testsupport::findLibreOffice();
    if (soffice.empty()) GTEST_SKIP() << "LibreOffice is not installed";
    // Parts filled out of their order (the tables numbered as they began, not as they stand),
    // two reports laid out as pieces on threads of their own, and a list left open before the
    // first piece; a piece's tables are named apart from the document's, and its looks reach
    // the document's styles.
    enum { kTitle, kReports };
    Table rows;
    rows.rows = {rowOf({"Код", "Наименование"}, true), rowOf({"0616", "Ксилол"})};
    const std::vector<Block> title = {paragraphOf("Заголовок"), rows};
    const std::vector<Block> before = {paragraphOf("Расчеты"), paragraphOf("пункт", 1)};
    std::vector<std::vector<Block>> reports = {reportBlocks(0), reportBlocks(2)};
    for (std::vector<Block>& report : reports) {
        Paragraph start = paragraphOf("Источник");
        start.look.pageBreakBefore = true;
        report.insert(report.begin(), start);
    }
    const std::vector<Block> after = {paragraphOf("Подписи")};

    std::vector<std::optional<exports::OdtPiece>> pieces(reports.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < reports.size(); ++i)
        threads.emplace_back(
            [&, i] { pieces[i] = exports::odtPieceOf(reports[i], i + 1, infoOf().landscape); });
    for (std::thread& thread : threads) thread.join();

    exports::OdtStream stream(2);
    for (const Block& block : before) stream.add(kReports, block);
    for (const std::optional<exports::OdtPiece>& piece : pieces) {
        ASSERT_TRUE(piece);
        stream.addPiece(kReports, *piece);
    }
    for (const Block& block : after) stream.add(kReports, block);
    for (const Block& block : title) stream.add(kTitle, block);
    const std::optional<std::string> streamed = stream.finish({kTitle, kReports}, infoOf());
    ASSERT_TRUE(streamed);

    Document whole;
    for (const std::vector<Block>* part : std::initializer_list<const std::vector<Block>*>{
             &title, &before, &reports[0], &reports[1], &after})
        whole.body.insert(whole.body.end(), part->begin(), part->end());
    const std::optional<std::string> made = exports::odtPackage(whole, infoOf());
    ASSERT_TRUE(made);

    const testsupport::ScratchFolder scratch;
    const fs::path streamedPath = scratch.path() / "streamed.odt";
    const fs::path madePath = scratch.path() / "made.odt";
    testsupport::writeFile(streamedPath, *streamed);
    testsupport::writeFile(madePath, *made);
    std::string log;
    const auto texts =
        testsupport::convertToText(soffice, {streamedPath, madePath}, scratch.path(), log);
    ASSERT_TRUE(texts) << log;
    EXPECT_FALSE((*texts)[0].empty());
    EXPECT_EQ((*texts)[0], (*texts)[1]);
    const std::string content =
        testsupport::entryBytes(testsupport::unzip(*streamed), "content.xml");
    EXPECT_NE(content.find("table:name=\"Table2_1\""), std::string::npos);
}

// The tables of a document as read, in order: each table's own width and alignment, then its
// columns' widths, each through the style it names; and how many such styles it defines.
struct ReadTables {
    std::vector<std::vector<std::string>> widths;
    std::size_t styles = 0;
};

ReadTables tablesOf(const std::string& odt) {
    using namespace testsupport;
    const XmlTree content(entryBytes(unzip(odt), "content.xml"));
    std::map<std::string, std::string> widths;  // of each style, by its family and name
    for (const xmlNode* style : elementsNamed(content.root(), "style:style"))
        for (const char* properties : {"style:table-properties", "style:table-column-properties"})
            for (const xmlNode* p : childrenNamed(style, properties)) {
                std::string& width = widths[attributeOf(style, "style:family") + " " +
                                            attributeOf(style, "style:name")];
                EXPECT_TRUE(width.empty()) << "defined twice: " << attributeOf(style, "style:name");
                width = attributeOf(p, "style:width") + attributeOf(p, "style:column-width") + " " +
                        attributeOf(p, "table:align");
            }
    ReadTables read;
    read.styles = widths.size();
    for (const xmlNode* table : elementsNamed(content.root(), "table:table")) {
        std::vector<std::string>& one = read.widths.emplace_back();
        one.push_back(widths["table " + attributeOf(table, "table:style-name")]);
        for (const xmlNode* column : childrenNamed(table, "table:table-column"))
            one.push_back(widths["table-column " + attributeOf(column, "table:style-name")]);
    }
    return read;
}

// The tables of pieces share the styles of their widths, each written once: some twenty thousand
// tables of a plant's document have some sixty widths of column. Each table and each of its
// columns is as wide as in the document made whole, where each table has styles of its own.
TEST(OdtStream, PiecesTablesShareTheStylesOfTheirWidths) {
    std::vector<std::vector<Block>> reports;
    for (std::size_t golden = 0; golden < testsupport::goldenCases().size(); ++golden)
        reports.push_back(reportBlocks(golden));
    reports.push_back(reportBlocks(0));
    reports.back().push_back(Table{{rowOf({"Код", "Наименование", "т/год"})}});
    Table byContent{{rowOf({"0616", "Ксилол"}, true), rowOf({"2902", "Окрасочный аэрозоль"})}};
    byContent.width = exports::TableWidth::Content;
    reports.back().push_back(byContent);
    exports::OdtStream stream(1);
    Document whole;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const std::optional<exports::OdtPiece> piece = exports::odtPieceOf(reports[i], i + 1, true);
        ASSERT_TRUE(piece);
        stream.addPiece(0, *piece);
        whole.body.insert(whole.body.end(), reports[i].begin(), reports[i].end());
    }
    const std::optional<std::string> streamed = stream.finish({0}, infoOf());
    const std::optional<std::string> made = exports::odtPackage(whole, infoOf());
    ASSERT_TRUE(streamed && made);
    const ReadTables shared = tablesOf(*streamed), own = tablesOf(*made);
    EXPECT_EQ(shared.widths, own.widths);
    std::set<std::string> distinct;
    for (const std::vector<std::string>& table : shared.widths) {
        EXPECT_EQ(std::count(table.begin(), table.end(), ""), 0) << "a style undefined";
        distinct.insert(table.begin(), table.end());
    }
    EXPECT_GT(shared.widths.size(), 2 * reports.size());
    EXPECT_EQ(shared.styles, distinct.size());
    EXPECT_GT(own.styles, distinct.size());
}

bool samePiece(const exports::OdtPiece& a, const exports::OdtPiece& b) {
    return a.body.bytes == b.body.bytes && a.body.crc == b.body.crc &&
           a.body.length == b.body.length && a.tableStyles == b.tableStyles &&
           a.paragraphLooks == b.paragraphLooks && a.characterLooks == b.characterLooks &&
           a.fonts == b.fonts && a.keptRows == b.keptRows;
}

// A thread keeps its buffers from one piece to the next: a piece laid out after others, larger
// and smaller, is the one laid out first on a thread of its own.
TEST(OdtStream, APieceIsTheSameWhateverItsThreadLaidOutBefore) {
    std::vector<std::vector<Block>> reports;
    for (std::size_t golden = 0; golden < testsupport::goldenCases().size(); ++golden)
        reports.push_back(reportBlocks(golden));
    std::vector<Block> large;
    for (const std::vector<Block>& report : reports)
        large.insert(large.end(), report.begin(), report.end());
    reports.push_back(std::move(large));
    reports.push_back({paragraphOf("Один абзац")});

    std::vector<std::optional<exports::OdtPiece>> fresh(reports.size());
    for (std::size_t i = 0; i < reports.size(); ++i)
        std::thread([&, i] { fresh[i] = exports::odtPieceOf(reports[i], i + 1, true); }).join();
    std::thread([&] {
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t i = reports.size(); i-- > 0;) {
                const std::optional<exports::OdtPiece> again =
                    exports::odtPieceOf(reports[i], i + 1, true);
                ASSERT_TRUE(again && fresh[i]);
                EXPECT_TRUE(samePiece(*again, *fresh[i])) << "report " << i << ", pass " << pass;
            }
    }).join();
}

TEST(OdtStream, ScratchFilesInAFolderOfItsOwnGoneAfterwards) {
    const TemporaryFolderHere temporary;
    {
        exports::OdtStream stream(2);
        stream.add(1, paragraphOf("текст"));
        std::vector<fs::path> folders;
        for (const fs::directory_entry& entry : fs::directory_iterator(temporary.path()))
            folders.push_back(entry.path());
        ASSERT_EQ(folders.size(), 1u);
        struct stat status;
        ASSERT_EQ(::lstat(folders[0].c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        ASSERT_TRUE(stream.finish({0, 1}, infoOf()));
    }
    EXPECT_TRUE(fs::is_empty(temporary.path()));
    {
        // Never finished: gone all the same.
        exports::OdtStream stream(1);
        stream.add(0, paragraphOf("текст"));
    }
    EXPECT_TRUE(fs::is_empty(temporary.path()));
}

}  // namespace
}  // namespace tarvesko
