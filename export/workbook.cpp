// SPDX-License-Identifier: MIT
#include "export/workbook.h"

#include <xlsxwriter.h>

#include <array>
#include <vector>

#include "calc/substance.h"
#include "export/c_numeric_locale.h"
#include "export/export_facts.h"
#include "export/workbook_sheet.h"
#include "files/file_replace.h"
#include "files/private_folder.h"
#include "report/summary_table.h"

namespace tarvesko::exports {
namespace {

// The formats of a workbook's cells beyond the plain one.
struct Formats {
    lxw_format* bold = nullptr;
    // A heading above a table, across it: in one line, since a merged cell's row is not made
    // taller for a wrapped text.
    lxw_format* heading = nullptr;
    lxw_format* date = nullptr;
    // Numbers to the left, as the texts beside them: "470" and "470.00" read as two cells.
    lxw_format* number = nullptr;
};

Formats formatsOf(lxw_workbook* book) {
    Formats formats;
    formats.bold = workbook_add_format(book);
    format_set_bold(formats.bold);
    format_set_text_wrap(formats.bold);
    formats.heading = workbook_add_format(book);
    format_set_bold(formats.heading);
    formats.date = workbook_add_format(book);
    format_set_num_format(formats.date, "dd.mm.yyyy hh:mm:ss");
    format_set_align(formats.date, LXW_ALIGN_LEFT);
    formats.number = workbook_add_format(book);
    format_set_align(formats.number, LXW_ALIGN_LEFT);
    return formats;
}

// The inputs of one run from `top` down; the row of the column titles is `top` + 6. Returns the
// row after the block.
lxw_row_t writeInputBlock(SheetWriter& out, lxw_row_t top, const RunOutcome& run,
                          const Formats& formats) {
    out.text(top + 0, 0, "Номер источника");
    out.text(top + 0, 1, run.input.sourceNumber);
    out.text(top + 1, 0, "Марка краски");
    out.text(top + 1, 1, run.input.brand);
    out.text(top + 2, 0, "Вид материала");
    out.text(top + 2, 1, kindName(run.material.kind));
    out.text(top + 3, 0, "Способ окраски");
    out.text(top + 3, 1, run.input.method);
    out.text(top + 4, 0, "Дата расчета");
    out.dateTime(top + 4, 1, localTimeOf(run.calculatedAt), formats.date);

    const lxw_row_t titles = top + 6;
    out.text(titles, 0, "Исходные данные", formats.bold);
    out.text(titles, 1, "Принято в расчете", formats.bold);
    out.text(titles, 2, "Введено", formats.bold);
    struct Input {
        std::string_view label;
        std::string CalculationInput::*field;
        double InputNumbers::*taken;
    };
    static constexpr std::array<Input, 6> kInputs = {{
        {"Масса израсходованной за год краски, кг", &CalculationInput::annualMass,
         &InputNumbers::annualMass},
        {"Время непрерывной окраски в день, час.", &CalculationInput::paintingHours,
         &InputNumbers::paintingHours},
        {"Время непрерывной окраски в день, мин.", &CalculationInput::paintingMinutes,
         &InputNumbers::paintingMinutes},
        {"Время сушки по ТУ, час.", &CalculationInput::dryingHours, &InputNumbers::dryingHours},
        {"Время сушки по ТУ, мин.", &CalculationInput::dryingMinutes, &InputNumbers::dryingMinutes},
        {"Количество рабочих дней в году", &CalculationInput::workingDays,
         &InputNumbers::workingDays},
    }};
    lxw_row_t row = titles + 1;
    for (const Input& input : kInputs) {
        out.text(row, 0, input.label);
        // The number the run computed with, which its report prints.
        out.number(row, 1, run.numbers.*input.taken, formats.number);
        // Last in its line: a typed text too long for a cell goes on to the right.
        out.text(row, 2, run.typed.*input.field);
        ++row;
    }
    const auto yesNo = [](bool set) { return set ? "да" : "нет"; };
    out.text(row, 0, "Разделить выброс от операций покраски и сушки");
    out.text(row, 1, yesNo(run.input.splitPaintingAndDrying));
    out.text(row, 2, yesNo(run.typed.splitPaintingAndDrying));
    return row + 1;
}

// The last columns of the inputs' table (label, as taken, as typed) and of a summary table.
constexpr lxw_col_t kInputLastColumn = 2;
constexpr lxw_col_t kSummaryLastColumn = lxw_col_t(kSummaryColumns.size() - 1);

// Every column as wide as its longest label or value; a typed text longer than that runs on.
void inputColumns(SheetWriter& out) { out.fitColumns(0, kInputLastColumn, 12, 60); }

bool writeInputSheet(lxw_workbook* book, const RunOutcome& run, const Formats& formats,
                     std::vector<SheetTally>& tallies) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, std::string(kInputSheetName).c_str());
    if (!sheet) return false;
    SheetWriter out(sheet);
    writeInputBlock(out, 0, run, formats);
    inputColumns(out);
    out.pageSetup(6);
    tallies.push_back(out.tally());
    return out.ok();
}

