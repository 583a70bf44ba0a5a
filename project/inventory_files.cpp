// SPDX-License-Identifier: MIT
// The files for other programs (sources.csv, emissions.csv) and the inventory workbook.
#include "project/inventory_files.h"

#include <xlsxwriter.h>

#include <utility>

#include "calc/csv_field.h"
#include "calc/numbers.h"
#include "calc/pollutant_names.h"
#include "export/c_numeric_locale.h"
#include "export/workbook_sheet.h"
#include "files/private_folder.h"
#include "project/inventory_tables.h"
#include "project/plant_payment.h"
#include "project/source_fields.h"
#include "project/source_import.h"
#include "project/workbook_target.h"

namespace tarvesko::project {
namespace {

namespace text {

// Writes a plant's results as two CSV files and an Excel workbook, through PlantSink classes that
// take the sources one by one in add() and complete their output in finish(). The CSV sinks gather
// lines in a string and pass it to the folder's temporary file in chunks. The workbook sink writes
// three sheets as the sources come and two more in finish(), from the balance summed up on the
// way. So finish() has to come once, after the last add(). A file that could not be started is not
// told at construction, but by finish() returning false with a message.
constexpr std::string_view kEmissionsHeader =
    "source_number,code,official_name,g_per_s,t_per_year\n";

// Both failure texts end with a blank, as failure() puts the path straight after them.
constexpr std::string_view kWriteFailed = "Не удалось записать файл ";
constexpr std::string_view kMakeFailed = "Не удалось составить книгу Excel для файла ";
constexpr std::string_view kMessageEnd = " !!!";

}  // namespace text

// The columns --import-sources reads sources.csv by.
std::string sourcesHeader() {
    // The names come from the array the import reads by, but SourcesCsv::add() writes its twenty
    // fields in that order by hand, so a change of the array needs the same change there.
    std::string header;
    for (std::string_view column : kWrittenSourceColumns)
        header.append(header.empty() ? "" : ",").append(column);
    return header + '\n';
}

std::string failure(std::string_view what, const std::string& path) {
    std::string message(what);
    return message.append(path).append(text::kMessageEnd);
}

// At most 12 significant digits, in plain notation: another program reads 100000 where it
// might not read 1e+05, and 0.03561219 where the arithmetic left 0.035612189999999995.
void appendNumber(std::string& out, double value) { out.append(programNumberText(value)); }

// RFC 4180 quoting keeps a name that holds a comma or a quote in one field.
void appendField(std::string& out, std::string_view field) {
    appendCsvField(out, field, kRfc4180Quoting);
}

// A CSV file of the plant: its lines written as the sources come, a few at a time, into the
// folder's temporary file of it, put in place at the end.
class CsvSink : public PlantSink {
  public:
    // The text starts as the header, so a plant without sources still gets a file with its
    // columns. The header is copied, and may be a temporary; the name is kept as a view and must
    // outlive the sink.
    CsvSink(const OutputFolder& folder, std::string_view name, std::string_view header)
        : name_(name), file_(folder.startFile(std::string(name))), text_(header) {}

    std::string_view name() const override { return name_; }

    // The last lines are still in text_, so the flush comes before the file is finished. A file
    // that was never started fails here as well.
    bool finish(const OutputFolder& folder, const Plant&, const Totals&,
                std::string& message) override {
        flush();
        if (file_ && file_->finish()) return true;
        message = failure(text::kWriteFailed, folder.pathOf(name_));
        return false;
    }

  protected:
    // After each source's lines.
    void written() {
        // Checked between sources, so the buffer passes 64 KB by no more than the lines of the
        // last one, however many sources the plant has.
        if (text_.size() >= kChunk) flush();
    }

    std::string_view name_;
    std::unique_ptr<OwnFileWriter> file_;
    std::string text_;  // the lines not yet written

  private:
    static constexpr std::size_t kChunk = 64 * 1024;

    // The text is dropped even without a file, so a sink that cannot write does not pile up lines.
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
        // The volume is the outcome's, not the parameters', as it may be computed. The comma goes
        // out whether or not there is a value, which keeps the columns in place: height 12, no
        // diameter and length 3 give ",12,,3".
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
            // Four empty fields, with the same three commas a cleaning writes: without one, a
            // volume of the source's own is followed by "0,,,,," and the workshop.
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
            // The test is on totals while the figures written come from emitted, so a substance
            // with a total keeps its line even where its emitted figures are 0.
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

constexpr double kNarrowest = 8, kWidest = 50;

// One sheet of the inventory, written row by row as the sources come.
struct InventorySheet {
    const InventoryTable* table = nullptr;
    lxw_worksheet* sheet = nullptr;
    std::optional<exports::SheetWriter> out;
    lxw_row_t row = 0;
    // The official names, some longer than a column may be wide, wrap in their cells.
    std::size_t nameColumn = std::size_t(-1);
    lxw_format* wrap = nullptr;

    // Writes the header at once: in the workbook's constant memory mode rows must come from the
    // top down. Without a worksheet, write() and finish() do nothing and ok() is false. The table
    // is kept by pointer and must outlive the sheet.
    void start(lxw_workbook* book, const InventoryTable& of, lxw_format* bold,
               lxw_format* wrapped) {
        table = &of;
        wrap = wrapped;
        for (std::size_t c = 0; c < of.columns.size(); ++c)
            if (of.columns[c] == kSubstanceNameColumn) nameColumn = c;
        sheet = workbook_add_worksheet(book, std::string(of.name).c_str());
        if (!sheet) return;
        out.emplace(sheet);
        for (std::size_t c = 0; c < of.columns.size(); ++c)
            out->text(0, lxw_col_t(c), of.columns[c], bold);
        row = 1;
    }
    // out is filled whenever sheet is set, so testing sheet first keeps an empty optional from
    // being read.
    bool ok() const { return sheet && out->ok(); }

