// SPDX-License-Identifier: MIT
#include "project/outputs/inventory_tables.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "calc/numbers.h"
#include "calc/pollutant_names.h"
#include "project/source_fields.h"

namespace tarvesko::project {
namespace {

namespace text {

// Cells have no column index: the row builders below push them in exactly this order, so a title
// added or moved here needs the same change in appendEmissionOriginRows. The workbook also finds a
// text column's width by the exact title (textColumnWidth); a title it does not know is laid out
// as a column of numbers.
constexpr std::string_view kOriginColumns[] = {"Цех",
                                               "Участок",
                                               "Источник выделения (материал, способ окраски)",
                                               "Время работы, ч/сут",
                                               "Время работы, ч/год",
                                               "Код вещества",
                                               "Наименование вещества",
                                               "Выброс, г/с",
                                               "Выброс, т/год",
                                               "Номер источника выброса"};
// The first 14 titles, up to the temperature, describe the source itself, the next five a
// substance, the last is the note. The sizes 14 and 19 in appendEmissionSourceRows count on this
// split.
constexpr std::string_view kSourceColumns[] = {"Номер источника",
                                               "Наименование источника",
                                               "Тип",
                                               "Высота, м",
                                               "Диаметр устья, м",
                                               "Длина устья, м",
                                               "Ширина устья, м",
                                               "X1, м",
                                               "Y1, м",
                                               "X2, м",
                                               "Y2, м",
                                               "Скорость ГВС, м/с",
                                               "Объем ГВС, м³/с",
                                               "Температура ГВС, °C",
                                               "Код вещества",
                                               "Наименование вещества",
                                               "Концентрация, мг/м³",
                                               "Выброс после очистки, г/с",
                                               "Выброс после очистки, т/год",
                                               "Примечание"};
constexpr std::string_view kCleaningColumns[] = {"Газоочистная установка",
                                                 "Номер источника",
                                                 "Наименование источника",
                                                 "Коэффициент обеспеченности K, %",
                                                 "Код вещества",
                                                 "Наименование вещества",
                                                 "Фактическая степень очистки, %",
                                                 "Поступило на очистку, т/год",
                                                 "Уловлено, т/год",
                                                 "Выброс после очистки, г/с",
                                                 "Выброс после очистки, т/год"};
// After the code and the name come the five sums, in the order PlantBalance::rows lists them.
constexpr std::string_view kPlantColumns[] = {"Код вещества",
                                              "Наименование вещества",
                                              "Отходит от источников выделения, т/год",
                                              "Выбрасывается без очистки, т/год",
                                              "Поступает на очистку, т/год",
                                              "Уловлено, т/год",
                                              "Всего выброшено, т/год"};

constexpr std::string_view kVolumeComputed = "объем ГВС рассчитан по скорости и площади устья";
constexpr std::string_view kNothing = "выбросов нет";
constexpr std::string_view kLeftOut = "расчет не выполнен: ошибка в исходных данных";
constexpr std::string_view kUnnamedUnit = "без названия";

}  // namespace text

// A value not given makes a cell with neither text nor number, which still holds its column's
// place. That keeps "not given" apart from a given 0, which is printed as a number.
InventoryCell optionalCell(const std::optional<double>& value,
                           std::optional<int> decimals = std::nullopt) {
    return {{}, value, decimals};
}
// g/s and t/year.
InventoryCell emissionCell(double value) { return numberCell(value, kEmissionDecimals); }

// Paint aerosol has its own efficiency and any other substance takes the solvents' one: with 90
// and 40 entered, the aerosol's line shows 90 and the rest show 40.
double efficiencyFor(Substance substance, const GasCleaning& cleaning) {
    return substance == Substance::PaintAerosol ? cleaning.aerosolEfficiency
                                                : cleaning.solventsEfficiency;
}

}  // namespace

// The text is copied into the cell, so a temporary string, such as the joined brand and method
// below, may be passed.
InventoryCell textCell(std::string_view value) {
    return {std::string(value), std::nullopt, std::nullopt};
}
// Without `decimals` the figure is printed by formatNumber, with them it is rounded to that many
// places (see cellText).
InventoryCell numberCell(double value, std::optional<int> decimals) {
    return {{}, value, decimals};
}
// Fills two neighbouring columns, the code and then the official name, so the tables must keep
// those two titles side by side in this order.
void appendSubstance(InventoryRow& row, Substance substance) {
    row.push_back(textCell(code(substance)));
    row.push_back(textCell(inventoryName(substance)));
}

const InventoryTable kEmissionOriginsTable{"Источники выделения", text::kOriginColumns};
const InventoryTable kEmissionSourcesTable{"Источники выбросов", text::kSourceColumns};
const InventoryTable kCleaningTable{"Газоочистка", text::kCleaningColumns};
const InventoryTable kPlantEmissionsTable{"Суммарные выбросы", text::kPlantColumns};

void appendEmissionOriginRows(std::vector<InventoryRow>& rows, const Source& source,
                              const SourceOutcome& outcome) {
    // A use, its outcome and its working time are matched by index. The shortest of the three
    // lists sets the count, so that no index runs past an end; uses beyond it get no row.
    const std::size_t count =
        std::min({source.uses.size(), outcome.uses.size(), outcome.workingTime.size()});
    for (std::size_t u = 0; u < count; ++u) {
        const MaterialUse& use = source.uses[u];
        const UseOutcome& run = outcome.uses[u];
        // The three leading cells shared by a use's rows. A use without a workshop of its own
        // takes the source's.
        const auto start = [&] {
            InventoryRow row;
            row.push_back(textCell(use.workshop.empty() ? source.workshop : use.workshop));
            row.push_back(textCell(use.section));
            row.push_back(textCell(use.input.brand + ", " + use.input.method));
            return row;
        };
        // A use that was not calculated still gets one row, so that it is seen in the table rather
        // than silently dropped.
        if (!run.good()) {
            InventoryRow row = start();
            // Three cells are there; growing to 6 leaves both working times and the code empty, so
            // the message lands in the wide column of substance names. Growing to 9 then skips the
            // two emissions, and the source's number falls in the tenth column.
            row.resize(6);
            row.push_back(textCell(text::kLeftOut));
            row.resize(9);
            row.push_back(textCell(source.number));
            rows.push_back(std::move(row));
            continue;
        }
        const WorkingTime& time = outcome.workingTime[u];
        // One row per substance the use gives off. A use whose totals are all 0 adds no row,
        // unlike a failed one.
        for (const SubstanceTotal& total : totalsOf(run.result)) {
            if (total.gross == 0) continue;
            InventoryRow row = start();
            row.push_back(numberCell(time.hoursPerDay, kHoursDecimals));
            row.push_back(numberCell(time.hoursPerYear, kHoursDecimals));
            appendSubstance(row, total.substance);
            row.push_back(emissionCell(total.maxOneTime));
            row.push_back(emissionCell(total.gross));
            row.push_back(textCell(source.number));
            rows.push_back(std::move(row));
        }
    }
}

void appendEmissionSourceRows(std::vector<InventoryRow>& rows, const Source& source,
                              const SourceOutcome& outcome) {
    const SourceParameters& p = source.parameters;
    // True until a substance's row is added. Both lambdas read it by reference, so it must be
    // cleared after start() and note() have built the first row.
    bool first = true;
    const auto start = [&] {
        InventoryRow row{textCell(source.number), textCell(source.name)};
        // Later rows repeat the number and name alone. The type, the nine parameters, the volume
        // and the temperature stay empty, and 14 cells put the substance's code in its column.
        if (!first) {
            row.resize(14);
            return row;
        }
        row.push_back(textCell(kindWord(p.kind)));
        for (const std::optional<double>* value :
             {&p.height, &p.diameter, &p.length, &p.width, &p.x1, &p.y1, &p.x2, &p.y2, &p.velocity})
            row.push_back(optionalCell(*value));
        // The volume is taken from the outcome, not from the parameters, since it may have been
        // computed from the velocity; the note then says so.
        row.push_back(optionalCell(outcome.volume, kVolumeDecimals));
        row.push_back(optionalCell(p.temperature));
        return row;
    };
    // Adds the last cell, so the row must already hold 19. On the first row, a computed volume and
    // an extra text are joined by "; "; with neither, the cell is empty.
    const auto note = [&](InventoryRow& row, std::string extra) {
        std::string text(first && outcome.volumeComputed ? text::kVolumeComputed : "");
        if (!extra.empty()) text.append(text.empty() ? "" : "; ").append(extra);
        row.push_back(textCell(text));
    };
    // Index i means the same substance in the outcome's arrays. The test is on the gross before
    // cleaning, so a substance caught entirely keeps its row, with 0 emitted.
    for (std::size_t i = 0; i < kTotalsCount; ++i) {
        if (outcome.totals[i].gross == 0) continue;
        InventoryRow row = start();
        appendSubstance(row, outcome.emitted[i].substance);
        row.push_back(optionalCell(outcome.concentration[i], kConcentrationDecimals));
        row.push_back(emissionCell(outcome.emitted[i].maxOneTime));
        row.push_back(emissionCell(outcome.emitted[i].gross));
        note(row, {});
        rows.push_back(std::move(row));
        first = false;
    }
    // No substance was added, so the source gets a single row with its parameters. Growing it to
    // 19 cells leaves the substance's columns empty and puts the remark under the notes.
    if (first) {
        InventoryRow row = start();
        row.resize(19);
        note(row, std::string(text::kNothing));
        rows.push_back(std::move(row));
    }
}

// A source without gas cleaning adds nothing. Otherwise a substance is listed by its gross before
// cleaning, even where the unit catches none of it.
void appendCleaningRows(std::vector<InventoryRow>& rows, const Source& source,
                        const SourceOutcome& outcome) {
    if (!source.cleaning) return;
    const GasCleaning& cleaning = *source.cleaning;
    for (std::size_t i = 0; i < kTotalsCount; ++i) {
        if (outcome.totals[i].gross == 0) continue;
        const Substance substance = outcome.totals[i].substance;
        InventoryRow row{textCell(cleaning.unit.empty() ? text::kUnnamedUnit : cleaning.unit),
                         textCell(source.number), textCell(source.name),
                         numberCell(cleaning.coverage)};
        appendSubstance(row, substance);
        row.push_back(numberCell(efficiencyFor(substance, cleaning)));
        row.push_back(emissionCell(outcome.takenToCleaning[i]));
        row.push_back(emissionCell(outcome.caught[i]));
        row.push_back(emissionCell(outcome.emitted[i].maxOneTime));
        row.push_back(emissionCell(outcome.emitted[i].gross));
        rows.push_back(std::move(row));
    }
}

// To be called once per source, as a second call would count it twice. With a gross of 10 t/year
// and 8 taken to cleaning, 10 goes to `leaving`, 2 to `withoutCleaning` and 8 to `taken`.
void PlantBalance::add(const SourceOutcome& outcome) {
    for (std::size_t i = 0; i < kTotalsCount; ++i) {
        Sums& sums = sums_[i];
        sums.leaving += outcome.totals[i].gross;
        sums.withoutCleaning += outcome.totals[i].gross - outcome.takenToCleaning[i];
        sums.taken += outcome.takenToCleaning[i];
        sums.caught += outcome.caught[i];
    }
    addToPlantEmitted(emitted_, outcome);
}

std::vector<InventoryRow> PlantBalance::rows() const {
    std::vector<InventoryRow> rows;
    // The totals of an empty result serve just to tell which substance stands at each index; their
    // figures are not read.
    const Totals order = totalsOf(CalculationResult{});
    for (std::size_t i = 0; i < kTotalsCount; ++i) {
        const Sums& sums = sums_[i];
        if (sums.leaving == 0) continue;
        InventoryRow row;
        appendSubstance(row, order[i].substance);
        for (double value :
             {sums.leaving, sums.withoutCleaning, sums.taken, sums.caught, emitted_[i].gross})
            row.push_back(emissionCell(value));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Picks substances by the same test and in the same order as rows(), so the two lists match line
// for line. The mass is the one after cleaning, and may be 0. It is not rounded here, while the
// table's figures are rounded when printed.
std::vector<EmittedMass> PlantBalance::emittedMasses() const {
    std::vector<EmittedMass> masses;
    const Totals order = totalsOf(CalculationResult{});
    for (std::size_t i = 0; i < kTotalsCount; ++i)
        if (sums_[i].leaving != 0) masses.push_back({order[i].substance, emitted_[i].gross});
    return masses;
}

// A number wins over a text if a cell has both. An empty cell gives an empty string.
std::string cellText(const InventoryCell& cell, char decimalSeparator) {
    if (!cell.number) return cell.text;
    return cell.decimals ? roundedNumberText(*cell.number, *cell.decimals, decimalSeparator)
                         : formatNumber(*cell.number, decimalSeparator);
}

// Gives the figure as printed, not as calculated: 1.234 with 2 decimals comes back as 1.23, so the
// workbook shows what the other documents do. A cell without a number gives 0, so callers check
// `number` first, as InventorySheet::write does.
double cellNumber(const InventoryCell& cell) {
    if (!cell.number) return 0;
    // The printed figure is a finite decimal with a point: std::from_chars reads it to the very
    // number numberOf reads (which ends in from_chars too), without numberOf's copies of its
    // digits, for each of a workbook's tens of thousands of figures.
    const std::string text = cellText(cell, '.');
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must have been read: from_chars stops without an error at the first character
    // it cannot use, and would return just the leading part. Such a text goes to numberOf instead.
    if (error == std::errc() && end == text.data() + text.size()) return value;
    return numberOf(text, '.');
}

}  // namespace tarvesko::project
