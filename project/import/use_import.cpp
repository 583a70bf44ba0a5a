// SPDX-License-Identifier: MIT
#include "project/import/use_import.h"

#include <algorithm>
#include <map>
#include <optional>

#include "calc/csv_table.h"
#include "calc/method_table.h"
#include "project/import/optional_columns.h"
#include "project/use_numbers.h"

namespace tarvesko::project {
namespace {

// Reads the rows of a uses table into ImportedUse records and puts such records into a Project.
// For each row readUseTable collects the faults in one vector through a LineReader: a row with
// faults is told in the table's faults, a row without gives a use. A map by source number carries
// from row to row how a source was first described. The check against the project,
// refuseConflictsWith, belongs before addUses, which refuses nothing itself. Column values are
// positions in kUseColumns and then in kUseOptionalColumns, so their order must be that of the two
// arrays.
enum Column : std::size_t {
    SourceNumber,
    SourceName,
    Simultaneous,
    Brand,
    Method,
    AnnualMass,
    PaintingHours,
    PaintingMinutes,
    DryingHours,
    DryingMinutes,
    WorkingDays,
    Split,
    Workshop,  // optional, as is the section after it
    Section,
};

// The column of one of a use's numbers: the one of that name.
Column columnOf(UseNumber number) {
    // A name missing from kUseColumns would give its end, 12, which is Workshop, so factsOf must
    // spell its columns as the header does.
    const auto at = std::find(kUseColumns.begin(), kUseColumns.end(), factsOf(number).column);
    return static_cast<Column>(at - kUseColumns.begin());
}

std::string_view columnName(Column column) {
    // Split, 11, is the last one looked up in kUseColumns; Section, 13, becomes index 13 - 12 = 1
    // of the optional ones.
    return column < kUseColumns.size() ? kUseColumns[column]
                                       : kUseOptionalColumns[column - kUseColumns.size()];
}

// "; похожие: МС-17, МС-160": the brands an unknown one may have been meant for, as
// tarvesko-calc --brand names them.
std::string nearBrands(const MaterialSet& materials, std::string_view brand) {
    std::string text;
    for (std::string_view near : materials.closestBrands(brand, 5))
        text.append(text.empty() ? "; похожие: " : ", ").append(near);
    return text;
}

std::string methodChoice() {
    std::string names;
    for (const ApplicationMethod& method : MethodTable::rows())
        names.append(names.empty() ? "" : ", ").append(method.name);
    return names;
}

// How a source was described where its number first came, and the line that first named it.
struct FirstMention {
    int line = 0;
    std::string name;
    bool simultaneous = false;
    int namedOn = 0;
};

// Reads the fields of one line into `read`, adding a fault for each that is wrong.
class LineReader {
  public:
    LineReader(const std::vector<std::string>& fields, std::vector<std::string>& faults)
        : fields_(fields), faults_(faults) {}

    // A record without the optional columns is shorter than the enum, and its Workshop and Section
    // read as empty instead of going past the end.
    std::string_view trimmed(Column column) const {
        return column < fields_.size() ? trimmedField(fields_[column]) : std::string_view();
    }

    // An empty field is a fault too. Nothing is returned along with the fault, so a caller may
    // fall back on false: the line is refused anyway.
    std::optional<bool> zeroOrOne(Column column) {
        const std::string_view text = trimmed(column);
        if (text == "0" || text == "1") return text == "1";
        fault(column, "должно быть 0 или 1 (указано: " + quotedText(text) + ")");
        return std::nullopt;
    }

    void fault(Column column, std::string_view text) {
        faults_.push_back(fieldFault(columnName(column), text));
    }