    void write(const std::vector<InventoryRow>& rows) {
        if (!sheet) return;
        for (const InventoryRow& cells : rows) {
            // A cell with neither number nor text is left unwritten, but its column is still
            // counted. row carries on from call to call, so the next source's rows go below these.
            for (std::size_t c = 0; c < cells.size(); ++c) {
                const InventoryCell& cell = cells[c];
                // The figure rounded as the documents print it, in the General format:
                // it shows the rounded value's digits and no more, where a format of at most
                // so many decimals ("0.########") would print 24 as "24,".
                if (cell.number)
                    out->number(row, lxw_col_t(c), cellNumber(cell));
                else if (!cell.text.empty())
                    out->text(row, lxw_col_t(c), cell.text, c == nameColumn ? wrap : nullptr);
            }
            ++row;
        }
    }

    void finish() {
        if (!sheet) return;
        out->fitColumns(0, lxw_col_t(table->columns.size() - 1), kNarrowest, kWidest);
        out->pageSetup(0);
        out->landscape();
    }
};

class InventoryWorkbook final : public PlantSink {
  public:
    // Each early return leaves book_ null; add() then does nothing and finish() reports the
    // failure.
    explicit InventoryWorkbook(const OutputFolder& folder)
        : target_(folder, std::string(kInventoryWorkbookName)) {
        // libxlsxwriter prints its numbers with printf, which follows the C library's locale.
        const exports::CNumericLocale numbers;
        if (target_.path().empty() || folder_.path().empty()) return;
        lxw_workbook_options options = {};
        // libxlsxwriter then keeps the current row in memory and puts earlier ones into temporary
        // files, here in folder_. A row once left cannot be written again.
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(folder_.path().c_str());
        book_ = workbook_new_opt(target_.path().c_str(), &options);
        if (!book_) return;
        bold_ = workbook_add_format(book_);
        format_set_bold(bold_);
        format_set_text_wrap(bold_);
        lxw_format* wrap = workbook_add_format(book_);
        format_set_text_wrap(wrap);
        format_set_align(wrap, LXW_ALIGN_VERTICAL_TOP);
        // The order of these calls is the order of the sheets in the workbook.
        origins_.start(book_, kEmissionOriginsTable, bold_, wrap);
        sources_.start(book_, kEmissionSourcesTable, bold_, wrap);
        cleaning_.start(book_, kCleaningTable, bold_, wrap);
        plant_.start(book_, kPlantEmissionsTable, bold_, wrap);
        payment_.start(book_, kPaymentTable, bold_, wrap);
    }
    // A book still open here was never finished, so it is discarded. This runs before the members
    // go, while the target and the folder still exist.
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
        // One vector serves three sheets. The append functions add to what it holds, so without
        // the clearing a sheet would get the rows of the one before.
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
            // These two sheets need the whole plant's balance, which is complete only after the
            // last add().
            plant_.write(balance_.rows());
            payment_.write(paymentRows(plantPayment(balance_, paymentTermsOf(plant, yearNow()))));
            for (InventorySheet* sheet : {&origins_, &sources_, &cleaning_, &plant_, &payment_}) {
                sheet->finish();
                // ok() stands first so that it is asked of each sheet, and a failure once seen is
                // kept.
                ok = sheet->ok() && ok;
            }
            std::string title = "Инвентаризация выбросов";
            if (!plant.name.empty()) title.append(" — ").append(plant.name);
            lxw_doc_properties properties = {};
            properties.title = title.data();
            ok = workbook_set_properties(book_, &properties) == LXW_NO_ERROR && ok;
            // Closing writes the file, and frees the workbook whatever happens.
            closed = exports::closeWorkbook(std::exchange(book_, nullptr), target_.path());
        }
        // A book that was not made, or was closed whole after a sheet or the properties failed,
        // gets the message about making it. NotWritten goes on to the message about writing, even
        // if something failed earlier.
        if (closed != exports::WorkbookClose::NotWritten &&
            (!ok || closed != exports::WorkbookClose::Whole)) {
            message = failure(text::kMakeFailed, path);
            return false;
        }
        // The target is finished for a whole workbook only; if that fails, the message is the one
        // about writing.
        if (closed == exports::WorkbookClose::Whole && target_.finish()) return true;
        message = failure(text::kWriteFailed, path);
        return false;
    }

  private:
    // Both go after the workbook, which writes to them until it is closed.
    WorkbookTarget target_;
    PrivateFolder folder_{"tarvesko-inventory"};
    // Null if the workbook could not be made, and again once finish() has handed it over for
    // closing.
    lxw_workbook* book_ = nullptr;
    lxw_format* bold_ = nullptr;
    InventorySheet origins_, sources_, cleaning_, plant_, payment_;
    PlantBalance balance_;
};

}  // namespace

// The sink starts its file as it is made, so the folder must be ready by then.
std::unique_ptr<PlantSink> sourcesCsvSink(const OutputFolder& folder) {
    return std::make_unique<SourcesCsv>(folder);
}
std::unique_ptr<PlantSink> emissionsCsvSink(const OutputFolder& folder) {
    return std::make_unique<EmissionsCsv>(folder);
}
// Destroying this sink without finish() discards the workbook.
std::unique_ptr<PlantSink> inventoryWorkbookSink(const OutputFolder& folder) {
    return std::make_unique<InventoryWorkbook>(folder);
}

}  // namespace tarvesko::project
