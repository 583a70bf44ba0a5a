// SPDX-License-Identifier: MIT
// The plant's report: a title page, the inventory's tables, each source's report, the
// signatures; one list of blocks, laid out as an OpenDocument text and as a page for the report
// window by the exports' writers. The page has a link to each source's report file in its place
// of the report itself: the file is in the same folder, and the page stays the size of its
// tables however many sources the plant has.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>

#include "calc/numbers.h"
#include "export/column_widths.h"
#include "export/document_builder.h"
#include "export/export_facts.h"
#include "export/html_stream.h"
#include "export/odt_stream.h"
#include "files/failure_message.h"
#include "project/outputs/inventory_files.h"
#include "project/outputs/inventory_tables.h"
#include "project/outputs/plant_payment.h"
#include "project/outputs/report_file_names.h"
#include "report/source_report.h"

namespace tarvesko::project {
namespace {

using exports::Alignment;
using exports::Block;
using exports::CharacterLook;
using exports::Document;
using exports::Paragraph;
using exports::ParagraphLook;
using exports::ParagraphRole;
using exports::Run;
using exports::TableRow;

namespace text {

constexpr std::string_view kTitle = "Отчет по предприятию";
constexpr std::string_view kSubtitle =
    "Инвентаризация выбросов загрязняющих веществ в атмосферу от участков покраски";
constexpr std::string_view kPlant = "Предприятие: ";
constexpr std::string_view kAddress = "Адрес: ";
constexpr std::string_view kPerformer = "Исполнитель: ";
constexpr std::string_view kDate = "Дата: ";
constexpr std::string_view kTables = "Таблицы инвентаризации";
constexpr std::string_view kReports = "Расчеты по источникам выбросов";
constexpr std::string_view kNoRows = "нет";
// The table of the sources of emission when it is too wide for a page across at the tables'
// size: two tables, the number repeated.
constexpr std::string_view kSourceParameters = "Источники выбросов: параметры";
constexpr std::string_view kSourceEmissions = "Источники выбросов: выбросы веществ";
// The page's line of a source: "Источник 12 «Окрасочная камера»: " and its report file's link.
constexpr std::string_view kSourceLink = "Источник ";
constexpr std::string_view kSignatures[] = {
    "Исполнитель: ____________________ / ____________________ /",
    "Руководитель предприятия: ____________________ / ____________________ /",
    "Дата: «____» ______________ 20____ г.",
};

// The page's line in place of a table of the sources too large for the report window:
// "Таблица «NAME» для N источников (M строк) слишком велика для окна отчета; она целиком в
// файлах «Отчет по предприятию.odt» и inventory.xlsx этой папки."
constexpr std::string_view kTooLargeStart = "Таблица «";
constexpr std::string_view kTooLargeFor = "» для ";
constexpr std::string_view kTooLargeRest =
    " слишком велика для окна отчета; она целиком в файлах «";
constexpr std::string_view kTooLargeAnd = "» и ";
constexpr std::string_view kTooLargeEnd = " этой папки.";

constexpr std::string_view kMakeFailed = "составить документ для файла";
constexpr std::string_view kWriteFailed = "записать файл";

}  // namespace text

// A count as the page writes it to be read: groups of three digits apart, "10 000".
std::string countText(std::size_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, " ");
    return digits;
}

// The form of a noun after the count `n`: "1 строка", "3 строки", "11 строк", "21 строка".
std::string_view formFor(std::size_t n, std::string_view one, std::string_view few,
                         std::string_view many) {
    if (n % 100 >= 11 && n % 100 <= 14) return many;
    if (n % 10 == 1) return one;
    if (n % 10 >= 2 && n % 10 <= 4) return few;
    return many;
}

std::string tooLargeLine(std::string_view table, std::size_t sources, std::size_t rows) {
    return std::string(text::kTooLargeStart)
        .append(table)
        .append(text::kTooLargeFor)
        .append(countText(sources))
        .append(" ")
        .append(formFor(sources, "источника", "источников", "источников"))
        .append(" (")
        .append(countText(rows))
        .append(" ")
        .append(formFor(rows, "строка", "строки", "строк"))
        .append(")")
        .append(text::kTooLargeRest)
        .append(kPlantReportName)
        .append(text::kTooLargeAnd)
        .append(kInventoryWorkbookName)
        .append(text::kTooLargeEnd);
}

// Which of the page's tables of the sources, `rows` each in the page's order, it lays out within
// `limit` rows together: each in its turn while those laid out stay within it; one that would
// pass it is left out, and a smaller one after it may still come.
std::vector<bool> tablesLaidOut(const std::vector<std::size_t>& rows, std::size_t limit) {
    std::vector<bool> shown;
    std::size_t total = 0;
    for (std::size_t n : rows) {
        shown.push_back(n <= limit - total);
        if (shown.back()) total += n;
    }
    return shown;
}

Paragraph paragraphOf(std::string_view content, bool bold = false, int size = 3,
                      Alignment alignment = Alignment::Start, bool pageBreak = false) {
    Paragraph p;
    p.look.alignment = alignment;
    p.look.pageBreakBefore = pageBreak;
    Run run;
    run.look.bold = bold;
    run.look.size = size;
    run.text = std::string(content);
    p.runs.push_back(std::move(run));
    return p;
}

// The inventory's tables in small type, so that a table of many columns fits a page across
// without a number or a word broken.
constexpr int kTablePoints = 8;

Paragraph cellParagraph(std::string_view content, bool bold = false) {
    Paragraph p = paragraphOf(content, bold);
    p.look.role = ParagraphRole::TableCell;
    p.look.points = kTablePoints;
    return p;
}

// The columns of the sources of emission in each of the two tables it is split into: the number,
// the name and the parameters; then the number and what each substance leaves as.
constexpr std::size_t kParameterColumns[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
constexpr std::size_t kEmissionColumns[] = {0, 14, 15, 16, 17, 18, 19};

template <class Item>
std::vector<Item> picked(std::span<const Item> all, std::span<const std::size_t> columns) {
    std::vector<Item> some;
    for (std::size_t c : columns) some.push_back(c < all.size() ? all[c] : Item{});
    return some;
}

// A file name of the same folder as a relative address: every byte but the unreserved ones
// percent-encoded, so that no name reads as a scheme, a query or a fragment.
std::string relativeLink(std::string_view fileName) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string link;
    for (char c : fileName) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~') {
            link += c;
        } else {
            link += '%';
            link += kHex[byte >> 4];
            link += kHex[byte & 15];
        }
    }
    return link;
}

