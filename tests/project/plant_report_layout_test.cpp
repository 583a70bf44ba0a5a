// SPDX-License-Identifier: MIT
// The plant's document laid out by its content: the inventory's tables read back from its
// content.xml (columns as wide as their words and numbers, the sources' table as two tables with
// the number repeated, header rows, rows kept whole), and as LibreOffice prints it, every number
// and every word of the tables on one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "export/font_metrics.h"
#include "project/outputs/inventory_files.h"
#include "project/outputs/inventory_tables.h"
#include "project/outputs/plant_outputs.h"
#include "project/outputs/plant_payment.h"
#include "project/outputs/plant_source_report.h"
#include "report/report_sink.h"
#include "run_fixture.h"
#include "tests/exports/libre_office.h"
#include "tests/report/report_fixture.h"
#include "tests/support/package_reader.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using project::GasCleaning;
using project::Project;
using project::SourceKind;
using project::SourceOutcome;
using testsupport::kFooter;
using testsupport::sourceOf;
using testsupport::useOf;

constexpr double kPointsPerCm = 72 / 2.54;
// A4 across less the margins of 2 cm.
constexpr double kPageTextWidthCm = 25.7;
// What a cell has around its text: padding of 0.05 cm and a border of 0.5 pt a side.
constexpr double kCellFramePoints = 2 * 0.05 * kPointsPerCm + 2 * 0.5;

// Five sources as a plant has them: one with every parameter (a point at X1 = Y1 = 120) and a
// unit that works 85 % of the time, one with a rectangular mouth and its volume computed, a line
// source, one without cleaning, and one with a unit that always works.
Project fiveSources() {
    Project plant;
    plant.plant = {"ОАО «Завод»", "", "г. Тула", "Иванов И. И.", 2027, 1};
    project::MaterialUse enamel = useOf("МС-17", "Пневматический");
    enamel.workshop = "Цех 2";
    enamel.section = "Окрасочный участок";
    plant.sources.push_back(sourceOf("0001", {enamel, useOf("НЦ-0135", "Безвоздушный")}));
    project::SourceParameters& first = plant.sources[0].parameters;
    first = {SourceKind::Organised, 12.5, 0.63, {}, {}, 120, 120, {}, {}, 7.25, 2.26, 22};
    plant.sources[0].name = "Окрасочная камера";
    plant.sources[0].cleaning = GasCleaning{"Гидрофильтр ГФ-2", 96.5, 0, 85};

    plant.sources.push_back(sourceOf("0002", {useOf("НЦ-0135", "Пневматический")}));
    plant.sources[1].name = "Камера сушки";
    plant.sources[1].parameters = {
        SourceKind::Organised, 15, {}, 0.5, 0.4, 1250.75, -340.5, {}, {}, 4.5, {}, 35};

    plant.sources.push_back(sourceOf("0003", {useOf("МС-17", "Окунание")}));
    plant.sources[2].name = "Участок окунания";
    plant.sources[2].parameters = {
        SourceKind::Unorganised, 2, {}, {}, {}, 100, 200, 115, 215, {}, {}, {}};

    plant.sources.push_back(sourceOf("0004", {useOf("МС-17", "Пневматический")}));
    plant.sources[3].name = "Пост ручной окраски";
    plant.sources[3].parameters = {
        SourceKind::Organised, 8, 0.4, {}, {}, -12, 45, {}, {}, 3.2, 0.4, 18};

    plant.sources.push_back(sourceOf("0005", {useOf("НЦ-0135", "Пневматический")}));
    plant.sources[4].name = "Камера грунтования изделий";
    plant.sources[4].parameters = {
        SourceKind::Organised, 20, 1, {}, {}, 500, 600, {}, {}, 9.8, 7.7, 20};
    plant.sources[4].cleaning = GasCleaning{"Фильтр ФВ-1", 90, 20, 100};
    return plant;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The plant's folder written with the decimal comma, as the window writes it in ru_RU.
struct WrittenPlant {
    testsupport::ScratchFolder scratch;
    Project plant;
    std::vector<SourceOutcome> outcomes;

    explicit WrittenPlant(Project project) : plant(std::move(project)) {
        for (auto& [index, outcome] : project::writePlantOutputs(
                 OutputFolder(scratch.path().string()), plant, ',', kFooter, {}))
            outcomes.push_back(std::move(outcome));
    }
    fs::path document() const { return scratch.path() / project::kPlantReportName; }
};

// A table of the document as read back: its style's name, its rows' cells' texts, whether the
// first row is its header, and the rows' style names.
struct ReadTable {
    std::string name;
    std::vector<std::vector<std::string>> rows;
    std::size_t headerRows = 0;
    std::vector<std::string> rowStyles;
    std::vector<std::string> cellParagraphStyles;
};

struct ReadDocument {
    std::map<std::string, const xmlNode*> styles;  // the automatic styles by name
    std::vector<ReadTable> inventory;  // the tables of the plant's own, not of the reports

    // The property `attribute` of the style `name`'s element `properties`, or empty.
    std::string property(const std::string& name, std::string_view properties,
                         std::string_view attribute) const {
        const auto at = styles.find(name);
        if (at == styles.end()) return {};
        for (const xmlNode* p : testsupport::childrenNamed(at->second, properties))
            return testsupport::attributeOf(p, attribute);
        return {};
    }
};

ReadDocument readDocument(const testsupport::XmlTree& tree) {
    ReadDocument read;
    for (const xmlNode* style : testsupport::elementsNamed(tree.root(), "style:style"))
        read.styles[testsupport::attributeOf(style, "style:name")] = style;
    for (const xmlNode* table : testsupport::elementsNamed(tree.root(), "table:table")) {
        ReadTable t;
        t.name = testsupport::attributeOf(table, "table:name");
        if (t.name.find('_') != std::string::npos) continue;  // a source's report's
        for (const xmlNode* header : testsupport::childrenNamed(table, "table:table-header-rows"))
            t.headerRows += testsupport::childrenNamed(header, "table:table-row").size();
        for (const xmlNode* row : testsupport::elementsNamed(table, "table:table-row")) {
            t.rowStyles.push_back(testsupport::attributeOf(row, "table:style-name"));
            std::vector<std::string> cells;
            for (const xmlNode* cell : testsupport::childrenNamed(row, "table:table-cell")) {
                cells.push_back(testsupport::textOf(cell));
                for (const xmlNode* p : testsupport::childrenNamed(cell, "text:p"))
                    t.cellParagraphStyles.push_back(testsupport::attributeOf(p, "text:style-name"));
            }
            t.rows.push_back(std::move(cells));
        }
        read.inventory.push_back(std::move(t));
    }
    return read;
}

// -?DIGITS([.,]DIGITS)?(e[-+]?DIGITS)?, read by hand: GCC's <regex> warns under the sanitizers.
bool isNumber(const std::string& text) {
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        return at > start;
    };
    if (at < text.size() && text[at] == '-') ++at;
    if (!digits()) return false;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        ++at;
        if (!digits()) return false;
    }
    if (at < text.size() && text[at] == 'e') {
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        if (!digits()) return false;
    }
    return at == text.size();
}

