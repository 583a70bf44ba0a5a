// SPDX-License-Identifier: MIT
// The files for other programs (sources.csv, emissions.csv) and the inventory workbook.
#include "project/outputs/inventory_files.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <utility>

#include "calc/csv_field.h"
#include "calc/numbers.h"
#include "calc/pollutant_names.h"
#include "calc/utf8.h"
#include "export/c_numeric_locale.h"
#include "export/cell_layout.h"
#include "export/workbook_sheet.h"
#include "files/failure_message.h"
#include "files/private_folder.h"
#include "project/import/source_import.h"
#include "project/outputs/inventory_tables.h"
#include "project/outputs/plant_payment.h"
#include "project/outputs/workbook_target.h"
#include "project/source_fields.h"

namespace tarvesko::project {
namespace {

namespace text {

constexpr std::string_view kEmissionsHeader =
    "source_number,code,official_name,g_per_s,t_per_year\n";

constexpr std::string_view kWriteFailed = "записать файл";
constexpr std::string_view kMakeFailed = "составить книгу Excel для файла";

}  // namespace text

// The columns --import-sources reads sources.csv by.
std::string sourcesHeader() {
    std::string header;
    for (std::string_view column : kWrittenSourceColumns)
        header.append(header.empty() ? "" : ",").append(column);
    return header + '\n';
}

// At most 12 significant digits, in plain notation: another program reads 100000 where it
// might not read 1e+05, and 0.03561219 where the arithmetic left 0.035612189999999995.
void appendNumber(std::string& out, double value) { out.append(programNumberText(value)); }

void appendField(std::string& out, std::string_view field) {
    appendCsvField(out, field, kRfc4180Quoting);
}

// A CSV file of the plant: its lines written as the sources come, a few at a time, into the
// folder's temporary file of it, put in place at the end.
class CsvSink : public PlantSink {
  public:
    CsvSink(const OutputFolder& folder, std::string_view name, std::string_view header)
        : name_(name), file_(folder.startFile(std::string(name))), text_(header) {}

    std::string_view name() const override { return name_; }

    bool finish(const OutputFolder& folder, const Plant&, const Totals&,
                std::string& message) override {
        flush();
        if (file_ && file_->finish()) return true;
        message = failureMessage(text::kWriteFailed, folder.pathOf(name_));
        return false;
    }

  protected:
    // After each source's lines.
    void written() {
        if (text_.size() >= kChunk) flush();
    }

    std::string_view name_;
    std::unique_ptr<OwnFileWriter> file_;
    std::string text_;  // the lines not yet written

  private:
    static constexpr std::size_t kChunk = 64 * 1024;

    void flush() {
        if (file_) file_->write(text_);
        text_.clear();
    }
};

class SourcesCsv final : public CsvSink {
  public:
    explicit SourcesCsv(const OutputFolder& folder)
        : CsvSink(folder, kSourcesCsvName, sourcesHeader()) {}

    void add(std::size_t, const Source& source, const SourceOutcome& outcome) override {
        const SourceParameters& p = source.parameters;
        appendField(text_, source.number);
        text_.push_back(',');
        appendField(text_, source.name);
        text_.push_back(',');
        appendField(text_, kindWord(p.kind));
        for (const std::optional<double>* value :
             {&p.height, &p.diameter, &p.length, &p.width, &p.x1, &p.y1, &p.x2, &p.y2, &p.velocity,
              &outcome.volume, &p.temperature}) {
            text_.push_back(',');
            if (*value) appendNumber(text_, **value);
        }
        // What the import needs to take the source back as it is: whether the volume is the
        // source's own, the cleaning, the workshop.
        text_.append(outcome.volumeComputed ? ",1," : ",0,");
        if (source.cleaning) {
            const GasCleaning& cleaning = *source.cleaning;
            appendField(text_, cleaning.unit);
            for (double value :
                 {cleaning.aerosolEfficiency, cleaning.solventsEfficiency, cleaning.coverage}) {
                text_.push_back(',');
                appendNumber(text_, value);
            }
        } else {
            text_.append(",,,");
        }
        text_.push_back(',');
        appendField(text_, source.workshop);
        text_.push_back('\n');
        written();
    }
};

class EmissionsCsv final : public CsvSink {
  public:
    explicit EmissionsCsv(const OutputFolder& folder)
        : CsvSink(folder, kEmissionsCsvName, text::kEmissionsHeader) {}