// The page's line of a source: its number and name, then its report file's name as a link.
Paragraph sourceLinkParagraph(const Source& source, const std::string& fileName) {
    std::string label = std::string(text::kSourceLink).append(source.number);
    if (!source.name.empty()) label.append(" «").append(source.name).append("»");
    Paragraph p = paragraphOf(label.append(": "));
    Run link;
    link.text = fileName;
    link.link = relativeLink(fileName);
    p.runs.push_back(std::move(link));
    return p;
}

// The document's parts, each written as its blocks come, laid out in this order.
enum Part : std::size_t {
    kTitlePart,
    kOriginsPart,
    kSourcesPart,
    kSourceParametersPart,
    kSourceEmissionsPart,
    kCleaningPart,
    kBalancePart,
    kPaymentPart,
    kReportsPart,
    kPartCount
};

// A table of the inventory in its part: its name and its rows once it has any, the name and
// "нет" if it has none at the end.
struct TablePart {
    Part part;
    std::string_view name;
    std::vector<std::string_view> columns;
    std::vector<InventoryRow> waiting;  // until the numbers' separator is known
    bool started = false;
    std::vector<exports::ColumnNeed> needs;  // what its columns' texts ask so far
    bool named = true;                       // whether its name heads it
    std::size_t rows = 0;                    // the page's: its rows so far but the titles
    bool dropped = false;                    // the page's: too large for it, not laid out
};

TablePart tablePart(Part part, std::string_view name, std::vector<std::string_view> columns) {
    TablePart table{part, name, std::move(columns), {}, false, {}, true, 0, false};
    table.needs.resize(table.columns.size());
    return table;
}

