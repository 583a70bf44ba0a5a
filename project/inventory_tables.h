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

#include "project/project.h"
#include "project/project_run.h"

namespace tarvesko::project {

// A text, a number, or empty (neither).
struct InventoryCell {
    std::string text;
    std::optional<double> number;
};
using InventoryRow = std::vector<InventoryCell>;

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

  private:
    struct Sums {
        double leaving = 0, withoutCleaning = 0, taken = 0, caught = 0;
    };
    std::array<Sums, kTotalsCount> sums_{};
    // Emitted in all: the plant's total after cleaning that the summary gives (addToPlantEmitted).
    Totals emitted_ = plantEmitted({});
};

}  // namespace tarvesko::project
