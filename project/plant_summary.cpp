// SPDX-License-Identifier: MIT
#include "project/plant_summary.h"

#include <xlsxwriter.h>

#include <charconv>
#include <string_view>

#include "calc/csv_field.h"
#include "export/c_numeric_locale.h"
#include "export/workbook_sheet.h"
#include "files/file_replace.h"
#include "project/report_file_names.h"
#include "report/summary_table.h"

namespace tarvesko::project {
namespace {

using exports::SheetWriter;

// The summary's fixed texts: the CSV's header and the label of its plant lines, the sheets'
// names and titles, the Russian messages.
namespace text {

// Turns a computed project into a CSV text and an Excel workbook, and puts either at a path or
// into an OutputFolder. The CSV is built in memory, while libxlsxwriter writes the workbook to a
// scratch file whose bytes are then read back. The public writers wrap their destination in a
// SummaryTarget and share putSummaryCsv and putSummaryWorkbook, which fill the message on failure.
// Sources and outcomes are paired by index throughout, so both lists must stand in the same order.
constexpr std::string_view kCsvHeader =
    "source_number,code,substance,gross_t_per_year,max_g_per_s\n";
constexpr std::string_view kPlantTotal = "ИТОГО";

constexpr std::string_view kPlant = "Предприятие";
constexpr std::string_view kPlantTotalLine = "Итого по предприятию (валовый выброс)";
// The position here is the column number writeSourcesSheet writes to: 0 to 2 name the source, 3 to
// 6 hold the substance's figures, 7 the note. Moving a title means moving its cell there too.
constexpr std::string_view kSourceColumns[] = {
    "Номер источника",  "Наименование источника", "Цех (участок)",    kSummaryColumns[0],
    kSummaryColumns[1], kSummaryColumns[2],       kSummaryColumns[3], "Примечание"};
constexpr std::string_view kSimultaneous = "материалы используются одновременно";
constexpr std::string_view kSeparate = "материалы используются не одновременно";
constexpr std::string_view kLeftOut = "не учтено материалов с ошибкой в исходных данных: ";
constexpr std::string_view kNothing = "выбросов нет";

// The order is tied to the column numbers in writeUsesSheet; the six typed texts fill columns 6 to
// 11 in a loop, the others are numbered one by one.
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

constexpr std::string_view kWriteFailed = "Не удалось записать сводку в файл ";
constexpr std::string_view kMakeFailed = "Не удалось составить книгу Excel для файла ";
constexpr std::string_view kMessageEnd = " !!!";

}  // namespace text

// The shortest text that reads back to the very double (0.0629325, not 0.062932500000000002);
// to_chars knows no locale.
void appendNumber(std::string& out, double value) {
    // The shortest form of a double takes at most 24 characters (sign, 17 digits, point, e-308),
    // so 32 always suffice. to_chars adds no terminating zero; end.ptr marks where the digits
    // stop.
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end.ptr);
}

// Without the maximum the comma before it still stands, so each row keeps five fields: a gross of
// 0.0629325 and a maximum of 0.5 end the row in ",0.0629325,0.5", a plant line in ",0.0629325,".
void appendRow(std::string& out, std::string_view source, const SubstanceTotal& total,
               bool withMaximum) {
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
    out.push_back('\n');
}

std::string_view originText(const MaterialSnapshot& material) {
    switch (material.origin) {
        case MaterialOrigin::Methodology:
            return text::kMethodology;
        case MaterialOrigin::User:
            return text::kUserData;
        // NoData leaves the switch and shares the final return with a value outside the
        // enumerators, so the function returns a text in every case.
        case MaterialOrigin::NoData:
            break;
    }
    return text::kNoData;
}

std::string joined(const std::vector<std::string>& messages) {
    std::string out;
    for (const std::string& message : messages) {
        // The space goes in only once there is text before it: "a" and "b" give "a b", an empty
        // first message leaves no leading space, and an empty list gives an empty string.
        if (!out.empty()) out.push_back(' ');
        out.append(message);
    }
    return out;
}

// Bold for the column titles, which wrap when a column is narrower than its title, and for
// the lines that title a part of a sheet, which run on across the columns.
struct Formats {
    // Both formats belong to the workbook and are freed with it, so they must not be used after
    // workbook_close.
    lxw_format* bold = nullptr;
    lxw_format* title = nullptr;
};

// Every column as wide as its title or its longest value, within reason: a longer text runs on.
constexpr double kNarrowest = 8, kWidest = 60;

bool writeSourcesSheet(lxw_workbook* book, const Project& project, const PlantOutcome& outcome,
                       const Formats& formats) {
    lxw_format* bold = formats.bold;
    lxw_worksheet* sheet = workbook_add_worksheet(book, std::string(kSourcesSheetName).c_str());
    if (!sheet) return false;
    SheetWriter out(sheet);
    out.text(0, 0, text::kPlant, bold);
    out.note(0, 1, project.plant.name);

    // Row 0 holds the plant's name and row 1 stays empty; the titles stand in row 2 and the data
    // begins in row 3.
    constexpr lxw_row_t kTitles = 2;
    for (std::size_t column = 0; column < std::size(text::kSourceColumns); ++column)
        out.text(kTitles, lxw_col_t(column), text::kSourceColumns[column], bold);
    lxw_row_t row = kTitles + 1;
    // The shorter list sets the limit, so neither index runs past its end; a source without an
    // outcome gets no line.
    const std::size_t count = std::min(project.sources.size(), outcome.sources.size());
    for (std::size_t s = 0; s < count; ++s) {
        const Source& source = project.sources[s];
        const SourceOutcome& computed = outcome.sources[s];
        std::string note(source.simultaneous ? text::kSimultaneous : text::kSeparate);
        if (computed.erroneousUses > 0)
            note.append("; ").append(text::kLeftOut).append(std::to_string(computed.erroneousUses));
        // Serves twice: it puts the note on the source's first line only, and if still true after
        // the loop it shows that the source got no line at all.
        bool first = true;
        // Captures by reference, so it writes the note as it stands at the call, including what is
        // appended after the loop, and can clear the flag.
        const auto sourceCells = [&](lxw_row_t at) {
            out.text(at, 0, source.number);
            out.text(at, 1, source.name);
            out.text(at, 2, source.workshop);
            if (first) out.text(at, 7, note);
            first = false;
        };
        for (const SubstanceTotal& total : computed.totals) {
            // As in the report's summary: a substance the source does not emit has no line.
            if (total.gross == 0) continue;
            const SubstanceFacts& facts = kSubstances[static_cast<std::size_t>(total.substance)];
            out.text(row, 3, facts.code);
            out.text(row, 4, facts.tableName);
            out.number(row, 5, exports::asPrinted(total.maxOneTime));
            out.number(row, 6, exports::asPrinted(total.gross));
            sourceCells(row++);
        }
        if (first) {
            // A source without emissions still gets one line. With materials used separately and 2
            // uses in error, its note reads "материалы используются не одновременно; не учтено
            // материалов с ошибкой в исходных данных: 2; выбросов нет".
            note.append("; ").append(text::kNothing);
            sourceCells(row++);
        }
    }
    // Leaves an empty line before the plant's part: if the sources end in row 4, row is 5 here,
    // the heading goes to row 6 and the totals start in row 7.
    ++row;
    out.note(row++, 0, text::kPlantTotalLine, formats.title);
    // Plant lines leave column 5, the maximum, empty, as the CSV does.
    for (const SubstanceTotal& total : outcome.gross) {
        if (total.gross == 0) continue;
        const SubstanceFacts& facts = kSubstances[static_cast<std::size_t>(total.substance)];
        out.text(row, 3, facts.code);
        out.text(row, 4, facts.tableName);
        out.number(row, 6, exports::asPrinted(total.gross));
        ++row;
    }
    out.fitColumns(0, lxw_col_t(std::size(text::kSourceColumns) - 1), kNarrowest, kWidest);
    out.pageSetup(kTitles);
    out.landscape();
    return out.ok();
}

// One line per use, also for a use in error or without an outcome, so the sheet shows the inputs
// even where the totals leave them out.
bool writeUsesSheet(lxw_workbook* book, const Project& project, const PlantOutcome& outcome,
                    const Formats& formats) {
    lxw_format* bold = formats.bold;
    lxw_worksheet* sheet = workbook_add_worksheet(book, std::string(kUsesSheetName).c_str());
    if (!sheet) return false;
    SheetWriter out(sheet);
    for (std::size_t column = 0; column < std::size(text::kUseColumns); ++column)
        out.text(0, lxw_col_t(column), text::kUseColumns[column], bold);
    lxw_row_t row = 1;
    const std::size_t count = std::min(project.sources.size(), outcome.sources.size());
    for (std::size_t s = 0; s < count; ++s) {
        const Source& source = project.sources[s];
        // row is not reset between sources while u is: two sources with 2 and 3 uses fill rows 1
        // to 2 and 3 to 5, numbered 1, 2 and 1, 2, 3.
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
            // The order of this list must follow the titles in kUseColumns. A field added here
            // would run into column 12, which is written by its fixed number below.
            for (const std::string* typed :
                 {&input.annualMass, &input.paintingHours, &input.paintingMinutes,
                  &input.dryingHours, &input.dryingMinutes, &input.workingDays})
                out.text(row, column++, *typed);
            out.text(row, 12, input.splitPaintingAndDrying ? text::kYes : text::kNo);
            std::string origin(originText(use.material));
            if (!use.material.userSource.empty())
                origin.append(": ").append(use.material.userSource);
            out.text(row, 13, origin);
            // The outcome may hold fewer uses than the source. The check comes before the indexing
            // in the next line, and a use without an outcome is marked "нет" and gets no messages.
            const bool computed = u < outcome.sources[s].uses.size();
            const bool good = computed && outcome.sources[s].uses[u].good();
            out.text(row, 14, good ? text::kYes : text::kNo);
            // Last in its line: a text too long for a cell goes on to the right.
            if (computed) out.text(row, 15, joined(outcome.sources[s].uses[u].messages));
        }
    }
    out.fitColumns(0, lxw_col_t(std::size(text::kUseColumns) - 1), kNarrowest, kWidest);
    out.pageSetup(0);
    out.landscape();
    return out.ok();
}