// "Материал 2 из 3"
std::string useTitle(std::size_t index, std::size_t count) {
    // The index counts from 0 and the title from 1: index 1 of 3 gives the example above.
    return "Материал " + std::to_string(index + 1) + " из " + std::to_string(count);
}

// Marks a run that is not good(): it goes above the messages and inputs on the input sheet, and
// takes the place of the table on the sheet of the materials' summaries.
constexpr std::string_view kLeftOut = "Не учтен в итогах по источнику: ошибка в исходных данных.";

// Each use's inputs one under the other, each under its title.
bool writeSourceInputSheet(lxw_workbook* book, const ReportSubject& subject, const Formats& formats,
                           std::vector<SheetTally>& tallies) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, std::string(kInputSheetName).c_str());
    if (!sheet) return false;
    SheetWriter out(sheet);
    lxw_row_t row = 0;
    for (std::size_t i = 0; i < subject.runs.size(); ++i) {
        const RunOutcome& run = subject.runs[i];
        out.heading(row++, 0, kInputLastColumn, useTitle(i, subject.runs.size()), formats.heading);
        if (!run.good()) {
            out.note(row++, 0, kLeftOut);
            for (const std::string& message : run.messages) out.note(row++, 0, message);
        }
        row = writeInputBlock(out, row, run, formats) + 1;
    }
    inputColumns(out);
    out.pageSetup(0);
    tallies.push_back(out.tally());
    return out.ok();
}

void summaryColumns(SheetWriter& out) { out.fitColumns(0, kSummaryLastColumn, 10, 60); }

// The column titles and the rows of a summary table from `top` down; returns the row after it.
lxw_row_t writeSummaryRows(SheetWriter& out, lxw_row_t top, const std::vector<SummaryRow>& rows,
                           const Formats& formats) {
    // The titles come from kSummaryColumns but the cells below are placed by hand in columns 0 to
    // 3, so a change in the order or number of titles has to be made in both.
    for (std::size_t column = 0; column < kSummaryColumns.size(); ++column)
        out.text(top, lxw_col_t(column), kSummaryColumns[column], formats.bold);
    lxw_row_t line = top + 1;
    for (const SummaryRow& row : rows) {
        out.text(line, 0, code(row.substance));
        out.text(line, 1, tableName(row.substance));
        out.number(line, 2, asPrinted(row.maxOneTime));
        out.number(line, 3, asPrinted(row.gross));
        ++line;
    }
    // With no rows this is top + 1, just under the column titles.
    return line;
}

bool writeSummarySheet(lxw_workbook* book, const RunOutcome& run, const Formats& formats,
                       std::vector<SheetTally>& tallies) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, std::string(kSummaryHeading).c_str());
    if (!sheet) return false;
    SheetWriter out(sheet);
    writeSummaryRows(out, 0, summaryRows(run.result), formats);
    summaryColumns(out);
    out.pageSetup(0);
    tallies.push_back(out.tally());
    return out.ok();
}

// Each material's own table, as the source's report has it after the material's calculations.
bool writeMaterialSummarySheet(lxw_workbook* book, const ReportSubject& subject,
                               const Formats& formats, std::vector<SheetTally>& tallies) {
    lxw_worksheet* sheet =
        workbook_add_worksheet(book, std::string(kMaterialSummarySheetName).c_str());
    if (!sheet) return false;
    SheetWriter out(sheet);
    lxw_row_t row = 0;
    for (std::size_t i = 0; i < subject.runs.size(); ++i) {
        const RunOutcome& run = subject.runs[i];
        std::string title = useTitle(i, subject.runs.size());
        if (!run.input.brand.empty()) title += ", марка " + run.input.brand;
        out.heading(row++, 0, kSummaryLastColumn, title, formats.heading);
        if (run.good())
            row = writeSummaryRows(out, row, summaryRows(run.result), formats);
        else
            out.note(row++, 0, kLeftOut);
        ++row;
    }
    summaryColumns(out);
    out.pageSetup(0);
    tallies.push_back(out.tally());
    return out.ok();
}