TablePart tablePart(Part part, const InventoryTable& table) {
    return tablePart(part, table.name, {table.columns.begin(), table.columns.end()});
}

// The whole document is on A4 across: its tables have many columns.
constexpr bool kLandscape = true;

// The numbers' separator of a source's report, as its own file writes them.
char reportSeparator(const SourceOutcome& outcome) {
    return outcome.uses.empty() ? '.' : outcome.uses.front().decimalSeparator;
}

// The source's report a builder was given, beginning a page.
std::vector<Block> reportBlocksOf(exports::DocumentBuilder& builder) {
    std::vector<Block> blocks = std::move(builder.take().body);
    if (blocks.empty()) return blocks;
    if (auto* p = std::get_if<Paragraph>(&blocks.front()))
        p->look.pageBreakBefore = true;
    else
        blocks.emplace(blocks.begin(), std::in_place_type<Paragraph>,
                       paragraphOf({}, false, 3, Alignment::Start, true));
    return blocks;
}

// The document's piece of source `index` from the report its builder was given.
std::optional<exports::OdtPiece> reportPieceOf(exports::DocumentBuilder& builder,
                                               std::size_t index) {
    return exports::odtPieceOf(reportBlocksOf(builder), index + 1, kLandscape);
}

// The source's report read, as the plant's writer renders it for the report's file, into the
// document's piece of it.
class ReportPieceReader final : public PlantSink::ReportReader {
  public:
    ReportPieceReader(std::size_t index, char separator) : index_(index), builder_(separator) {}
    report::ReportSink& sink() override { return builder_; }
    std::any prepared() override { return reportPieceOf(builder_, index_); }

  private:
    std::size_t index_;
    exports::DocumentBuilder builder_;
};

// `Stream` lays the blocks out: exports::OdtStream or exports::HtmlStream, the same blocks for
// both but the sources' reports, which the document holds and the page links to, so that the
// page the report window prints shows what the document does of the plant.
template <class Stream>
class PlantReport final : public PlantSink {
  public:
    PlantReport(std::string_view name, const ReportFooter& footer, std::string today,
                std::size_t tableRows = 0)
        : name_(name),
          footer_(footer),
          today_(std::move(today)),
          tableRows_(tableRows),
          document_(kPartCount) {
        document_.add(kReportsPart, paragraphOf(text::kReports, true, 4, Alignment::Centre, true));
    }

    std::string_view name() const override { return name_; }

    static constexpr bool kPage = std::is_same_v<Stream, exports::HtmlStream>;

    void add(std::size_t index, const Source& source, const SourceOutcome& outcome) override {
        addPrepared(index, source, outcome, {});
    }

    // The source's report as its own file shows it, laid out as this document's piece: the
    // heavy part of a source, done where the writer runs it; nothing of it is kept.
    // The page has none: it links to the report's file.
    std::any prepare(std::size_t index, const Source& source,
                     const SourceOutcome& outcome) const override {
        if constexpr (kPage) {
            return {};
        } else {
            exports::DocumentBuilder builder(reportSeparator(outcome));
            const SourceSummary summary = sourceSummaryOf(source, outcome);
            report::writeReportPieces(builder, ReportSubject(outcome.uses, summary), footer_);
            return reportPieceOf(builder, index);
        }
    }

    // The same piece from the report as the plant's writer renders it for the report's file,
    // with the footer this document was made with.
    std::unique_ptr<ReportReader> reportReader(std::size_t index, const Source&,
                                               const SourceOutcome& outcome) const override {
        if constexpr (kPage)
            return nullptr;
        else
            return std::make_unique<ReportPieceReader>(index, reportSeparator(outcome));
    }

