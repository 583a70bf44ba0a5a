// SPDX-License-Identifier: MIT
#include "export/workbook.h"

#include <xlsxwriter.h>

#include <array>

#include "calc/numbers.h"
#include "calc/substance.h"
#include "export/export_facts.h"
#include "export/workbook_sheet.h"
#include "report/file_replace.h"
#include "report/summary_table.h"

namespace tarvesko::exports {
namespace {

bool writeInputSheet(lxw_workbook* book, const ReportData& data, lxw_format* bold) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, std::string(kInputSheetName).c_str());
    if (!sheet) return false;
    SheetWriter out(sheet);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy hh:mm:ss");
    format_set_align(date, LXW_ALIGN_LEFT);
    // Numbers to the left, as the texts beside them: "470" and "470.00" read as two cells.
    lxw_format* number = workbook_add_format(book);
    format_set_align(number, LXW_ALIGN_LEFT);
    out.width(0, 0, 46);
    out.width(1, 2, 20);

    out.text(0, 0, "Номер источника");
    out.text(0, 1, data.input.sourceNumber);
    out.text(1, 0, "Марка краски");
    out.text(1, 1, data.input.brand);
    out.text(2, 0, "Вид материала");
    out.text(2, 1, kindName(data.material.kind));
    out.text(3, 0, "Способ окраски");
    out.text(3, 1, data.input.method);
    out.text(4, 0, "Дата расчета");
    out.dateTime(4, 1, localTimeOf(data.calculatedAt), date);

    constexpr lxw_row_t kTitles = 6;
    out.text(kTitles, 0, "Исходные данные", bold);
    out.text(kTitles, 1, "Принято в расчете", bold);
    out.text(kTitles, 2, "Введено", bold);
    struct Input {
        std::string_view label;
        std::string CalculationInput::*field;
    };
    static constexpr std::array<Input, 6> kInputs = {{
        {"Масса израсходованной за год краски, кг", &CalculationInput::annualMass},
        {"Время непрерывной окраски в день, час.", &CalculationInput::paintingHours},
        {"Время непрерывной окраски в день, мин.", &CalculationInput::paintingMinutes},
        {"Время сушки по ТУ, час.", &CalculationInput::dryingHours},
        {"Время сушки по ТУ, мин.", &CalculationInput::dryingMinutes},
        {"Количество рабочих дней в году", &CalculationInput::workingDays},
    }};
    lxw_row_t row = kTitles + 1;
    for (const Input& input : kInputs) {
        out.text(row, 0, input.label);
        out.number(row, 1, numberOf(data.input.*input.field, data.decimalSeparator), number);
        // Last in its line: a typed text too long for a cell goes on to the right.
        out.text(row, 2, data.typed.*input.field);
        ++row;
    }
    const auto yesNo = [](bool set) { return set ? "да" : "нет"; };
    out.text(row, 0, "Разделить выброс от операций покраски и сушки");
    out.text(row, 1, yesNo(data.input.splitPaintingAndDrying));
    out.text(row, 2, yesNo(data.typed.splitPaintingAndDrying));
    out.pageSetup(kTitles);
    return out.ok();
}

bool writeSummarySheet(lxw_workbook* book, const ReportData& data, lxw_format* bold) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, std::string(kSummaryHeading).c_str());
    if (!sheet) return false;
    SheetWriter out(sheet);
    out.width(0, 0, 10);
    out.width(1, 1, 40);
    out.width(2, 3, 22);
    for (std::size_t column = 0; column < kSummaryColumns.size(); ++column)
        out.text(0, lxw_col_t(column), kSummaryColumns[column], bold);
    lxw_row_t line = 1;
    for (const SummaryRow& row : summaryRows(data.result)) {
        out.text(line, 0, code(row.substance));
        out.text(line, 1, tableName(row.substance));
        out.number(line, 2, asPrinted(row.maxOneTime));
        out.number(line, 3, asPrinted(row.gross));
        ++line;
    }
    out.pageSetup(0);
    return out.ok();
}

}  // namespace

std::optional<std::string> workbook(const ReportData& data) {
    ScratchFile file;
    if (!file.valid()) return std::nullopt;
    lxw_workbook* book = workbook_new(file.path().c_str());
    if (!book) return std::nullopt;
    std::string title = documentTitle(data);
    lxw_doc_properties properties = {};
    properties.title = title.data();
    properties.created = std::chrono::system_clock::to_time_t(data.calculatedAt);
    bool ok = workbook_set_properties(book, &properties) == LXW_NO_ERROR;
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    format_set_text_wrap(bold);
    ok = writeInputSheet(book, data, bold) && ok;
    ok = writeSummarySheet(book, data, bold) && ok;
    // Closing writes the file, and frees the workbook whatever happens.
    ok = workbook_close(book) == LXW_NO_ERROR && ok;
    if (!ok) return std::nullopt;
    return file.contents();
}

bool writeWorkbook(const std::string& path, const ReportData& data) {
    const std::optional<std::string> bytes = workbook(data);
    return bytes && replaceFileContents(path, *bytes);
}

}  // namespace tarvesko::exports