// The space before the path comes from the end of `what`: for a.csv the text is "Не удалось
// записать сводку в файл a.csv !!!".
std::string failure(std::string_view what, const std::string& path) {
    std::string message(what);
    return message.append(path).append(text::kMessageEnd);
}

}  // namespace

std::string summaryCsv(const Project& project, const PlantOutcome& outcome) {
    std::string out;
    // Room for each source's rows and one more set for the plant, at a rough 96 bytes a row. It
    // only spares reallocations; longer rows make the string grow.
    out.reserve(text::kCsvHeader.size() + (project.sources.size() + 1) * kTotalsCount * 96);
    out.append(text::kCsvHeader);
    const std::size_t count = std::min(project.sources.size(), outcome.sources.size());
    // Zero totals are kept here, unlike in the workbook, so each source has a row for every total
    // in its outcome.
    for (std::size_t s = 0; s < count; ++s)
        for (const SubstanceTotal& total : outcome.sources[s].totals)
            appendRow(out, project.sources[s].number, total, true);
    for (const SubstanceTotal& total : outcome.gross)
        appendRow(out, text::kPlantTotal, total, false);
    return out;
}

std::optional<std::string> summaryWorkbook(const Project& project, const PlantOutcome& outcome) {
    // libxlsxwriter writes its numbers with printf, which follows the C library's locale.
    const exports::CNumericLocale numbers;
    // Declared before the workbook is made and kept until the return, since the library writes to
    // its path on closing and the bytes are read from it after that.
    exports::ScratchFile file;
    if (!file.valid()) return std::nullopt;
    lxw_workbook* book = workbook_new(file.path().c_str());
    if (!book) return std::nullopt;
    // Not const because the properties take a plain char pointer; the string must live until
    // workbook_set_properties has returned.
    std::string title = "Сводка выбросов";
    if (!project.plant.name.empty()) title.append(" — ").append(project.plant.name);
    lxw_doc_properties properties = {};
    properties.title = title.data();
    bool ok = workbook_set_properties(book, &properties) == LXW_NO_ERROR;
    Formats formats;
    formats.bold = workbook_add_format(book);
    format_set_bold(formats.bold);
    format_set_text_wrap(formats.bold);
    formats.title = workbook_add_format(book);
    format_set_bold(formats.title);
    // The call stands before `&& ok` so that it runs even after an earlier failure. From
    // workbook_new on nothing returns early, so workbook_close is always reached.
    ok = writeSourcesSheet(book, project, outcome, formats) && ok;
    ok = writeUsesSheet(book, project, outcome, formats) && ok;
    // Closing writes the file, and frees the workbook whatever happens.
    ok = workbook_close(book) == LXW_NO_ERROR && ok;
    if (!ok) return std::nullopt;
    // Only after the close is the file complete, so it cannot be read any earlier.
    return file.contents();
}

