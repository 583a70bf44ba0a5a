// SPDX-License-Identifier: MIT
#pragma once

// The four tables of a plant's inventory, as rows of cells: the workbook and the plant's report
// lay out the same rows, so that the two cannot say different things. A source's rows come from
// the source and its outcome alone; the plant's sums are added up source by source.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/payment.h"
#include "project/project.h"
#include "project/project_run.h"

namespace tarvesko::project {

// A text, a number, or empty (neither). A figure of emissions (g/s, t/year), a volume (m³/s), a
// concentration (mg/m³) or a working time (h) has the decimals its column prints at most; the
// other numbers, as given, none (formatNumber's 15 significant digits).
struct InventoryCell {
    std::string text;
    std::optional<double> number;
    std::optional<int> decimals;
};
using InventoryRow = std::vector<InventoryCell>;

inline constexpr int kEmissionDecimals = 8;       // g/s, t/year: as the source's report rounds g/s
inline constexpr int kVolumeDecimals = 4;         // m³/s
inline constexpr int kConcentrationDecimals = 3;  // mg/m³
inline constexpr int kHoursDecimals = 2;          // h: 0.01 h is 36 s, finer than the minutes typed

// What the plant's documents print in a cell: its text, or its number rounded to its decimals
// (roundedNumberText) with the separator.
std::string cellText(const InventoryCell& cell, char decimalSeparator);
// The cells the tables are made of: a text; a number, printed with at most `decimals` decimals
// (nothing: as formatNumber writes it); a substance's code and official name.
InventoryCell textCell(std::string_view value);
InventoryCell numberCell(double value, std::optional<int> decimals = std::nullopt);
void appendSubstance(InventoryRow& row, Substance substance);
// What a workbook's cell of a number holds: the very figure cellText prints, so that the
// workbook's sums are those of the printed figures.
double cellNumber(const InventoryCell& cell);

// A table's name (a sheet's, a heading's) and its column titles.
struct InventoryTable {
    std::string_view name;
    std::span<const std::string_view> columns;
};

// The title of every table's column of the substances' official names.
inline constexpr std::string_view kSubstanceNameColumn = "Наименование вещества";

// Источники выделения: each use of a source with the substances leaving it.
extern const InventoryTable kEmissionOriginsTable;
// Источники выбросов: each source with its parameters and what it emits after cleaning.
extern const InventoryTable kEmissionSourcesTable;
// Газоочистка: each source with gas cleaning, a line per substance it cleans.
extern const InventoryTable kCleaningTable;
// Суммарные выбросы: the plant's balance per substance.
extern const InventoryTable kPlantEmissionsTable;

void appendEmissionOriginRows(std::vector<InventoryRow>& rows, const Source& source,
                              const SourceOutcome& outcome);
void appendEmissionSourceRows(std::vector<InventoryRow>& rows, const Source& source,
                              const SourceOutcome& outcome);
void appendCleaningRows(std::vector<InventoryRow>& rows, const Source& source,
                        const SourceOutcome& outcome);

// The plant's balance per substance, t/year, summed as the sources come.
class PlantBalance {
  public:
    void add(const SourceOutcome& outcome);
    // A line per substance the plant's sources emit (gross before cleaning not 0): code,
    // official name, leaving the sources of emission, emitted without cleaning, taken to
    // cleaning, caught, emitted in all.
    std::vector<InventoryRow> rows() const;
    // What the plant emits in all of each substance of its rows, t/year, in their order: the
    // masses its payment is priced from.
    std::vector<EmittedMass> emittedMasses() const;

  private:
    struct Sums {
        double leaving = 0, withoutCleaning = 0, taken = 0, caught = 0;
    };
    std::array<Sums, kTotalsCount> sums_{};
    // Emitted in all: the plant's total after cleaning that the summary gives (addToPlantEmitted).
    Totals emitted_ = plantEmitted({});
};

}  // namespace tarvesko::project