// The source's gas cleaning from `top` down, as its report shows it after the totals: the unit
// and its figures (numbers, at the right of their labels), the rule, and what leaves the source
// after it in the columns of the totals.
void writeCleaning(SheetWriter& out, lxw_row_t top, const SourceSummary& source,
                   const Formats& formats) {
    const CleaningSummary& cleaning = *source.cleaning;
    lxw_row_t row = top;
    out.heading(row++, 0, kSummaryLastColumn, "Газоочистка", formats.heading);
    out.note(row++, 0,
             cleaning.unit.empty() ? std::string("Газоочистная установка")
                                   : "Газоочистная установка - " + cleaning.unit);
    const std::pair<std::string_view, double> figures[] = {
        {"Фактическая степень очистки по окрасочному аэрозолю (2902), %",
         cleaning.aerosolEfficiency},
        {"Фактическая степень очистки по летучим веществам, %", cleaning.solventsEfficiency},
        {"Коэффициент обеспеченности очисткой K, %", cleaning.coverage},
    };
    for (const auto& [label, value] : figures) {
        out.note(row, 0, label);
        out.number(row++, 3, asPrinted(value), formats.number);
    }
    out.note(row++, 0,
             "Валовый выброс после очистки: M(после) = M(до) x (1 - КПД / 100 x K / 100), т/год.");
    out.note(row++, 0,
             "Максимально разовый выброс после очистки: G(после) = G(до) x (1 - КПД / 100), "
             "г/сек, при K = 100 %; G(после) = G(до), г/сек, при K менее 100 %.");
    ++row;
    out.heading(row++, 0, kSummaryLastColumn, kAfterCleaningHeading, formats.heading);
    writeSummaryRows(out, row, afterCleaningRows(source), formats);
}

// The source's totals with the rule that made them and the materials left out, then its gas
// cleaning.
bool writeSourceSummarySheet(lxw_workbook* book, const ReportSubject& subject,
                             const Formats& formats, std::vector<SheetTally>& tallies) {
    const SourceSummary& source = *subject.source;
    lxw_worksheet* sheet = workbook_add_worksheet(book, std::string(kSummaryHeading).c_str());
    if (!sheet) return false;
    SheetWriter out(sheet);
    lxw_row_t row = writeSummaryRows(out, 0, totalsRows(source.totals), formats) + 1;
    const std::size_t count = subject.runs.size();
    out.note(row++, 0,
             "Материалов на источнике - " + std::to_string(count) + ", учтено в итогах - " +
                 std::to_string(count - std::size_t(source.erroneousUses)) + ".");
    out.note(row++, 0, kGrossRuleText);
    out.note(row++, 0, source.simultaneous ? kSimultaneousRuleText : kSeparateRuleText);
    if (source.erroneousUses > 0) {
        out.note(row++, 0, "Не учтены в итогах из-за ошибок в исходных данных:");
        for (std::size_t i = 0; i < count; ++i) {
            const RunOutcome& run = subject.runs[i];
            if (run.good()) continue;
            out.note(row++, 0,
                     useTitle(i, count) + ", марка " +
                         (run.input.brand.empty() ? std::string("не выбрана") : run.input.brand));
        }
    }
    if (source.cleaning) writeCleaning(out, row + 1, source, formats);
    summaryColumns(out);
    out.pageSetup(0);
    tallies.push_back(out.tally());
    return out.ok();
}

}  // namespace

std::optional<std::string> workbook(const ReportSubject& subject) {
    const CNumericLocale numbers;
    if (subject.runs.empty()) return std::nullopt;
    ScratchFile file;
    // libxlsxwriter names its own scratch files by a guessable pattern: in the shared temporary
    // folder another user could have made those names first.
    const PrivateFolder scratch("tarvesko-xlsx");
    if (!file.valid() || scratch.path().empty()) return std::nullopt;
    std::string tmpdir = scratch.path();
    lxw_workbook_options options = {};
    options.tmpdir = tmpdir.data();
    lxw_workbook* book = workbook_new_opt(file.path().c_str(), &options);
    if (!book) return std::nullopt;
    std::string title = documentTitle(subject);
    lxw_doc_properties properties = {};
    properties.title = title.data();
    properties.created = std::chrono::system_clock::to_time_t(calculatedAt(subject));
    bool ok = workbook_set_properties(book, &properties) == LXW_NO_ERROR;
    const Formats formats = formatsOf(book);
    std::vector<SheetTally> tallies;  // of the sheets, in their order
    if (const RunOutcome* run = subject.singleRun()) {
        ok = writeInputSheet(book, *run, formats, tallies) && ok;
        ok = writeSummarySheet(book, *run, formats, tallies) && ok;
    } else {
        ok = writeSourceInputSheet(book, subject, formats, tallies) && ok;
        ok = writeMaterialSummarySheet(book, subject, formats, tallies) && ok;
        ok = writeSourceSummarySheet(book, subject, formats, tallies) && ok;
    }
    // Closing writes the file, and frees the workbook whatever happens.
    ok = closeWorkbook(book, file.path(), tallies) == WorkbookClose::Whole && ok;
    if (!ok) return std::nullopt;
    return file.contents();
}

bool writeWorkbook(const std::string& path, const ReportSubject& subject) {
    const std::optional<std::string> bytes = workbook(subject);
    // A failed workbook leaves whatever is at the path untouched.
    return bytes && replaceFileContents(path, *bytes);
}

}  // namespace tarvesko::exports