    void add(std::size_t, const Source& source, const SourceOutcome& outcome) override {
        for (std::size_t i = 0; i < kTotalsCount; ++i) {
            if (outcome.totals[i].gross == 0) continue;
            const SubstanceTotal& emitted = outcome.emitted[i];
            appendField(text_, source.number);
            text_.push_back(',');
            appendField(text_, code(emitted.substance));
            text_.push_back(',');
            appendField(text_, inventoryName(emitted.substance));
            text_.push_back(',');
            appendNumber(text_, emitted.maxOneTime);
            text_.push_back(',');
            appendNumber(text_, emitted.gross);
            text_.push_back('\n');
        }
        written();
    }
};

// A column of numbers is never narrower, so that its title needs few lines, nor wider.
constexpr double kNarrowestNumbers = 11, kWidest = 50;

// The columns of texts, as wide as given in characters: their texts wrap within them, so that a
// row's height is known from its own cells as it is written (rows go to the file one by one and
// are not kept). Any other column holds numbers and is as wide as its numbers at the end.
double textColumnWidth(std::string_view title) {
    static constexpr std::pair<std::string_view, double> kWidths[] = {
        {kSubstanceNameColumn, 40},
        {"Цех", 16},
        {"Участок", 16},
        {"Источник выделения (материал, способ окраски)", 24},
        {"Номер источника выброса", 12},
        {"Номер источника", 12},
        {"Наименование источника", 24},
        {"Тип", 18},
        {"Код вещества", 10},
        {"Примечание", 30},
        {"Газоочистная установка", 20},
    };
    for (const auto& [name, width] : kWidths)
        if (name == title) return width;
    return 0;
}

// The formats of the sheets' cells.
struct InventoryFormats {
    lxw_format* title = nullptr;    // the table's name and the plant's, over the table
    lxw_format* heading = nullptr;  // a column's title
    lxw_format* text = nullptr;
    lxw_format* number = nullptr;
};

// One sheet of the inventory, written row by row as the sources come: its title, the row of the
// columns' titles, then the table's rows, each as tall as the lines of its tallest cell.
struct InventorySheet {
    static constexpr lxw_row_t kTitleRow = 0, kHeadingRow = 1;

    const InventoryTable* table = nullptr;
    lxw_worksheet* sheet = nullptr;
    std::optional<exports::SheetWriter> out;
    const InventoryFormats* formats = nullptr;
    lxw_row_t row = 0;
    std::vector<double> textWidths;                 // by column; 0 for a column of numbers
    std::vector<exports::ColumnLines> columnLines;  // of the rows' texts, by column

    void start(lxw_workbook* book, const InventoryTable& of, const Plant& plant,
               const InventoryFormats& with) {
        table = &of;
        formats = &with;
        sheet = workbook_add_worksheet(book, std::string(of.name).c_str());
        if (!sheet) return;
        out.emplace(sheet);
        // The sheet's writer lives as long as the sink, past the workbook's close.
        out->bufferRows();
        std::string title(of.name);
        if (!plant.name.empty()) title.append(" — ").append(plant.name);
        out->note(kTitleRow, 0, title, with.title);
        out->height(kTitleRow, 1.4 * exports::kLinePoints);
        std::size_t lines = 1;
        for (std::size_t c = 0; c < of.columns.size(); ++c) {
            textWidths.push_back(textColumnWidth(of.columns[c]));
            out->heading(kHeadingRow, lxw_col_t(c), of.columns[c], with.heading);
            lines = std::max(lines, exports::wrappedLines(of.columns[c], widthAtStart(c),
                                                          exports::CellFont::Bold));
        }
        out->height(kHeadingRow, exports::rowPoints(lines));
        for (std::size_t c = 0; c < of.columns.size(); ++c)
            columnLines.emplace_back(widthAtStart(c), exports::CellFont::Regular);
        row = kHeadingRow + 1;
    }
    bool ok() const { return sheet && out->ok(); }