    void addPrepared(std::size_t index, const Source& source, const SourceOutcome& outcome,
                     std::any prepared) override {
        if (!kPage && !prepared.has_value()) prepared = prepare(index, source, outcome);
        appendEmissionOriginRows(origins_.waiting, source, outcome);
        std::vector<InventoryRow> sourceRows;
        appendEmissionSourceRows(sourceRows, source, outcome);
        // Laid out both whole and split, until the end tells whether the whole fits: the
        // source's parameters are on its first row, the rest repeat its number and name.
        for (std::size_t r = 0; r < sourceRows.size(); ++r) {
            const std::span<const InventoryCell> row = sourceRows[r];
            if (r == 0)
                sourceParameters_.waiting.push_back(picked(row, std::span(kParameterColumns)));
            sourceEmissions_.waiting.push_back(picked(row, std::span(kEmissionColumns)));
        }
        sources_.waiting.insert(sources_.waiting.end(), std::make_move_iterator(sourceRows.begin()),
                                std::make_move_iterator(sourceRows.end()));
        appendCleaningRows(cleaning_.waiting, source, outcome);
        balance_.add(outcome);
        if (!outcome.uses.empty() && !separatorSeen_) {
            separator_ = outcome.uses.front().decimalSeparator;
            separatorSeen_ = true;
        }
        // The rows are written with the numbers' separator of the first source that has a
        // use; those of sources before it wait.
        if (separatorSeen_)
            for (TablePart* table :
                 {&origins_, &sources_, &sourceParameters_, &sourceEmissions_, &cleaning_})
                writeRows(*table);
        if constexpr (kPage) {
            ++sourceCount_;
            // Named as the plant's writer names the reports: every source of the plant comes,
            // in the project's order, to a file of the whole plant.
            document_.add(kReportsPart,
                          sourceLinkParagraph(source, reportNames_.next(source.number)));
        } else if (auto* piece = std::any_cast<std::optional<exports::OdtPiece>>(&prepared);
                   piece && *piece) {
            document_.addPiece(kReportsPart, std::move(**piece));
        } else {
            pieceFailed_ = true;
        }
    }

    bool finish(const OutputFolder& folder, const Plant& plant, const Totals&,
                std::string& message) override {
        const std::string path = folder.pathOf(name_);
        if (pieceFailed_) {
            message = failureMessage(text::kMakeFailed, path);
            return false;
        }
        const auto title = [this](Paragraph p) { document_.add(kTitlePart, std::move(p)); };
        title(paragraphOf(text::kTitle, true, 6, Alignment::Centre));
        title(paragraphOf(text::kSubtitle, true, 4, Alignment::Centre));
        title(paragraphOf(std::string(text::kPlant).append(plant.name), false, 4));
        title(paragraphOf(std::string(text::kAddress).append(plant.address), false, 4));
        title(paragraphOf(std::string(text::kPerformer).append(plant.performer), false, 4));
        title(paragraphOf(std::string(text::kDate).append(today_), false, 4));
        title(paragraphOf(text::kTables, true, 4, Alignment::Centre, true));

        balanceTable_.waiting = balance_.rows();
        for (TablePart* table : {&origins_, &sources_, &sourceParameters_, &sourceEmissions_,
                                 &cleaning_, &balanceTable_}) {
            writeRows(*table);
            if (table->started) continue;
            document_.add(table->part, paragraphOf(table->name, true, 4, Alignment::Start));
            document_.add(table->part, paragraphOf(text::kNoRows));
        }
        addPayment(plantPayment(balance_, paymentTermsOf(plant, yearNow())));

        bool first = true;
        for (std::string_view line : text::kSignatures) {
            document_.add(kReportsPart, paragraphOf(line, false, 3, Alignment::Start, first));
            first = false;
        }

        exports::DocumentInfo info;
        info.title = std::string(text::kTitle);
        if (!plant.name.empty()) info.title.append(" — ").append(plant.name);
        info.subject = std::string(text::kSubtitle);
        const auto now = std::chrono::system_clock::now();
        info.created = exports::isoDateTime(exports::localTimeOf(now));
        info.modified = std::chrono::system_clock::to_time_t(now);
        info.landscape = kLandscape;
        info.pageNumbers = true;
        // The archive, megabytes for a large plant, goes from its scratch file into the folder's
        // a piece at a time.
        std::unique_ptr<OwnFileWriter> file;
        bool copied = true;
        const auto copy = [&](const std::string& package) {
            file = folder.startFile(std::string(name_));
            copied = file && file->copyFrom(package);
            return copied;
        };
        // The sources' table whole if it fits a page across, never shrunk; split otherwise.
        std::vector<std::size_t> order = {kTitlePart, kOriginsPart};
        if (exports::fitsWithin(sources_.needs, exports::tableAreaInPoints(kLandscape)))
            order.push_back(kSourcesPart);
        else
            order.insert(order.end(), {kSourceParametersPart, kSourceEmissionsPart});
        order.insert(order.end(), {kCleaningPart, kBalancePart, kPaymentPart, kReportsPart});
        if constexpr (kPage) leaveOutTablesTooLarge(order);
        bool made = false;
        if constexpr (std::is_same_v<Stream, exports::OdtStream>) {
            made = document_.finishInto(order, info, copy);
        } else {
            // The page, megabytes of tables for a large plant, goes into the folder's file as it
            // is read from its parts.
            file = folder.startFile(std::string(name_));
            const auto write = [&](std::string_view bytes) {
                copied = file && file->write(bytes);
                return copied;
            };
            made = document_.finishInto(order, info, write);
        }
        if (!made && copied) {
            message = failureMessage(text::kMakeFailed, path);
            return false;
        }
        if (made && file->finish()) return true;
        message = failureMessage(text::kWriteFailed, path);
        return false;
    }