// What may not break across lines: a number whole, a text's words, each up to a hyphen that a
// letter follows.
std::vector<std::string> unbreakablePieces(const std::string& text) {
    if (isNumber(text)) return {text};
    std::vector<std::string> pieces;
    std::stringstream words(text);
    for (std::string word; words >> word;) {
        std::size_t start = 0;
        for (std::size_t i = 1; i + 1 < word.size(); ++i)
            if (word[i] == '-' && !(word[i + 1] >= '0' && word[i + 1] <= '9')) {
                pieces.push_back(word.substr(start, i + 1 - start));
                start = i + 1;
            }
        pieces.push_back(word.substr(start));
    }
    return pieces;
}

std::string columnName(std::size_t column) { return std::string(1, char('A' + column)); }

// A length as the document writes it ("2.345cm"), in centimetres, whatever the locale.
double centimetres(const std::string& length) {
    double value = -1;
    std::from_chars(length.data(), length.data() + length.size(), value);
    EXPECT_EQ(length.substr(length.find_first_not_of("0123456789.")), "cm") << length;
    return value;
}

std::vector<std::string> titlesOf(const project::InventoryTable& table) {
    return {table.columns.begin(), table.columns.end()};
}

std::vector<std::string> sourceTitles(std::initializer_list<std::size_t> columns) {
    std::vector<std::string> titles;
    for (std::size_t c : columns) titles.emplace_back(project::kEmissionSourcesTable.columns[c]);
    return titles;
}

// The width in points column `c` of `table` needs for its longest unbreakable piece.
double leastWidthOf(const ReadTable& table, std::size_t c) {
    double least = 0;
    for (std::size_t r = 0; r < table.rows.size(); ++r)
        for (const std::string& piece : unbreakablePieces(table.rows[r][c]))
            least = std::max(least, exports::textWidthInPoints(piece, 8, r == 0));
    return least + kCellFramePoints;
}