  private:
    const std::vector<std::string>& fields_;
    std::vector<std::string>& faults_;
};

}  // namespace

UseTable readUseTable(std::string_view text, const MaterialSet& materials) {
    return readUseTable(TableSource{text}, materials);
}

UseTable readUseTable(const TableSource& source, const MaterialSet& materials) {
    // Inside the lambda below, read is the LineReader and hides this table.
    const OptionalColumnsTable read =
        readWithOptionalColumns(source, {kUseColumns.begin(), kUseColumns.end()},
                                {kUseOptionalColumns.begin(), kUseOptionalColumns.end()});
    const CsvTable& table = read.table;
    UseTable result;
    std::map<std::string, FirstMention, std::less<>> sources;
    std::vector<std::string> faults;
    forEachRecord(table, result.faults, [&](const CsvRecord& record) {
        // The vector is shared by the records; left uncleared, one line's faults would refuse the
        // lines after it.
        faults.clear();
        std::optional<std::string> warning;
        LineReader read(record.fields, faults);
        ImportedUse imported;
        imported.line = record.line;
        imported.sourceNumber = read.trimmed(SourceNumber);
        imported.sourceName = read.trimmed(SourceName);
        if (std::string fault = keyFault(imported.sourceNumber); !fault.empty())
            read.fault(SourceNumber, fault);
        // Kept as an optional beside the bool, for the comparison further down must not take an
        // unreadable value for a given 0.
        const std::optional<bool> simultaneous = read.zeroOrOne(Simultaneous);
        imported.simultaneous = simultaneous.value_or(false);

        CalculationInput& input = imported.use.input;
        input.brand = read.trimmed(Brand);
        input.method = read.trimmed(Method);
        imported.use.workshop = read.trimmed(Workshop);
        imported.use.section = read.trimmed(Section);
        const std::optional<MaterialOrigin> origin =
            input.brand.empty() ? std::nullopt : materials.originOf(input.brand);
        // The order matters: *origin may be read only once an empty and an unknown brand are ruled
        // out.
        if (input.brand.empty())
            read.fault(Brand, "марка не указана");
        else if (!origin)
            read.fault(Brand, "марки " + quotedText(input.brand) +
                                  " нет ни в справочнике методики, ни среди материалов "
                                  "пользователя" +
                                  nearBrands(materials, input.brand));
        else if (*origin == MaterialOrigin::NoData)
            warning = fieldFault(columnName(Brand),
                                 "у марки " + quotedText(input.brand) +
                                     " нет данных о составе в справочнике: расход "
                                     "принят и будет рассчитан, когда состав внесен по "
                                     "паспорту продукта в окне «Справочник материалов» "
                                     "(кнопка «Справочник…») или строкой в файле "
                                     "материалов");
        // method stays in scope through the last branch, where the table's spelling replaces the
        // typed one.
        if (input.method.empty())
            read.fault(Method, "способ окраски не указан: " + methodChoice());
        else if (const ApplicationMethod& method = findMethodAsTyped(input.method);
                 method.name.empty())
            read.fault(Method, "способ окраски " + quotedText(input.method) +
                                   " неизвестен: " + methodChoice());
        else
            input.method = method.name;
        input.annualMass = record.fields[AnnualMass];
        input.paintingHours = record.fields[PaintingHours];
        input.paintingMinutes = record.fields[PaintingMinutes];
        input.dryingHours = record.fields[DryingHours];
        input.dryingMinutes = record.fields[DryingMinutes];
        input.workingDays = record.fields[WorkingDays];
        input.sourceNumber = imported.sourceNumber;
        input.splitPaintingAndDrying = read.zeroOrOne(Split).value_or(false);
        // A plant's use holds real numbers: each refused by its field, or all taken with a point.
        for (const UseNumberFault& fault : checkUseNumbers(input).faults)
            read.fault(columnOf(fault.number), fault.text);

        // A line refused for something else, say its brand, still counts as the first mention, so
        // later lines are compared with it.
        if (!imported.sourceNumber.empty() && simultaneous) {
            const int named = imported.sourceName.empty() ? 0 : record.line;
            // emplace leaves an existing entry as it was, so first is the earlier mention or, with
            // isFirst, this line's own.
            const auto [first, isFirst] = sources.emplace(
                imported.sourceNumber,
                FirstMention{record.line, imported.sourceName, imported.simultaneous, named});
            FirstMention& earlier = first->second;
            const auto where = [&](int line) {
                return "у источника " + quotedText(imported.sourceNumber) + " в строке " +
                       std::to_string(line);
            };
            // Only two names given that differ conflict: an empty one names none.
            if (!isFirst && namesDiffer(earlier.name, imported.sourceName))
                read.fault(SourceName,
                           namedTwice(where(earlier.namedOn), earlier.name, imported.sourceName));
            if (!isFirst && earlier.simultaneous != imported.simultaneous)
                read.fault(Simultaneous,
                           simultaneousTwice(where(earlier.line), earlier.simultaneous,
                                             imported.simultaneous));
            if (faults.empty() && earlier.name.empty() && !imported.sourceName.empty()) {
                earlier.name = imported.sourceName;
                earlier.namedOn = record.line;
            }
        }

        addLineFaults(result.faults, record.line, faults, imported.sourceNumber, input.brand);
        // Leaves the lambda, not readUseTable: the next record is still read.
        if (!faults.empty()) return;
        warnNumberCells(result.warnings, record,
                        {{SourceNumber, kUseColumns[SourceNumber]}, {Brand, kUseColumns[Brand]}},
                        imported.sourceNumber, input.brand);
        // Held back until here, since a refused line gets its faults and not this warning.
        if (warning)
            result.warnings.push_back(
                {record.line, std::move(*warning), imported.sourceNumber, input.brand});
        imported.use.material = snapshotOf(materials, input.brand);
        result.uses.push_back(std::move(imported));
    });
    return result;
}

// The lambda describes a use as a SourceClaim, the form in which refuseClaimsAgainst compares it
// with the project; the two column names go along with the values they belong to.
void refuseConflictsWith(const Project& project, UseTable& table) {
    refuseClaimsAgainst(project, table.uses, table.faults, [](const ImportedUse& imported) {
        return SourceClaim{
            imported.line,           imported.sourceNumber,  imported.use.input.brand,
            imported.sourceName,     columnName(SourceName), imported.simultaneous,
            columnName(Simultaneous)};
    });
}

void addUses(Project& project, const std::vector<ImportedUse>& uses) {
    NumberedSources sources(project);
    for (const ImportedUse& imported : uses) {
        bool added = false;
        Source& source = sources.of(imported.sourceNumber, added);
        // A source already there keeps its own value; for a new one the first use of its number
        // decides.
        if (added) source.simultaneous = imported.simultaneous;
        // Fills a gap and replaces nothing: with the names "", "A" and "B" in turn, an unnamed
        // source ends up as "A".
        if (source.name.empty()) source.name = imported.sourceName;
        source.uses.push_back(imported.use);
    }
}

}  // namespace tarvesko::project