  private:
    // The section of the plant's payment: what it is priced by, then its table.
    void addPayment(const Payment& payment) {
        document_.add(kPaymentPart, paragraphOf(kPaymentHeading, true, 4, Alignment::Start));
        for (const std::string& line : paymentLines(payment, separator_))
            document_.add(kPaymentPart, paragraphOf(line));
        payment_.waiting = paymentRows(payment);
        payment_.named = false;
        writeRows(payment_);
    }

    // The page's tables of the sources, as large as the plant: the page lays them out within
    // tableRows_ rows together and no further.
    bool ofTheSources(const TablePart& table) const {
        return kPage && &table != &balanceTable_ && &table != &payment_;
    }
    TablePart* tableOfPart(std::size_t part) {
        for (TablePart* table :
             {&origins_, &sources_, &sourceParameters_, &sourceEmissions_, &cleaning_})
            if (table->part == part) return table;
        return nullptr;
    }

    // A table of the sources the page does not lay out: what it had laid out is dropped.
    void drop(TablePart& table) {
        if constexpr (kPage) document_.clear(table.part);
        table.dropped = true;
    }

    // Of the tables of the sources in `order`, those the page holds within tableRows_ stay; each
    // of the others is the line that tells where it is whole.
    void leaveOutTablesTooLarge(const std::vector<std::size_t>& order) {
        std::vector<TablePart*> tables;
        std::vector<std::size_t> rows;
        for (std::size_t part : order)
            if (TablePart* table = tableOfPart(part)) {
                tables.push_back(table);
                rows.push_back(table->rows);
            }
        const std::vector<bool> shown = tablesLaidOut(rows, tableRows_);
        for (std::size_t t = 0; t < tables.size(); ++t) {
            if (shown[t]) continue;
            if (!tables[t]->dropped) drop(*tables[t]);
            document_.add(tables[t]->part, paragraphOf(tooLargeLine(tables[t]->name, sourceCount_,
                                                                    tables[t]->rows)));
        }
    }