    // A column's width as its rows are written: one of numbers only grows after, as wide as
    // its numbers and its title's longest word (SheetWriter::fitColumns).
    double widthAtStart(std::size_t column) const {
        if (textWidths[column] > 0) return textWidths[column];
        std::size_t longest = 0;
        const std::string_view title = table->columns[column];
        for (std::size_t start = 0; start <= title.size();) {
            const std::size_t end = std::min(title.find(' ', start), title.size());
            longest = std::max(longest, utf8::characterCount(title.substr(start, end - start)));
            start = end + 1;
        }
        return std::clamp(double(longest) + 2, kNarrowestNumbers, kWidest);
    }

    void write(const std::vector<InventoryRow>& rows) {
        if (!sheet) return;
        for (const InventoryRow& cells : rows) {
            std::size_t lines = 1;
            for (std::size_t c = 0; c < table->columns.size(); ++c) {
                const InventoryCell* cell = c < cells.size() ? &cells[c] : nullptr;
                // The figure rounded as the documents print it, in the General format:
                // it shows the rounded value's digits and no more, where a format of at most
                // so many decimals ("0.########") would print 24 as "24,".
                if (cell && cell->number) {
                    out->number(row, lxw_col_t(c), cellNumber(*cell), formats->number);
                } else if (cell && !cell->text.empty()) {
                    // It wraps in its column, which it does not widen.
                    out->note(row, lxw_col_t(c), cell->text, formats->text);
                    lines = std::max(lines, columnLines[c].of(cell->text));
                } else {
                    out->blank(row, lxw_col_t(c), formats->text);
                }
            }
            if (lines > 1) out->height(row, exports::rowPoints(lines));
            ++row;
        }
    }

    void finish() {
        if (!sheet) return;
        for (std::size_t c = 0; c < table->columns.size(); ++c) {
            if (textWidths[c] > 0)
                out->width(lxw_col_t(c), lxw_col_t(c), textWidths[c]);
            else
                out->fitColumns(lxw_col_t(c), lxw_col_t(c), kNarrowestNumbers, kWidest);
        }
        out->printLayout(kTitleRow, kHeadingRow);
    }
};

class InventoryWorkbook final : public PlantSink {
  public:
    InventoryWorkbook(const OutputFolder& folder, const Plant& plant)
        : target_(folder, std::string(kInventoryWorkbookName)) {
        // libxlsxwriter prints its numbers with printf, which follows the C library's locale.
        const exports::CNumericLocale numbers;
        if (target_.path().empty() || folder_.path().empty()) return;
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(folder_.path().c_str());
        book_ = workbook_new_opt(target_.path().c_str(), &options);
        if (!book_) return;
        formats_.title = workbook_add_format(book_);
        format_set_bold(formats_.title);
        format_set_font_size(formats_.title, 12);
        format_set_align(formats_.title, LXW_ALIGN_VERTICAL_CENTER);
        formats_.heading = workbook_add_format(book_);
        format_set_bold(formats_.heading);
        format_set_text_wrap(formats_.heading);
        format_set_align(formats_.heading, LXW_ALIGN_CENTER);
        format_set_align(formats_.heading, LXW_ALIGN_VERTICAL_CENTER);
        formats_.text = workbook_add_format(book_);
        format_set_text_wrap(formats_.text);
        formats_.number = workbook_add_format(book_);
        for (lxw_format* cell : {formats_.heading, formats_.text, formats_.number}) {
            format_set_border(cell, LXW_BORDER_THIN);
            format_set_align(cell, LXW_ALIGN_VERTICAL_TOP);
        }
        format_set_align(formats_.heading, LXW_ALIGN_VERTICAL_CENTER);
        origins_.start(book_, kEmissionOriginsTable, plant, formats_);
        sources_.start(book_, kEmissionSourcesTable, plant, formats_);
        cleaning_.start(book_, kCleaningTable, plant, formats_);
        plant_.start(book_, kPlantEmissionsTable, plant, formats_);
        payment_.start(book_, kPaymentTable, plant, formats_);
    }
    ~InventoryWorkbook() override {
        if (book_) {
            const exports::CNumericLocale numbers;
            exports::discardWorkbook(std::exchange(book_, nullptr));
        }
    }

