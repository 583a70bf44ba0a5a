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
#include <type_traits>

#include "calc/numbers.h"
#include "export/document_builder.h"
#include "export/export_facts.h"
#include "export/html_stream.h"
#include "export/odt_package.h"
#include "project/inventory_files.h"
#include "project/inventory_tables.h"
#include "project/report_file_names.h"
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
// The page's line of a source: "Источник 12 «Окрасочная камера»: " and its report file's link.
constexpr std::string_view kSourceLink = "Источник ";
constexpr std::string_view kSignatures[] = {
    "Исполнитель: ____________________ / ____________________ /",
    "Руководитель предприятия: ____________________ / ____________________ /",
    "Дата: «____» ______________ 20____ г.",
};

constexpr std::string_view kMakeFailed = "Не удалось составить документ для файла ";
constexpr std::string_view kWriteFailed = "Не удалось записать файл ";
constexpr std::string_view kMessageEnd = " !!!";

}  // namespace text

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

Paragraph cellParagraph(std::string content, bool bold = false) {
    Paragraph p = paragraphOf(content, bold);
    p.look.role = ParagraphRole::TableCell;
    return p;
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
    kCleaningPart,
    kBalancePart,
    kReportsPart,
    kPartCount
};

// A table of the inventory in its part: its name and its rows once it has any, the name and
// "нет" if it has none at the end.
struct TablePart {
    Part part;
    const InventoryTable* table;
    std::vector<InventoryRow> waiting;  // until the numbers' separator is known
    bool started = false;
};

// The whole document is on A4 across: its tables have many columns.
constexpr bool kLandscape = true;

// `Stream` lays the blocks out: exports::OdtStream or exports::HtmlStream, the same blocks for
// both but the sources' reports, which the document holds and the page links to, so that the
// page the report window prints shows what the document does of the plant.
template <class Stream>
class PlantReport final : public PlantSink {
  public:
    PlantReport(std::string_view name, const ReportFooter& footer, std::string today)
        : name_(name), footer_(footer), today_(std::move(today)), document_(kPartCount) {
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
        if constexpr (kPage)
            return {};
        else
            return std::optional<exports::OdtPiece>(
                exports::odtPieceOf(reportBlocks(source, outcome), index + 1, kLandscape));
    }

    void addPrepared(std::size_t index, const Source& source, const SourceOutcome& outcome,
                     std::any prepared) override {
        if (!kPage && !prepared.has_value()) prepared = prepare(index, source, outcome);
        appendEmissionOriginRows(origins_.waiting, source, outcome);
        appendEmissionSourceRows(sources_.waiting, source, outcome);
        appendCleaningRows(cleaning_.waiting, source, outcome);
        balance_.add(outcome);
        if (!outcome.uses.empty() && !separatorSeen_) {
            separator_ = outcome.uses.front().decimalSeparator;
            separatorSeen_ = true;
        }
        // The rows are written with the numbers' separator of the first source that has a
        // use; those of sources before it wait.
        if (separatorSeen_)
            for (TablePart* table : {&origins_, &sources_, &cleaning_}) writeRows(*table);
        if constexpr (kPage) {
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
            message = std::string(text::kMakeFailed).append(path).append(text::kMessageEnd);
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
        for (TablePart* table : {&origins_, &sources_, &cleaning_, &balanceTable_}) {
            writeRows(*table);
            if (table->started) continue;
            document_.add(table->part, paragraphOf(table->table->name, true, 4, Alignment::Start));
            document_.add(table->part, paragraphOf(text::kNoRows));
        }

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
        const std::vector<std::size_t> order = {kTitlePart,    kOriginsPart, kSourcesPart,
                                                kCleaningPart, kBalancePart, kReportsPart};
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
            message = std::string(text::kMakeFailed).append(path).append(text::kMessageEnd);
            return false;
        }
        if (made && file->finish()) return true;
        message = std::string(text::kWriteFailed).append(path).append(text::kMessageEnd);
        return false;
    }

  private:
    // The source's report as its own file shows it, beginning a page.
    std::vector<Block> reportBlocks(const Source& source, const SourceOutcome& outcome) const {
        const SourceSummary summary = sourceSummaryOf(source, outcome);
        exports::DocumentBuilder builder(
            outcome.uses.empty() ? '.' : outcome.uses.front().decimalSeparator);
        report::writeReportPieces(builder, ReportSubject(outcome.uses, summary), footer_);
        std::vector<Block> blocks = std::move(builder.take().body);
        if (blocks.empty()) return blocks;
        if (auto* p = std::get_if<Paragraph>(&blocks.front()))
            p->look.pageBreakBefore = true;
        else
            blocks.insert(blocks.begin(), paragraphOf({}, false, 3, Alignment::Start, true));
        return blocks;
    }

    // The table's waiting rows into its part, after its name and column titles for the first.
    void writeRows(TablePart& table) {
        if (table.waiting.empty()) return;
        if (!table.started) {
            document_.add(table.part, paragraphOf(table.table->name, true, 4, Alignment::Start));
            document_.startTable(table.part, std::size(table.table->columns));
            TableRow titles;
            titles.header = true;
            for (std::string_view column : table.table->columns)
                titles.cells.push_back({cellParagraph(std::string(column), true)});
            document_.addRow(table.part, titles);
            table.started = true;
        }
        for (const InventoryRow& row : table.waiting) {
            TableRow line;
            for (const InventoryCell& cell : row)
                line.cells.push_back({cellParagraph(
                    cell.number ? formatNumber(*cell.number, separator_) : cell.text)});
            document_.addRow(table.part, line);
        }
        table.waiting.clear();
    }

    std::string_view name_;
    ReportFooter footer_;
    std::string today_;
    char separator_ = '.';
    bool separatorSeen_ = false;
    TablePart origins_{kOriginsPart, &kEmissionOriginsTable, {}, false};
    TablePart sources_{kSourcesPart, &kEmissionSourcesTable, {}, false};
    TablePart cleaning_{kCleaningPart, &kCleaningTable, {}, false};
    TablePart balanceTable_{kBalancePart, &kPlantEmissionsTable, {}, false};
    PlantBalance balance_;
    ReportFileNamer reportNames_;  // the page's: the names of the sources' report files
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

std::unique_ptr<PlantSink> plantReportPageSink(const ReportFooter& footer, std::string today) {
    return std::make_unique<PlantReport<exports::HtmlStream>>(kPlantReportPageName, footer,
                                                              std::move(today));
}

std::vector<std::unique_ptr<PlantSink>> inventorySinks(const OutputFolder& folder,
                                                       const ReportFooter& footer) {
    std::vector<std::unique_ptr<PlantSink>> sinks;
    const std::string today = todayText();
    sinks.push_back(inventoryWorkbookSink(folder));
    sinks.push_back(plantReportSink(footer, today));
    sinks.push_back(plantReportPageSink(footer, today));
    sinks.push_back(sourcesCsvSink(folder));
    sinks.push_back(emissionsCsvSink(folder));
    return sinks;
}

}  // namespace tarvesko::project
