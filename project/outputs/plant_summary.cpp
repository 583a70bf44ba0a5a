// SPDX-License-Identifier: MIT
#include "project/outputs/plant_summary.h"

#include <xlsxwriter.h>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <charconv>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "calc/csv_field.h"
#include "calc/numbers.h"
#include "export/c_numeric_locale.h"
#include "export/workbook_sheet.h"
#include "files/failure_message.h"
#include "files/file_replace.h"
#include "files/private_folder.h"
#include "project/outputs/inventory_tables.h"
#include "project/outputs/report_file_names.h"
#include "project/outputs/workbook_target.h"
#include "report/summary_table.h"

namespace tarvesko::project {
namespace {

using exports::SheetWriter;

// The summary's fixed texts: the CSV's header and the label of its plant lines, the sheets'
// names and titles, the Russian messages.
namespace text {

// The first columns as they always were, before the gas cleaning; those after it at the end, so
// that a reader of the first ones reads them on.
constexpr std::string_view kCsvHeader =
    "source_number,code,substance,gross_t_per_year,max_g_per_s,"
    "gross_after_cleaning_t_per_year,max_after_cleaning_g_per_s\n";
constexpr std::string_view kPlantTotal = "ИТОГО";

constexpr std::string_view kPlant = "Предприятие";
constexpr std::string_view kPlantTotalLine = "Итого по предприятию (валовый выброс)";
// Each number says whether it is before the gas cleaning or after it: a source's report ends with
// its figures after cleaning under the same words as these before it.
constexpr std::string_view kSourceColumns[] = {"Номер источника",
                                               "Наименование источника",
                                               "Цех (участок)",
                                               kSummaryColumns[0],
                                               kSummaryColumns[1],
                                               "Максимально разовый выброс до очистки, г/сек",
                                               "Валовый выброс до очистки, т/год",
                                               "Максимально разовый выброс после очистки, г/сек",
                                               "Валовый выброс после очистки, т/год",
                                               "Примечание"};
// The columns of the figures, in kSourceColumns.
constexpr lxw_col_t kMaxBefore = 5, kGrossBefore = 6, kMaxAfter = 7, kGrossAfter = 8, kNote = 9;
constexpr std::string_view kSimultaneous = "материалы используются одновременно";
constexpr std::string_view kSeparate = "материалы используются не одновременно";
constexpr std::string_view kLeftOut = "не учтено материалов с ошибкой в исходных данных: ";
constexpr std::string_view kNothing = "выбросов нет";

constexpr std::string_view kUseColumns[] = {"Номер источника",
                                            "Наименование источника",
                                            "Материал",
                                            "Марка краски",
                                            "Вид материала",
                                            "Способ окраски",
                                            "Масса краски за год, кг",
                                            "Время окраски в день, час.",
                                            "Время окраски в день, мин.",
                                            "Время сушки по ТУ, час.",
                                            "Время сушки по ТУ, мин.",
                                            "Рабочих дней в году",
                                            "Разделить выброс от окраски и сушки",
                                            "Состав",
                                            "Учтен в итогах",
                                            "Сообщения расчета"};
constexpr std::string_view kMethodology = "по методике";
constexpr std::string_view kNoData = "нет данных в справочнике";
constexpr std::string_view kUserData = "данные пользователя";
constexpr std::string_view kYes = "да";
constexpr std::string_view kNo = "нет";

constexpr std::string_view kWriteFailed = "записать сводку в файл";
constexpr std::string_view kMakeFailed = "составить книгу Excel для файла";

}  // namespace text

// At most 12 significant digits (0.0629325, not 0.062932500000000002), in plain notation; it
// knows no locale.
void appendNumber(std::string& out, double value) { out.append(programNumberText(value)); }

// A line of the table: `total` before the gas cleaning, `emitted` after it.
void appendRow(std::string& out, std::string_view source, const SubstanceTotal& total,
               const SubstanceTotal& emitted, bool withMaximum) {
    const SubstanceFacts& facts = kSubstances[static_cast<std::size_t>(total.substance)];
    appendCsvField(out, source, kRfc4180Quoting);
    out.push_back(',');
    appendCsvField(out, facts.code, kRfc4180Quoting);
    out.push_back(',');
    appendCsvField(out, facts.tableName, kRfc4180Quoting);
    out.push_back(',');
    appendNumber(out, total.gross);
    out.push_back(',');
    if (withMaximum) appendNumber(out, total.maxOneTime);
    out.push_back(',');
    appendNumber(out, emitted.gross);
    out.push_back(',');
    if (withMaximum) appendNumber(out, emitted.maxOneTime);
    out.push_back('\n');
}

// A g/s or t/year figure of the workbook: rounded as the inventory's tables print it
// (roundedNumber), in the General format, which shows its digits and no trailing zeros.
double printedEmission(double value) { return cellNumber(numberCell(value, kEmissionDecimals)); }

std::string_view originText(const MaterialSnapshot& material) {
    switch (material.origin) {
        case MaterialOrigin::Methodology:
            return text::kMethodology;
        case MaterialOrigin::User:
            return text::kUserData;
        case MaterialOrigin::NoData:
            break;
    }
    return text::kNoData;
}

std::string joined(const std::vector<std::string>& messages) {
    std::string out;
    for (const std::string& message : messages) {
        if (!out.empty()) out.push_back(' ');
        out.append(message);
    }
    return out;
}

// Bold for the column titles, which wrap when a column is narrower than its title, and for
// the lines that title a part of a sheet, which run on across the columns.
struct Formats {
    lxw_format* bold = nullptr;
    lxw_format* title = nullptr;
};

// Every column as wide as its title or its longest value, within reason: a longer text runs on.
constexpr double kNarrowest = 8, kWidest = 60, kFigureNarrowest = 16;

// The summary workbook written source by source, in libxlsxwriter's constant-memory mode: a row
// goes to the library's temporary file as soon as a later one is begun, so that the workbook
// holds its current rows and the widths of its columns, whatever the size of the plant. Every
// row of a sheet comes after the one before it, as that mode needs. The file at `path` is the
// library's to open and is whole once close() says so.
class SummaryBook {
  public:
    SummaryBook(const std::string& path, const Plant& plant) : path_(path) {
        // libxlsxwriter writes its numbers with printf, which follows the C library's locale.
        const exports::CNumericLocale numbers;
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        // Kept for as long as the workbook: the library may keep the very text.
        tmpdir_ = scratch_.path();
        if (!tmpdir_.empty()) options.tmpdir = tmpdir_.data();
        book_ = workbook_new_opt(path.c_str(), &options);
        if (!book_) return;
        title_ = "Сводка выбросов";
        if (!plant.name.empty()) title_.append(" — ").append(plant.name);
        lxw_doc_properties properties = {};
        properties.title = title_.data();
        ok_ = workbook_set_properties(book_, &properties) == LXW_NO_ERROR;
        formats_.bold = workbook_add_format(book_);
        format_set_bold(formats_.bold);
        format_set_text_wrap(formats_.bold);
        formats_.title = workbook_add_format(book_);
        format_set_bold(formats_.title);

        lxw_worksheet* sources =
            workbook_add_worksheet(book_, std::string(kSourcesSheetName).c_str());
        lxw_worksheet* uses = workbook_add_worksheet(book_, std::string(kUsesSheetName).c_str());
        if (!sources || !uses) {
            ok_ = false;
            return;
        }
        // The sheets' writers live as long as the book, past the workbook's close.
        sources_.emplace(sources);
        sources_->bufferRows();
        sources_->text(0, 0, text::kPlant, formats_.bold);
        sources_->note(0, 1, plant.name);
        // A spreadsheet does not grow the row for its wrapped titles itself: four lines of them,
        // set in its turn, as the constant-memory mode writes the rows.
        ok_ = worksheet_set_row(sources, kTitles, 4 * kLineHeight, nullptr) == LXW_NO_ERROR && ok_;
        for (std::size_t column = 0; column < std::size(text::kSourceColumns); ++column) {
            // The figures' long titles wrap over their numbers' width, so that the sheet of
            // four figures still prints at a size one reads.
            const bool figure = column >= text::kMaxBefore && column <= text::kGrossAfter;
            if (figure)
                sources_->note(kTitles, lxw_col_t(column), text::kSourceColumns[column],
                               formats_.bold);
            else
                sources_->text(kTitles, lxw_col_t(column), text::kSourceColumns[column],
                               formats_.bold);
        }
        sourcesRow_ = kTitles + 1;
        uses_.emplace(uses);
        uses_->bufferRows();
        for (std::size_t column = 0; column < std::size(text::kUseColumns); ++column)
            uses_->text(0, lxw_col_t(column), text::kUseColumns[column], formats_.bold);
        usesRow_ = 1;
    }
    ~SummaryBook() {
        // One left unfinished (the writing stopped) is closed all the same: that frees it, and
        // its file is thrown away.
        if (book_) {
            const exports::CNumericLocale numbers;
            exports::discardWorkbook(book_);
        }
    }
    SummaryBook(const SummaryBook&) = delete;
    SummaryBook& operator=(const SummaryBook&) = delete;

