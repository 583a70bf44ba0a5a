// SPDX-License-Identifier: MIT
// The plant's report: a title page, the inventory's tables, each source's report, the
// signatures; an OpenDocument text made by the exports' writer.
#include <chrono>
#include <cstdio>
#include <ctime>

#include "calc/numbers.h"
#include "export/document_builder.h"
#include "export/export_facts.h"
#include "export/odt_package.h"
#include "project/inventory_files.h"
#include "project/inventory_tables.h"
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
using exports::Table;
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

class PlantReport final : public PlantSink {
  public:
    PlantReport(const ReportFooter& footer, std::string today)
        : footer_(footer), today_(std::move(today)) {}

    std::string_view name() const override { return kPlantReportName; }

    void add(std::size_t, const Source& source, const SourceOutcome& outcome) override {
        appendEmissionOriginRows(origins_, source, outcome);
        appendEmissionSourceRows(sources_, source, outcome);
        appendCleaningRows(cleaning_, source, outcome);
        balance_.add(outcome);
        if (!outcome.uses.empty() && !separatorSeen_) {
            separator_ = outcome.uses.front().decimalSeparator;
            separatorSeen_ = true;
        }
        // The report as its own file shows it, laid out once: what is kept is the document's
        // blocks, not the outcome.
        const SourceSummary summary = sourceSummaryOf(source, outcome);
        exports::DocumentBuilder builder(
            outcome.uses.empty() ? '.' : outcome.uses.front().decimalSeparator);
        report::writeReportPieces(builder, ReportSubject(outcome.uses, summary), footer_);
        Document document = builder.take();
        bool first = true;
        for (Block& block : document.body) {
            if (first) {
                // Each source's report begins a page.
                if (auto* p = std::get_if<Paragraph>(&block))
                    p->look.pageBreakBefore = true;
                else
                    reports_.push_back(paragraphOf({}, false, 3, Alignment::Start, true));
                first = false;
            }
            reports_.push_back(std::move(block));
        }
    }

    bool finish(const OutputFolder& folder, const Plant& plant, const Totals&,
                std::string& message) override {
        const std::string path = folder.pathOf(kPlantReportName);
        Document document;
        std::vector<Block>& body = document.body;
        body.push_back(paragraphOf(text::kTitle, true, 6, Alignment::Centre));
        body.push_back(paragraphOf(text::kSubtitle, true, 4, Alignment::Centre));
        body.push_back(paragraphOf(std::string(text::kPlant).append(plant.name), false, 4));
        body.push_back(paragraphOf(std::string(text::kAddress).append(plant.address), false, 4));
        body.push_back(
            paragraphOf(std::string(text::kPerformer).append(plant.performer), false, 4));
        body.push_back(paragraphOf(std::string(text::kDate).append(today_), false, 4));

        body.push_back(paragraphOf(text::kTables, true, 4, Alignment::Centre, true));
        appendTable(body, kEmissionOriginsTable, origins_);
        appendTable(body, kEmissionSourcesTable, sources_);
        appendTable(body, kCleaningTable, cleaning_);
        appendTable(body, kPlantEmissionsTable, balance_.rows());
        origins_.clear();
        sources_.clear();
        cleaning_.clear();

        body.push_back(paragraphOf(text::kReports, true, 4, Alignment::Centre, true));
        for (Block& block : reports_) body.push_back(std::move(block));
        reports_.clear();
        bool first = true;
        for (std::string_view line : text::kSignatures) {
            body.push_back(paragraphOf(line, false, 3, Alignment::Start, first));
            first = false;
        }

        exports::DocumentInfo info;
        info.title = std::string(text::kTitle);
        if (!plant.name.empty()) info.title.append(" — ").append(plant.name);
        info.subject = std::string(text::kSubtitle);
        const auto now = std::chrono::system_clock::now();
        info.created = exports::isoDateTime(exports::localTimeOf(now));
        info.modified = std::chrono::system_clock::to_time_t(now);
        info.landscape = true;
        info.pageNumbers = true;
        const std::optional<std::string> bytes = exports::odtPackage(document, info);
        if (!bytes) {
            message = std::string(text::kMakeFailed).append(path).append(text::kMessageEnd);
            return false;
        }
        if (folder.put(std::string(kPlantReportName), *bytes)) return true;
        message = std::string(text::kWriteFailed).append(path).append(text::kMessageEnd);
        return false;
    }

  private:
    void appendTable(std::vector<Block>& body, const InventoryTable& table,
                     const std::vector<InventoryRow>& rows) const {
        body.push_back(paragraphOf(table.name, true, 4, Alignment::Start));
        if (rows.empty()) {
            body.push_back(paragraphOf(text::kNoRows));
            return;
        }
        Table out;
        TableRow& titles = out.rows.emplace_back();
        titles.header = true;
        for (std::string_view column : table.columns)
            titles.cells.push_back({cellParagraph(std::string(column), true)});
        for (const InventoryRow& row : rows) {
            TableRow& line = out.rows.emplace_back();
            for (const InventoryCell& cell : row)
                line.cells.push_back({cellParagraph(
                    cell.number ? formatNumber(*cell.number, separator_) : cell.text)});
        }
        body.push_back(std::move(out));
    }

    ReportFooter footer_;
    std::string today_;
    char separator_ = '.';
    bool separatorSeen_ = false;
    std::vector<InventoryRow> origins_, sources_, cleaning_;
    PlantBalance balance_;
    std::vector<Block> reports_;
};

std::string todayText() {
    const exports::LocalTime t = exports::localTimeOf(std::chrono::system_clock::now());
    char date[16];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", t.day, t.month, t.year);
    return date;
}

}  // namespace

std::unique_ptr<PlantSink> plantReportSink(const ReportFooter& footer, std::string today) {
    return std::make_unique<PlantReport>(footer, std::move(today));
}

std::vector<std::unique_ptr<PlantSink>> inventorySinks(const ReportFooter& footer) {
    std::vector<std::unique_ptr<PlantSink>> sinks;
    sinks.push_back(inventoryWorkbookSink());
    sinks.push_back(plantReportSink(footer, todayText()));
    sinks.push_back(sourcesCsvSink());
    sinks.push_back(emissionsCsvSink());
    return sinks;
}

}  // namespace tarvesko::project