namespace {

// Where a summary goes: a path of the user's, or a file of a folder of the program's own.
struct SummaryTarget {
    // The destination when there is no folder; with a folder it only names the file in messages.
    std::string path;
    // Not owned: the folder must outlive the target. Null means that `path` is written directly.
    const OutputFolder* folder = nullptr;
    std::string name = {};

    bool put(std::string_view bytes) const {
        return folder ? folder->put(name, bytes) : replaceFileContents(path, bytes);
    }
};

bool putSummaryCsv(const SummaryTarget& target, const Project& project, const PlantOutcome& outcome,
                   std::string& message) {
    if (target.put(summaryCsv(project, outcome))) return true;
    message = failure(text::kWriteFailed, target.path);
    return false;
}

// Tells two failures apart: the workbook could not be made, or its bytes could not be put in
// place. The bytes are complete before the target is touched, so a failed build leaves an existing
// file as it was.
bool putSummaryWorkbook(const SummaryTarget& target, const Project& project,
                        const PlantOutcome& outcome, std::string& message) {
    const std::optional<std::string> bytes = summaryWorkbook(project, outcome);
    if (!bytes) {
        message = failure(text::kMakeFailed, target.path);
        return false;
    }
    if (target.put(*bytes)) return true;
    message = failure(text::kWriteFailed, target.path);
    return false;
}

SummaryTarget inFolder(const OutputFolder& folder, std::string_view name) {
    return {folder.pathOf(name), &folder, std::string(name)};
}

}  // namespace

bool writeSummaryCsv(const std::string& path, const Project& project, const PlantOutcome& outcome,
                     std::string& message) {
    // Only the path is given, so folder stays null and put() replaces the file at that path.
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