    void add(const Source& source, const SourceOutcome& computed) {
        if (!sources_ || !uses_) return;
        const exports::CNumericLocale numbers;
        addSourceLines(source, computed);
        addUseLines(source, computed);
    }

    // The plant's gross before and after the gas cleaning at the end of the first sheet, then the
    // file written and read back.
    exports::WorkbookClose close(const Totals& gross, const Totals& emitted) {
        if (!book_) return exports::WorkbookClose::NotMade;
        const exports::CNumericLocale numbers;
        if (sources_ && uses_) {
            SheetWriter& out = *sources_;
            lxw_row_t row = sourcesRow_ + 1;
            out.note(row++, 0, text::kPlantTotalLine, formats_.title);
            for (std::size_t i = 0; i < kTotalsCount; ++i) {
                const SubstanceTotal& total = gross[i];
                if (total.gross == 0) continue;
                const SubstanceFacts& facts =
                    kSubstances[static_cast<std::size_t>(total.substance)];
                out.text(row, 3, facts.code);
                out.text(row, 4, facts.tableName);
                out.number(row, text::kGrossBefore, printedEmission(total.gross));
                out.number(row, text::kGrossAfter, printedEmission(emitted[i].gross));
                ++row;
            }
            out.fitColumns(0, lxw_col_t(std::size(text::kSourceColumns) - 1), kNarrowest, kWidest);
            // Room for a wrapped title's words beside the figures' own width.
            out.fitColumns(text::kMaxBefore, text::kGrossAfter, kFigureNarrowest, kWidest);
            out.pageSetup(kTitles);
            out.landscape();
            uses_->fitColumns(0, lxw_col_t(std::size(text::kUseColumns) - 1), kNarrowest, kWidest);
            uses_->pageSetup(0);
            uses_->landscape();
        }
        const bool made = ok_ && sources_ && uses_ && sources_->ok() && uses_->ok();
        // Closing writes the file, and frees the workbook whatever happens.
        std::vector<exports::SheetTally> tallies;
        for (const std::optional<SheetWriter>* sheet : {&sources_, &uses_})
            if (*sheet) tallies.push_back((*sheet)->tally());
        const exports::WorkbookClose closed =
            exports::closeWorkbook(std::exchange(book_, nullptr), path_, tallies);
        return made || closed == exports::WorkbookClose::NotWritten
                   ? closed
                   : exports::WorkbookClose::NotMade;
    }