ReadDocument readPlantDocument(const fs::path& document,
                               std::unique_ptr<testsupport::XmlTree>& tree) {
    const std::vector<testsupport::ZipEntry> entries = testsupport::unzip(readFile(document));
    tree = std::make_unique<testsupport::XmlTree>(testsupport::entryBytes(entries, "content.xml"));
    return readDocument(*tree);
}

class PlantDocumentLayout : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        written_ = new WrittenPlant(fiveSources());
        read_ = new ReadDocument(readPlantDocument(written_->document(), tree_));
    }
    static void TearDownTestSuite() {
        delete read_;
        tree_.reset();
        delete written_;
    }
    static WrittenPlant* written_;
    static std::unique_ptr<testsupport::XmlTree> tree_;
    static ReadDocument* read_;
};
WrittenPlant* PlantDocumentLayout::written_ = nullptr;
std::unique_ptr<testsupport::XmlTree> PlantDocumentLayout::tree_;
ReadDocument* PlantDocumentLayout::read_ = nullptr;

// Origins, the sources' parameters, their emissions, cleaning, the plant's balance, its payment.
TEST_F(PlantDocumentLayout, EveryColumnHoldsItsLongestWordAndNumberOnOneLineWithinThePage) {
    const ReadDocument& read = *read_;
    ASSERT_EQ(read.inventory.size(), 6u);
    for (const ReadTable& table : read.inventory) {
        SCOPED_TRACE(table.name);
        const double tableWidth =
            centimetres(read.property(table.name, "style:table-properties", "style:width"));
        EXPECT_LE(tableWidth, kPageTextWidthCm + 1e-3);
        double columnsWidth = 0;
        for (std::size_t c = 0; c < table.rows.front().size(); ++c) {
            SCOPED_TRACE(c);
            const std::string width =
                read.property(table.name + "." + columnName(c), "style:table-column-properties",
                              "style:column-width");
            ASSERT_FALSE(width.empty());
            const double points = centimetres(width) * kPointsPerCm;
            columnsWidth += centimetres(width);
            EXPECT_GE(points, leastWidthOf(table, c));
        }
        EXPECT_NEAR(columnsWidth, tableWidth, 0.01);
        // The cells in small type, never hyphenated.
        for (const std::string& style : table.cellParagraphStyles) {
            EXPECT_EQ(read.property(style, "style:text-properties", "fo:font-size"), "8pt");
            EXPECT_EQ(read.property(style, "style:text-properties", "fo:hyphenate"), "false");
        }
    }
}

TEST_F(PlantDocumentLayout, TitlesRepeatOnEachPageAndNoRowIsSplitAcrossPages) {
    const ReadDocument& read = *read_;
    const std::vector<std::vector<std::string>> titles = {
        titlesOf(project::kEmissionOriginsTable),
        sourceTitles({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}),
        sourceTitles({0, 14, 15, 16, 17, 18, 19}),
        titlesOf(project::kCleaningTable),
        titlesOf(project::kPlantEmissionsTable),
        titlesOf(project::kPaymentTable)};
    ASSERT_EQ(read.inventory.size(), titles.size());
    for (std::size_t t = 0; t < titles.size(); ++t) {
        const ReadTable& table = read.inventory[t];
        SCOPED_TRACE(table.name);
        EXPECT_EQ(table.headerRows, 1u);
        EXPECT_EQ(table.rows.front(), titles[t]);
        EXPECT_GT(table.rows.size(), 1u);
        for (const std::string& style : table.rowStyles)
            EXPECT_EQ(read.property(style, "style:table-row-properties", "fo:keep-together"),
                      "always");
    }
}

