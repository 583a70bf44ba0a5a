// SPDX-License-Identifier: MIT
#pragma once

// The plant's files that are handed on (the inventory of its stationary sources, a dispersion
// model's input, other programs'), each a PlantSink fed one source at a time: their substances
// under the official names (calc/pollutant_names.h), their emissions after the sources' gas
// cleaning as each source's outcome holds them.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "project/outputs/plant_sink.h"
#include "report/report_writer.h"

namespace tarvesko::project {

inline constexpr std::string_view kInventoryWorkbookName = "inventory.xlsx";
inline constexpr std::string_view kPlantReportName = "Отчет по предприятию.odt";
inline constexpr std::string_view kPlantReportPageName = "Отчет по предприятию.htm";
inline constexpr std::string_view kSourcesCsvName = "sources.csv";
inline constexpr std::string_view kEmissionsCsvName = "emissions.csv";
// The plant's payment for its emissions (project/plant_payment.h).
inline constexpr std::string_view kPaymentCsvName = "payment.csv";

// The inventory's sheets, in their order.
inline constexpr std::string_view kEmissionOriginsSheet = "Источники выделения";
inline constexpr std::string_view kEmissionSourcesSheet = "Источники выбросов";
inline constexpr std::string_view kCleaningSheet = "Газоочистка";
inline constexpr std::string_view kPlantEmissionsSheet = "Суммарные выбросы";

// UTF-8, points, LF, no byte order mark, fields guarded and quoted as the summary's
// (calc/csv_field.h); a value not given is an empty field. Numbers with at most 12 significant
// digits (programNumberText), plain decimals without an exponent.
// sources.csv: number,name,type,height,diameter,length,width,x1,y1,x2,y2,velocity,volume,
// temperature,volume_computed,cleaning_unit,cleaning_aerosol_pct,cleaning_solvents_pct,
// coverage_pct,workshop — one line per source; type "организованный", "неорганизованный" or
// empty; volume as the source's outcome has it (given, or computed from velocity and mouth:
// volume_computed 1, else 0); the cleaning's four fields empty for a source without one. Its
// numbers never have an exponent, and --import-sources takes the file back as it is.
std::unique_ptr<PlantSink> sourcesCsvSink(const OutputFolder& folder);
// emissions.csv: source_number,code,official_name,g_per_s,t_per_year — one line per source and
// substance it emits (gross before cleaning not 0), after its gas cleaning.
std::unique_ptr<PlantSink> emissionsCsvSink(const OutputFolder& folder);

// inventory.xlsx, its four sheets (kEmissionOriginsSheet ...) and the plant's payment's
// (project/plant_payment.h), each for print: a title (the
// table's name and the plant's), the columns' titles, the rows in bordered cells, numbers as
// numbers; texts wrap in their columns, each row as tall as the lines of its longest text; A4
// landscape, the title and the columns' titles on every page, page numbers in the foot, one page
// wide while the text stays at 8 pt or more, else at its size over the pages across. The plant
// is the one the files are written for: its name goes over the first rows. Written by
// libxlsxwriter row by row (its constant-memory mode), its scratch files in a folder of its own,
// into the plant's folder's temporary file of it (WorkbookTarget).
std::unique_ptr<PlantSink> inventoryWorkbookSink(const OutputFolder& folder, const Plant& plant);

// «Отчет по предприятию.odt»: a title page (the plant's name, address, performer and the date of
// `today`, "ДД.ММ.ГГГГ"), the four tables of the inventory, then each source's report as
// its own file shows it, a line for signatures at the end; page numbers in the foot of each page.
std::unique_ptr<PlantSink> plantReportSink(const ReportFooter& footer, std::string today);
// The rows the tables of the sources («Источники выделения», «Источники выбросов» or its two
// halves, «Газоочистка») hold together at most on the plant's page, which the report window
// shows and prints to PDF. Measured in the window (docs/benchmarks.md): 4 900 rows (100 sources
// of 10 uses) show in 1 s with the browser's renderer at 0.4 GB and print in 11 s at 1.5 GB;
// 9 756 rows show in 2 s, but print in 40 s at 3.2 GB; 24 359 rows show in 6 s, and printing
// them takes the renderer past 4 GB and five minutes; 48 693 rows (1 000 sources) end it out of
// memory before they show. Printing grows faster than the rows, and what the window shows must
// print: the page stops at 5 000, and a larger plant's tables are read in the .odt and
// inventory.xlsx, which hold them whole.
inline constexpr std::size_t kPageTableRows = 5000;

// «Отчет по предприятию.htm»: the same blocks as a page for a browser (exports::HtmlStream), which
// the report window shows and prints to PDF. The tables of the sources are laid out, in the
// page's order, while together they stay within `tableRows` rows; each that would pass them is
// one line instead, naming the .odt and inventory.xlsx that hold it whole. The plant's tables,
// the payment and the line of each source with its report's link are always there.
std::unique_ptr<PlantSink> plantReportPageSink(const ReportFooter& footer, std::string today,
                                               std::size_t tableRows = kPageTableRows);

// The files in the order written: inventory.xlsx, the plant's report and its page, sources.csv,
// emissions.csv, payment.csv. The workbook and the CSV files are written into `folder` as their
// rows come, the report's archive and its page once they are made; none of them is ever whole in
// memory.
std::vector<std::unique_ptr<PlantSink>> inventorySinks(const OutputFolder& folder,
                                                       const Plant& plant,
                                                       const ReportFooter& footer);

}  // namespace tarvesko::project