  private:
    static constexpr lxw_row_t kTitles = 2;
    static constexpr double kLineHeight = 15;  // points, the default row's

    void addSourceLines(const Source& source, const SourceOutcome& computed) {
        SheetWriter& out = *sources_;
        lxw_row_t& row = sourcesRow_;
        std::string note(source.simultaneous ? text::kSimultaneous : text::kSeparate);
        if (computed.erroneousUses > 0)
            note.append("; ").append(text::kLeftOut).append(std::to_string(computed.erroneousUses));
        bool first = true;
        const auto sourceCells = [&](lxw_row_t at) {
            out.text(at, 0, source.number);
            out.text(at, 1, source.name);
            out.text(at, 2, source.workshop);
            if (first) out.text(at, text::kNote, note);
            first = false;
        };
        for (std::size_t i = 0; i < kTotalsCount; ++i) {
            const SubstanceTotal& total = computed.totals[i];
            // As in the report's summary: a substance the source does not emit has no line.
            if (total.gross == 0) continue;
            const SubstanceTotal& emitted = computed.emitted[i];
            const SubstanceFacts& facts = kSubstances[static_cast<std::size_t>(total.substance)];
            out.text(row, 3, facts.code);
            out.text(row, 4, facts.tableName);
            out.number(row, text::kMaxBefore, printedEmission(total.maxOneTime));
            out.number(row, text::kGrossBefore, printedEmission(total.gross));
            out.number(row, text::kMaxAfter, printedEmission(emitted.maxOneTime));
            out.number(row, text::kGrossAfter, printedEmission(emitted.gross));
            sourceCells(row++);
        }
        if (first) {
            note.append("; ").append(text::kNothing);
            sourceCells(row++);
        }
    }