// The sources' table as the inventory has it, a row per substance with the source's parameters
// on its first: the two tables hold it all, the parameters once per source, every row of the
// emissions under its source's number.
TEST_F(PlantDocumentLayout, SourcesTableTooWideForThePageIsTwoTablesWithTheNumberRepeated) {
    const ReadDocument& read = *read_;
    ASSERT_EQ(read.inventory.size(), 6u);
    const ReadTable& parameters = read.inventory[1];
    const ReadTable& emissions = read.inventory[2];
    // Whole, its columns' longest words and numbers would ask for more than the page's width.
    double least = 0;
    for (const ReadTable* table : {&parameters, &emissions})
        for (std::size_t c = table == &emissions ? 1 : 0; c < table->rows.front().size(); ++c)
            least += leastWidthOf(*table, c);
    EXPECT_GT(least, kPageTextWidthCm * kPointsPerCm);

    std::vector<project::InventoryRow> whole;
    std::vector<std::size_t> firstRows;
    for (std::size_t s = 0; s < written_->plant.sources.size(); ++s) {
        firstRows.push_back(whole.size());
        project::appendEmissionSourceRows(whole, written_->plant.sources[s], written_->outcomes[s]);
    }
    const auto expectCell = [](const project::InventoryCell& cell, const std::string& shown) {
        if (cell.number)
            EXPECT_TRUE(isNumber(shown)) << shown;
        else
            EXPECT_EQ(shown, cell.text);
    };
    ASSERT_EQ(parameters.rows.size(), 1 + written_->plant.sources.size());
    for (std::size_t s = 0; s < firstRows.size(); ++s) {
        SCOPED_TRACE(written_->plant.sources[s].number);
        const project::InventoryRow& row = whole[firstRows[s]];
        ASSERT_EQ(parameters.rows[1 + s].size(), 14u);
        for (std::size_t c = 0; c < 14; ++c) expectCell(row[c], parameters.rows[1 + s][c]);
    }
    ASSERT_EQ(emissions.rows.size(), 1 + whole.size());
    const std::size_t emissionColumns[] = {0, 14, 15, 16, 17, 18, 19};
    for (std::size_t r = 0; r < whole.size(); ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(emissions.rows[1 + r].size(), std::size(emissionColumns));
        for (std::size_t c = 0; c < std::size(emissionColumns); ++c)
            expectCell(whole[r][emissionColumns[c]], emissions.rows[1 + r][c]);
    }
    // The point at X1 = Y1 = 120.
    EXPECT_EQ(parameters.rows[1][7], "120");
    EXPECT_EQ(parameters.rows[1][8], "120");
}

// A source with nothing to say but that it emits nothing: its table fits a page across and
// stays one table, of all the columns.
TEST(PlantDocumentLayoutNarrow, SourcesTableThatFitsThePageStaysWhole) {
    Project plant;
    plant.sources.push_back(sourceOf("1", {}));
    const WrittenPlant written(std::move(plant));
    std::unique_ptr<testsupport::XmlTree> tree;
    const ReadDocument read = readPlantDocument(written.document(), tree);
    // The sources', and the payment's with its total alone.
    ASSERT_EQ(read.inventory.size(), 2u);
    const ReadTable& sources = read.inventory.front();
    EXPECT_EQ(sources.rows.front(), titlesOf(project::kEmissionSourcesTable));
    ASSERT_EQ(sources.rows.size(), 2u);
    EXPECT_EQ(sources.rows[1].front(), "1");
    EXPECT_EQ(sources.rows[1].back(), "выбросов нет");
    double least = 0;
    for (std::size_t c = 0; c < sources.rows.front().size(); ++c) least += leastWidthOf(sources, c);
    EXPECT_LE(least, kPageTextWidthCm * kPointsPerCm);
    EXPECT_LE(centimetres(read.property(sources.name, "style:table-properties", "style:width")),
              kPageTextWidthCm + 1e-3);
}

// The document's pieces of the sources' reports read as the plant's writer renders each report
// for its file are those it lays out itself; the page, which links to the files, reads none.
TEST(PlantDocumentPieces, ReadAsTheReportsAreRenderedTheyAreThoseTheDocumentMakesItself) {
    Project plant = fiveSources();
    plant.sources.push_back(sourceOf("6", {}));
    EXPECT_EQ(
        project::plantReportPageSink(kFooter, "04.01.2027", 100)
            ->reportReader(0, plant.sources[0], project::computeSource(plant.sources[0], '.')),
        nullptr);
    std::string contents[2];
    for (int shared = 0; shared < 2; ++shared) {
        SCOPED_TRACE(shared);
        const std::unique_ptr<project::PlantSink> sink =
            project::plantReportSink(kFooter, "04.01.2027");
        for (std::size_t s = 0; s < plant.sources.size(); ++s) {
            const project::Source& source = plant.sources[s];
            const SourceOutcome outcome = project::computeSource(source, ',');
            if (!shared) {
                sink->add(s, source, outcome);
                continue;
            }
            const auto reader = sink->reportReader(s, source, outcome);
            ASSERT_NE(reader, nullptr);
            report::ReportSink* const readers[] = {&reader->sink()};
            EXPECT_EQ(project::renderSourceReport(source, outcome, kFooter, readers),
                      project::renderSourceReport(source, outcome, kFooter));
            sink->addPrepared(s, source, outcome, reader->prepared());
        }
        testsupport::ScratchFolder scratch;
        const OutputFolder folder(scratch.path().string());
        std::string message;
        ASSERT_TRUE(sink->finish(folder, plant.plant, project::plantGross({}), message)) << message;
        std::ifstream file(scratch.path() / project::kPlantReportName, std::ios::binary);
        const std::string archive{std::istreambuf_iterator<char>(file), {}};
        contents[shared] = testsupport::entryBytes(testsupport::unzip(archive), "content.xml");
        EXPECT_NE(contents[shared].find("Источник выброса - 6"), std::string::npos);
    }
    EXPECT_EQ(contents[1], contents[0]);
}