    std::string_view name() const override { return kInventoryWorkbookName; }

    void add(std::size_t, const Source& source, const SourceOutcome& outcome) override {
        if (!book_) return;
        const exports::CNumericLocale numbers;
        std::vector<InventoryRow> rows;
        appendEmissionOriginRows(rows, source, outcome);
        origins_.write(rows);
        rows.clear();
        appendEmissionSourceRows(rows, source, outcome);
        sources_.write(rows);
        rows.clear();
        appendCleaningRows(rows, source, outcome);
        cleaning_.write(rows);
        balance_.add(outcome);
    }

    bool finish(const OutputFolder& folder, const Plant& plant, const Totals&,
                std::string& message) override {
        const std::string path = folder.pathOf(kInventoryWorkbookName);
        bool ok = book_ != nullptr;
        exports::WorkbookClose closed = exports::WorkbookClose::NotMade;
        if (ok) {
            const exports::CNumericLocale numbers;
            plant_.write(balance_.rows());
            payment_.write(paymentRows(plantPayment(balance_, paymentTermsOf(plant, yearNow()))));
            for (InventorySheet* sheet : {&origins_, &sources_, &cleaning_, &plant_, &payment_}) {
                sheet->finish();
                ok = sheet->ok() && ok;
            }
            std::string title = "Инвентаризация выбросов";
            if (!plant.name.empty()) title.append(" — ").append(plant.name);
            lxw_doc_properties properties = {};
            properties.title = title.data();
            ok = workbook_set_properties(book_, &properties) == LXW_NO_ERROR && ok;
            // Closing writes the file, and frees the workbook whatever happens.
            std::vector<exports::SheetTally> tallies;
            for (const InventorySheet* sheet :
                 {&origins_, &sources_, &cleaning_, &plant_, &payment_})
                if (sheet->out) tallies.push_back(sheet->out->tally());
            closed = exports::closeWorkbook(std::exchange(book_, nullptr), target_.path(), tallies);
        }
        if (closed != exports::WorkbookClose::NotWritten &&
            (!ok || closed != exports::WorkbookClose::Whole)) {
            message = failureMessage(text::kMakeFailed, path);
            return false;
        }
        if (closed == exports::WorkbookClose::Whole && target_.finish()) return true;
        message = failureMessage(text::kWriteFailed, path);
        return false;
    }

  private:
    // Both go after the workbook, which writes to them until it is closed.
    WorkbookTarget target_;
    PrivateFolder folder_{"tarvesko-inventory"};
    lxw_workbook* book_ = nullptr;
    InventoryFormats formats_;
    InventorySheet origins_, sources_, cleaning_, plant_, payment_;
    PlantBalance balance_;
};

}  // namespace

std::unique_ptr<PlantSink> sourcesCsvSink(const OutputFolder& folder) {
    return std::make_unique<SourcesCsv>(folder);
}
std::unique_ptr<PlantSink> emissionsCsvSink(const OutputFolder& folder) {
    return std::make_unique<EmissionsCsv>(folder);
}
std::unique_ptr<PlantSink> inventoryWorkbookSink(const OutputFolder& folder, const Plant& plant) {
    return std::make_unique<InventoryWorkbook>(folder, plant);
}

}  // namespace tarvesko::project