    void addUseLines(const Source& source, const SourceOutcome& outcome) {
        SheetWriter& out = *uses_;
        lxw_row_t& row = usesRow_;
        for (std::size_t u = 0; u < source.uses.size(); ++u, ++row) {
            const MaterialUse& use = source.uses[u];
            const CalculationInput& input = use.input;
            out.text(row, 0, source.number);
            out.text(row, 1, source.name);
            out.number(row, 2, double(u + 1));
            out.text(row, 3, input.brand);
            out.text(row, 4, exports::kindName(use.material.kind));
            out.text(row, 5, input.method);
            // The texts as typed: what the run took from them is in the source's report.
            lxw_col_t column = 6;
            for (const std::string* typed :
                 {&input.annualMass, &input.paintingHours, &input.paintingMinutes,
                  &input.dryingHours, &input.dryingMinutes, &input.workingDays})
                out.text(row, column++, *typed);
            out.text(row, 12, input.splitPaintingAndDrying ? text::kYes : text::kNo);
            std::string origin(originText(use.material));
            if (!use.material.userSource.empty())
                origin.append(": ").append(use.material.userSource);
            out.text(row, 13, origin);
            const bool computed = u < outcome.uses.size();
            const bool good = computed && outcome.uses[u].good();
            out.text(row, 14, good ? text::kYes : text::kNo);
            // Last in its line: a text too long for a cell goes on to the right.
            if (computed) out.text(row, 15, joined(outcome.uses[u].messages));
        }
    }

    // libxlsxwriter names its temporary files by a guessable pattern: in the shared temporary
    // folder another user could have made those names first. First: it outlives the workbook.
    PrivateFolder scratch_{"tarvesko-xlsx"};
    std::string tmpdir_;
    std::string path_;
    lxw_workbook* book_ = nullptr;
    std::string title_;
    Formats formats_;
    std::optional<SheetWriter> sources_, uses_;
    lxw_row_t sourcesRow_ = 0, usesRow_ = 0;
    bool ok_ = false;
};

void appendSourceRows(std::string& out, const Source& source, const SourceOutcome& outcome) {
    for (std::size_t i = 0; i < kTotalsCount; ++i)
        appendRow(out, source.number, outcome.totals[i], outcome.emitted[i], true);
}

void appendPlantRows(std::string& out, const Totals& gross, const Totals& emitted) {
    for (std::size_t i = 0; i < kTotalsCount; ++i)
        appendRow(out, text::kPlantTotal, gross[i], emitted[i], false);
}

// summary.csv of a plant's folder, its rows written as the sources come, a few at a time.
class SummaryCsvSink final : public PlantSink {
  public:
    explicit SummaryCsvSink(const OutputFolder& folder)
        : file_(folder.startFile(std::string(kSummaryCsvName))) {
        rows_.append(text::kCsvHeader);
    }

    std::string_view name() const override { return kSummaryCsvName; }

    void add(std::size_t, const Source& source, const SourceOutcome& outcome) override {
        appendSourceRows(rows_, source, outcome);
        addToPlantEmitted(emitted_, outcome);
        if (rows_.size() >= kChunk) flush();
    }

    bool finish(const OutputFolder& folder, const Plant&, const Totals& plantGross,
                std::string& message) override {
        appendPlantRows(rows_, plantGross, emitted_);
        flush();
        if (file_ && file_->finish()) return true;
        message = failureMessage(text::kWriteFailed, folder.pathOf(name()));
        return false;
    }

  private:
    static constexpr std::size_t kChunk = 64 * 1024;

    void flush() {
        if (file_) file_->write(rows_);
        rows_.clear();
    }

    std::unique_ptr<OwnFileWriter> file_;
    std::string rows_;
    Totals emitted_ = plantEmitted({});  // the plant's after cleaning, as the sources come
};

// summary.xlsx of a plant's folder, written where WorkbookTarget says.
class SummaryWorkbookSink final : public PlantSink {
  public:
    SummaryWorkbookSink(const OutputFolder& folder, const Plant& plant)
        : target_(folder, std::string(kSummaryWorkbookName)) {
        if (!target_.path().empty()) book_.emplace(target_.path(), plant);
    }

    std::string_view name() const override { return kSummaryWorkbookName; }

    void add(std::size_t, const Source& source, const SourceOutcome& outcome) override {
        if (book_) book_->add(source, outcome);
        addToPlantEmitted(emitted_, outcome);
    }