// The pages of a document's PDF text from the tables' heading up to the sources' reports.
std::vector<std::string> tablePages(const std::string& text) {
    std::vector<std::string> pages;
    std::stringstream pageTexts(text);
    for (std::string page; std::getline(pageTexts, page, '\f');) pages.push_back(page);
    const auto pageWith = [&](std::string_view line) {
        for (std::size_t p = 0; p < pages.size(); ++p)
            if (pages[p].find(line) != std::string::npos) return p;
        return pages.size();
    };
    const std::size_t first = pageWith("Таблицы инвентаризации");
    const std::size_t reports = pageWith("Расчеты по источникам выбросов");
    if (first >= reports) return {};
    return {pages.begin() + static_cast<std::ptrdiff_t>(first),
            pages.begin() + static_cast<std::ptrdiff_t>(reports)};
}

// Every number of `tables` printed on one line, every word whole or broken after a hyphen
// alone; the count of numbers.
std::size_t expectPrintedWhole(const std::vector<std::string>& pages,
                               const std::vector<ReadTable>& tables) {
    std::set<std::string> printed;
    for (const std::string& page : pages) {
        std::stringstream words(page);
        for (std::string word; words >> word;) printed.insert(word);
    }
    std::size_t numbers = 0;
    for (const ReadTable& table : tables)
        for (const std::vector<std::string>& row : table.rows)
            for (const std::string& cell : row) {
                if (isNumber(cell)) ++numbers;
                std::stringstream words(cell);
                for (std::string word; words >> word;) {
                    bool whole = true;
                    for (const std::string& piece : unbreakablePieces(word))
                        whole = whole && printed.count(piece);
                    EXPECT_TRUE(printed.count(word) || whole) << table.name << ": " << word;
                }
            }
    return numbers;
}

// What the reader sees: LibreOffice prints every number of the tables on one line and every
// word of them whole, the five sources' tables split and the one source's whole, and the five
// sources' tables take a few pages.
TEST_F(PlantDocumentLayout, LibreOfficePrintsEveryNumberAndWordOfTheTablesWhole) {
    const fs::path soffice = testsupport::findLibreOffice();
    if (soffice.empty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; Debian's libreoffice-writer-nogui "
                        "has it";
    const fs::path pdftotext = testsupport::findProgram("pdftotext");
    if (pdftotext.empty())
        GTEST_SKIP() << "pdftotext is not installed; Debian's poppler-utils has it";
    Project one;
    one.sources.push_back(sourceOf("1", {}));
    const WrittenPlant narrow(std::move(one));
    const fs::path narrowDocument = written_->scratch.path() / "narrow.odt";
    fs::copy_file(narrow.document(), narrowDocument);
    std::unique_ptr<testsupport::XmlTree> narrowTree;
    const ReadDocument narrowRead = readPlantDocument(narrowDocument, narrowTree);

    std::string log;
    const auto pdfs = testsupport::convertToPdf(soffice, {written_->document(), narrowDocument},
                                                written_->scratch.path() / "office", log);
    ASSERT_TRUE(pdfs) << log;
    std::vector<std::vector<std::string>> pages;
    for (const fs::path& pdf : *pdfs) {
        const auto text = testsupport::pdfLayoutText(pdftotext, pdf, log);
        ASSERT_TRUE(text) << log;
        pages.push_back(tablePages(*text));
        ASSERT_FALSE(pages.back().empty()) << *text;
    }
    EXPECT_LE(pages[0].size(), 6u);
    EXPECT_GT(expectPrintedWhole(pages[0], read_->inventory), 300u);
    // The one source's table, then its payment's section.
    EXPECT_LE(pages[1].size(), 2u);
    expectPrintedWhole(pages[1], narrowRead.inventory);
}

}  // namespace
}  // namespace tarvesko