    // The table's waiting rows into its part, after its name and column titles for the first.
    void writeRows(TablePart& table) {
        if (table.waiting.empty()) return;
        if (ofTheSources(table)) {
            table.rows += table.waiting.size();
            // Past the page's rows alone: it will not be laid out, whatever the others hold.
            if (!table.dropped && table.rows > tableRows_) drop(table);
            // The sources' table is still measured, for the choice of whole or split.
            if (table.dropped && &table != &sources_) {
                table.waiting.clear();
                table.started = true;
                return;
            }
        }
        if (!table.started) {
            if (table.named && !table.dropped) {
                Paragraph heading = paragraphOf(table.name, true, 4, Alignment::Start);
                heading.look.keepWithNext = true;
                document_.add(table.part, std::move(heading));
            }
            if (!table.dropped)
                document_.startTable(table.part, table.columns.size(),
                                     exports::TableWidth::Content);
            TableRow titles;
            titles.header = true;
            titles.cells.resize(table.columns.size());
            for (std::size_t c = 0; c < table.columns.size(); ++c)
                titles.cells[c].push_back(cellParagraph(table.columns[c], true));
            addRow(table, titles);
            table.started = true;
        }
        // The rows of the plant's tables, thousands for a large plant, are laid out one by one:
        // one row's cells are filled in with each row's texts, their looks made once.
        for (const InventoryRow& row : table.waiting) {
            if (rowCells_.cells.size() != row.size()) rowCells_.cells.resize(row.size());
            for (std::size_t c = 0; c < row.size(); ++c) {
                std::vector<Paragraph>& cell = rowCells_.cells[c];
                if (cell.empty()) cell.push_back(cellParagraph({}));
                cell.front().runs.front().text = cellText(row[c], separator_);
            }
            addRow(table, rowCells_);
        }
        table.waiting.clear();
    }

    void addRow(TablePart& table, const TableRow& row) {
        for (std::size_t c = 0; c < row.cells.size() && c < table.needs.size(); ++c)
            for (const Paragraph& p : row.cells[c])
                exports::noteParagraph(table.needs[c], p, kTablePoints);
        if (!table.dropped) document_.addRow(table.part, row);
    }

    std::string_view name_;
    ReportFooter footer_;
    std::string today_;
    char separator_ = '.';
    bool separatorSeen_ = false;
    TablePart origins_ = tablePart(kOriginsPart, kEmissionOriginsTable);
    TablePart sources_ = tablePart(kSourcesPart, kEmissionSourcesTable);
    TablePart sourceParameters_ =
        tablePart(kSourceParametersPart, text::kSourceParameters,
                  picked(kEmissionSourcesTable.columns, std::span(kParameterColumns)));
    TablePart sourceEmissions_ =
        tablePart(kSourceEmissionsPart, text::kSourceEmissions,
                  picked(kEmissionSourcesTable.columns, std::span(kEmissionColumns)));
    TablePart cleaning_ = tablePart(kCleaningPart, kCleaningTable);
    TablePart balanceTable_ = tablePart(kBalancePart, kPlantEmissionsTable);
    TablePart payment_ = tablePart(kPaymentPart, kPaymentTable);
    TableRow rowCells_;  // a row of the tables, its cells' texts those of the row being laid out
    PlantBalance balance_;
    ReportFileNamer reportNames_;  // the page's: the names of the sources' report files
    std::size_t sourceCount_ = 0;  // the page's: the sources so far
    std::size_t tableRows_;        // the page's: the rows of the sources' tables it lays out
    bool pieceFailed_ = false;
    Stream document_;
};

std::string todayText() {
    const exports::LocalTime t = exports::localTimeOf(std::chrono::system_clock::now());
    char date[16];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", t.day, t.month, t.year);
    return date;
}

}  // namespace

std::unique_ptr<PlantSink> plantReportSink(const ReportFooter& footer, std::string today) {
    return std::make_unique<PlantReport<exports::OdtStream>>(kPlantReportName, footer,
                                                             std::move(today));
}

std::unique_ptr<PlantSink> plantReportPageSink(const ReportFooter& footer, std::string today,
                                               std::size_t tableRows) {
    return std::make_unique<PlantReport<exports::HtmlStream>>(kPlantReportPageName, footer,
                                                              std::move(today), tableRows);
}

std::vector<std::unique_ptr<PlantSink>> inventorySinks(const OutputFolder& folder,
                                                       const Plant& plant,
                                                       const ReportFooter& footer) {
    std::vector<std::unique_ptr<PlantSink>> sinks;
    const std::string today = todayText();
    sinks.push_back(inventoryWorkbookSink(folder, plant));
    sinks.push_back(plantReportSink(footer, today));
    sinks.push_back(plantReportPageSink(footer, today));
    sinks.push_back(sourcesCsvSink(folder));
    sinks.push_back(emissionsCsvSink(folder));
    sinks.push_back(paymentCsvSink());
    return sinks;
}

}  // namespace tarvesko::project