    bool finish(const OutputFolder& folder, const Plant&, const Totals& plantGross,
                std::string& message) override {
        const std::string path = folder.pathOf(name());
        if (target_.path().empty()) {
            message = failureMessage(text::kWriteFailed, path);
            return false;
        }
        const exports::WorkbookClose closed =
            book_ ? book_->close(plantGross, emitted_) : exports::WorkbookClose::NotMade;
        if (closed == exports::WorkbookClose::NotMade) {
            message = failureMessage(text::kMakeFailed, path);
            return false;
        }
        if (closed == exports::WorkbookClose::Whole && target_.finish()) return true;
        message = failureMessage(text::kWriteFailed, path);
        return false;
    }

  private:
    WorkbookTarget target_;
    Totals emitted_ = plantEmitted({});  // the plant's after cleaning, as the sources come
    std::optional<SummaryBook> book_;    // last: it is closed before its file goes
};

}  // namespace

std::unique_ptr<PlantSink> summaryCsvSink(const OutputFolder& folder) {
    return std::make_unique<SummaryCsvSink>(folder);
}

std::unique_ptr<PlantSink> summaryWorkbookSink(const OutputFolder& folder, const Plant& plant) {
    return std::make_unique<SummaryWorkbookSink>(folder, plant);
}

std::string summaryCsv(const Project& project, const PlantOutcome& outcome) {
    std::string out;
    out.reserve(text::kCsvHeader.size() + (project.sources.size() + 1) * kTotalsCount * 96);
    out.append(text::kCsvHeader);
    const std::size_t count = std::min(project.sources.size(), outcome.sources.size());
    for (std::size_t s = 0; s < count; ++s)
        appendSourceRows(out, project.sources[s], outcome.sources[s]);
    appendPlantRows(out, outcome.gross, outcome.emitted);
    return out;
}

std::optional<std::string> summaryWorkbook(const Project& project, const PlantOutcome& outcome) {
    exports::ScratchFile file;
    if (!file.valid()) return std::nullopt;
    {
        SummaryBook book(file.path(), project.plant);
        const std::size_t count = std::min(project.sources.size(), outcome.sources.size());
        for (std::size_t s = 0; s < count; ++s) book.add(project.sources[s], outcome.sources[s]);
        if (book.close(outcome.gross, outcome.emitted) != exports::WorkbookClose::Whole)
            return std::nullopt;
    }
    return file.contents();
}
namespace {

// Where a summary goes: a path of the user's, or a file of a folder of the program's own.
struct SummaryTarget {
    std::string path;
    const OutputFolder* folder = nullptr;
    std::string name = {};

    bool put(std::string_view bytes) const {
        return folder ? folder->put(name, bytes) : replaceFileContents(path, bytes);
    }
};

bool putSummaryCsv(const SummaryTarget& target, const Project& project, const PlantOutcome& outcome,
                   std::string& message) {
    if (target.put(summaryCsv(project, outcome))) return true;
    message = failureMessage(text::kWriteFailed, target.path);
    return false;
}

bool putSummaryWorkbook(const SummaryTarget& target, const Project& project,
                        const PlantOutcome& outcome, std::string& message) {
    const std::optional<std::string> bytes = summaryWorkbook(project, outcome);
    if (!bytes) {
        message = failureMessage(text::kMakeFailed, target.path);
        return false;
    }
    if (target.put(*bytes)) return true;
    message = failureMessage(text::kWriteFailed, target.path);
    return false;
}

SummaryTarget inFolder(const OutputFolder& folder, std::string_view name) {
    return {folder.pathOf(name), &folder, std::string(name)};
}

}  // namespace

bool writeSummaryCsv(const std::string& path, const Project& project, const PlantOutcome& outcome,
                     std::string& message) {
    return putSummaryCsv({path}, project, outcome, message);
}

bool writeSummaryWorkbook(const std::string& path, const Project& project,
                          const PlantOutcome& outcome, std::string& message) {
    return putSummaryWorkbook({path}, project, outcome, message);
}

bool writeSummaryCsv(const OutputFolder& folder, const Project& project,
                     const PlantOutcome& outcome, std::string& message) {
    return putSummaryCsv(inFolder(folder, kSummaryCsvName), project, outcome, message);
}

bool writeSummaryWorkbook(const OutputFolder& folder, const Project& project,
                          const PlantOutcome& outcome, std::string& message) {
    return putSummaryWorkbook(inFolder(folder, kSummaryWorkbookName), project, outcome, message);
}

}  // namespace tarvesko::project
