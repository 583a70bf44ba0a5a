// SPDX-License-Identifier: MIT
// Summary table, footer cells and the end of the document.
#include "report/report_pieces.h"
#include "report/report_sections.h"
#include "report/summary_table.h"

namespace tarvesko::report {
namespace {

// The summary's and the footer's fixed texts, one statement each, in the order the report prints
// them; kSlot marks where a value goes. The summary's heading and column names are those of
// summary_table.h, which the Excel export reads too. Blanks, tags and spellings are the report's
// own, odd ones included.
namespace text {

// The heading.
constexpr std::string_view kSummaryTitle =
    "<P align=center><font face=\"Times New Roman\" size=\"4\"><b>{}</b></P>";
constexpr std::string_view kSummaryStart[] = {
    "<P align=left><font face=\"Times New Roman\" size=\"0\"><b>",
    "<TABLE ALIGN=left Frame=border cellspacing=0>",
    "<TR align=CENTER>",
};
// A column name; the last one closes the header row.
constexpr std::string_view kSummaryColumn = "<TD>{}";
constexpr std::string_view kSummaryLastColumn = "<TD>{}</tr>";
// Code, name, maximum one-time, gross.
constexpr std::string_view kSummaryRow = "<TR><TD>{}<TD>{}<TD>{}<TD>{}";
constexpr std::string_view kSummaryEnd = "</TABLE>";

constexpr std::string_view kVersionCell = "<TR><TD bgcolor=\"#FFFF00\">";
// The version line; a blank after "face=", the tags closed out of order.
constexpr std::string_view kVersion =
    "<P align=center><font face= \"Times New Roman\" size=\"3\"><u><b>{}</u></b></P>";
constexpr std::string_view kNotesCell = "<TR><TD bgcolor=\"#00FFFF\">";
// Opens with a blank; two blanks before "***".
constexpr std::string_view kNotes =
    "<P align=left><font face= \"Times New Roman\" size=\"3\"><b> * Клик правой кнопкой по полю отчета открывает контекстное меню, в котором<br>предложены опции /печать/, /экспорт в Word/, /экспорт в Excel/ или в буфер обмена.<br> ** При печати из отчета, по умолчанию используются текущие настройки печати Вашего браузера.<br>  *** Если не доступен экспорт, также проверьте соответствующие настройки интернет браузера<br>**** Большая просьба о найденных ошибках и других проблемах в работе программы сообщать автору. </b></P>";
constexpr std::string_view kLinksCell = "<TR><TD>";
// The site address.
constexpr std::string_view kSiteLink =
    "<P align=center><b><font face=\"Verdana, Arial, Helvetica, sans-serif\"><font color=\"#6699FF\" size=\"2\"><a href=\"{}\" target=\"_self\">Посетить сайт автора этой программы</a></font></font></b>";
// The contact address; the query after it keeps its Cyrillic letters and blanks unencoded.
constexpr std::string_view kMailLink =
    "<P align=center><b><font face=\"Verdana, Arial, Helvetica, sans-serif\"><a href=\"mailto:{}?body=Мое мнение о программе тарвеско&subject=Автору сайта о ПДВ\">Написать автору</a>";
// Closes PRE and FONT elements that were never opened.
constexpr std::string_view kDocumentEnd[] = {
    "</TABLE>",
    "</TT></PRE></FONT></HTML>",
};

// The window prints without the rows from this cell on: it must be the one cell of that colour.
static_assert(kNotesCell.find(kScreenOnlyBackground) != std::string_view::npos);
static_assert(kVersionCell.find(kScreenOnlyBackground) == std::string_view::npos);

}  // namespace text
}  // namespace

template <class Out>
void writeSummaryTitle(Out& out, const EncodedText& title) {
    fill<text::kSummaryTitle>(out, title);
}

template <class Out>
void writeSummaryTable(Out& out, std::span<const SummaryRow> rows) {
    constexpr auto& columns = kEncodedList<kSummaryColumns, kNoSeparator>;
    statements<text::kSummaryStart>(out);
    for (std::size_t i = 0; i + 1 < kSummaryColumns.size(); ++i)
        fill<text::kSummaryColumn>(out, columns[i]);
    fill<text::kSummaryLastColumn>(out, columns[kSummaryColumns.size() - 1]);
    for (const SummaryRow& row : rows)
        fill<text::kSummaryRow>(out, codeText(row.substance), tableNameText(row.substance),
                                row.maxOneTime, row.gross);
    fill<text::kSummaryEnd>(out);
}

template <class Out>
void writeSummary(Out& out, const ReportValues& v) {
    writeSummaryTitle(out, kEncoded<kSummaryHeading>);
    writeSummaryTable(out, summaryRows(v.result));
}

template <class Out>
void writeFooter(Out& out, const ReportFooter& footer) {
    fill<text::kVersionCell>(out);
    fill<text::kVersion>(out, footer.versionLine);
    // The hint on the window's menu and the author's links: on screen only, to the table's end.
    screenOnly(out, true);
    fill<text::kNotesCell>(out);
    fill<text::kNotes>(out);
    fill<text::kLinksCell>(out);
    fill<text::kSiteLink>(out, footer.siteAddress);
    fill<text::kMailLink>(out, footer.contactEmail);
    screenOnly(out, false);
    statements<text::kDocumentEnd>(out);
}

template void writeSummaryTitle(Windows1251Html&, const EncodedText&);
template void writeSummaryTitle(ReportSink&, const EncodedText&);
template void writeSummaryTitle(FileAndPieces&, const EncodedText&);
template void writeSummaryTable(Windows1251Html&, std::span<const SummaryRow>);
template void writeSummaryTable(ReportSink&, std::span<const SummaryRow>);
template void writeSummaryTable(FileAndPieces&, std::span<const SummaryRow>);
template void writeSummary(Windows1251Html&, const ReportValues&);
template void writeSummary(ReportSink&, const ReportValues&);
template void writeSummary(FileAndPieces&, const ReportValues&);
template void writeFooter(Windows1251Html&, const ReportFooter&);
template void writeFooter(ReportSink&, const ReportFooter&);
template void writeFooter(FileAndPieces&, const ReportFooter&);

}  // namespace tarvesko::report
