// SPDX-License-Identifier: MIT
#include "project/use_import.h"

#include <algorithm>
#include <map>
#include <optional>

#include "calc/csv_table.h"
#include "calc/method_table.h"
#include "calc/source_number.h"
#include "project/use_numbers.h"

namespace tarvesko::project {
namespace {

// Turns a table of uses into checked uses and files them under a project's sources. readUseTable
// makes a use of a record only when none of its fields is wrong, and otherwise records faults by
// line. refuseConflictsWith then drops uses that contradict a source the project already has, and
// addUses appends what is left. addUses compares neither names nor the simultaneous setting, so
// the conflict check has to come before it. The enumerators index both kUseColumns and a record's
// fields, so their order must stay that of the columns.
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
};

// The column of one of a use's numbers: the one of that name.
Column columnOf(UseNumber number) {
    // The position found by name is cast straight to Column, so a number's column name must be
    // spelled alike in kUseNumbers and kUseColumns; a name that is not found would give the index
    // past the last column.
    const auto at = std::find(kUseColumns.begin(), kUseColumns.end(), factsOf(number).column);
    return static_cast<Column>(at - kUseColumns.begin());
}

std::string fieldFault(Column column, std::string_view text) {
    return "поле " + std::string(kUseColumns[column]) + ": " + std::string(text);
}

std::string methodChoice() {
    std::string names;
    for (const ApplicationMethod& method : MethodTable::rows())
        names.append(names.empty() ? "" : ", ").append(method.name);
    return names;
}

// How a source was described where its number first came.
struct FirstMention {
    int line = 0;
    std::string name;
    bool simultaneous = false;
};

// Reads the fields of one line into `read`, adding a fault for each that is wrong.
class LineReader {
  public:
    // Holds references only, so a reader must not outlive its record or the fault list;
    // readUseTable makes a new one for each record it reads.
    LineReader(const std::vector<std::string>& fields, std::vector<std::string>& faults)
        : fields_(fields), faults_(faults) {}

    std::string_view trimmed(Column column) const { return trimmedField(fields_[column]); }

    // Takes exactly "0" or "1" after trimming. Anything else, an empty field or "true" included,
    // adds a fault and gives nullopt, so the caller can tell a bad field from a real 0.
    std::optional<bool> zeroOrOne(Column column) {
        const std::string_view text = trimmed(column);
        if (text == "0" || text == "1") return text == "1";
        fault(column, "должно быть 0 или 1 (указано: " + quotedText(text) + ")");
        return std::nullopt;
    }

    void fault(Column column, std::string_view text) {
        faults_.push_back(fieldFault(column, text));
    }

  private:
    const std::vector<std::string>& fields_;
    std::vector<std::string>& faults_;
};

}  // namespace

std::string numberCellWarning(std::string_view column, std::string_view text) {
    // Only a text made wholly of digits can have lost leading zeros unseen: "0012" kept as a
    // number reads "12". For an empty text or one with any other character the result is empty,
    // meaning no warning.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return {};
    return "поле " + std::string(column) + ": в ячейке число " + std::string(text) +
           ", взято как " + quotedText(text) +
           "; ведущие нули, если они были, таблица не сохранила — задайте столбцу текстовый "
           "формат";
}

UseTable readUseTable(std::string_view text, const MaterialSet& materials) {
    return readUseTable(TableSource{text}, materials);
}

UseTable readUseTable(const TableSource& source, const MaterialSet& materials) {
    const std::vector<std::string_view> columns(kUseColumns.begin(), kUseColumns.end());
    const CsvTable table = readTable(source, columns, FieldSeparators::CommaOrSemicolon);
    UseTable result;
    // A missing or wrong header ends the reading with that single fault, since without it the
    // records' fields cannot be matched to columns.
    if (!table.headerSeen) {
        result.faults.push_back({0, "файл пуст: нет строки заголовка"});
        return result;
    }
    if (!table.headerFault.empty()) {
        result.faults.push_back({table.headerLine, table.headerFault});
        return result;
    }
    // Lives across all records, so that later lines can be compared with the first line of the
    // same source number.
    std::map<std::string, FirstMention, std::less<>> sources;
    std::vector<std::string> faults;
    for (const CsvRecord& record : table.records) {
        // A record with a fault of its own is not looked into: the code below indexes its fields
        // by Column without checking their count.
        if (!record.fault.empty()) {
            result.faults.push_back({record.line, record.fault});
            continue;
        }
        faults.clear();
        LineReader read(record.fields, faults);
        ImportedUse imported;
        imported.line = record.line;
        imported.sourceNumber = read.trimmed(SourceNumber);
        imported.sourceName = read.trimmed(SourceName);
        if (imported.sourceNumber.empty())
            read.fault(SourceNumber, "номер источника не указан");
        else if (std::string fault = sourceNumberFault(imported.sourceNumber); !fault.empty())
            read.fault(SourceNumber, fault);
        // The optional is kept beside the plain bool because the false put in for a bad field must
        // not be compared with other lines as if it had been given.
        const std::optional<bool> simultaneous = read.zeroOrOne(Simultaneous);
        imported.simultaneous = simultaneous.value_or(false);

        CalculationInput& input = imported.use.input;
        input.brand = read.trimmed(Brand);
        input.method = read.trimmed(Method);
        if (input.brand.empty())
            read.fault(Brand, "марка не указана");
        else if (!materials.originOf(input.brand))
            read.fault(Brand, "марки " + quotedText(input.brand) +
                                  " нет ни в справочнике методики, ни среди материалов "
                                  "пользователя");
        if (input.method.empty())
            read.fault(Method, "способ окраски не указан: " + methodChoice());
        else if (findMethod(input.method).name.empty())
            read.fault(Method, "способ окраски " + quotedText(input.method) +
                                   " неизвестен: " + methodChoice());
        // The numbers are copied as typed, blanks included; checkUseNumbers trims them and, when
        // all six pass, writes them back in point form.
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

        if (!imported.sourceNumber.empty() && simultaneous) {
            const auto [first, isFirst] = sources.emplace(
                imported.sourceNumber,
                FirstMention{record.line, imported.sourceName, imported.simultaneous});
            const FirstMention& earlier = first->second;
            const std::string where = "у источника " + quotedText(imported.sourceNumber) +
                                      " в строке " + std::to_string(earlier.line);
            // A blank name counts as different here: a source named on its first line must be
            // named the same on later ones.
            if (!isFirst && earlier.name != imported.sourceName)
                read.fault(SourceName, where + " название " + quotedText(earlier.name) +
                                           ", а здесь " + quotedText(imported.sourceName));
            if (!isFirst && earlier.simultaneous != imported.simultaneous)
                read.fault(Simultaneous, where + " simultaneous " +
                                             (earlier.simultaneous ? "1" : "0") + ", а здесь " +
                                             (imported.simultaneous ? "1" : "0"));
        }

        // Moving the strings out leaves the vector's size unchanged, so the empty() test below
        // still tells whether the line had faults.
        for (std::string& fault : faults) result.faults.push_back({record.line, std::move(fault)});
        if (!faults.empty()) continue;
        // Only the source number and the brand are identifiers in which leading zeros matter. A
        // refused line never gets here, so it gives faults but no warnings.
        for (const std::size_t column : record.numberCells)
            if (column == SourceNumber || column == Brand)
                if (std::string warning =
                        numberCellWarning(kUseColumns[column], trimmedField(record.fields[column]));
                    !warning.empty())
                    result.warnings.push_back({record.line, std::move(warning)});
        // Taken only after the checks, when the brand is known to be among the materials, and
        // before the move below, since `input` refers into `imported`.
        imported.use.material = snapshotOf(materials, input.brand);
        result.uses.push_back(std::move(imported));
    }
    return result;
}

void refuseConflictsWith(const Project& project, UseTable& table) {
    // Keys and pointers refer into `project`, which must stay unchanged while the map is in use.
    std::map<std::string_view, const Source*, std::less<>> byNumber;
    for (const Source& source : project.sources) byNumber.emplace(source.number, &source);
    std::vector<ImportedUse> kept;
    kept.reserve(table.uses.size());
    const std::size_t faultsBefore = table.faults.size();
    for (ImportedUse& imported : table.uses) {
        const auto found = byNumber.find(imported.sourceNumber);
        if (found == byNumber.end()) {
            kept.push_back(std::move(imported));
            continue;
        }
        const Source& source = *found->second;
        const std::string where = "у источника " + quotedText(source.number) + " в проекте";
        bool refused = false;
        // Unlike between lines of the file, an empty name is no conflict here: the use simply
        // joins the source under the project's name.
        if (!imported.sourceName.empty() && imported.sourceName != source.name) {
            table.faults.push_back(
                {imported.line,
                 fieldFault(SourceName, where + " название " + quotedText(source.name) +
                                            ", а здесь " + quotedText(imported.sourceName))});
            refused = true;
        }
        if (imported.simultaneous != source.simultaneous) {
            table.faults.push_back(
                {imported.line,
                 fieldFault(Simultaneous, where + " simultaneous " +
                                              (source.simultaneous ? "1" : "0") + ", а здесь " +
                                              (imported.simultaneous ? "1" : "0"))});
            refused = true;
        }
        if (!refused) kept.push_back(std::move(imported));
    }
    table.uses = std::move(kept);
    // The new faults were appended after those from reading, so they are sorted back into line
    // order. The sort is stable so that a line's name fault stays before its simultaneous fault.
    if (table.faults.size() != faultsBefore)
        std::stable_sort(
            table.faults.begin(), table.faults.end(),
            [](const ImportFault& a, const ImportFault& b) { return a.line < b.line; });
}

void addUses(Project& project, const std::vector<ImportedUse>& uses) {
    // Maps to indices rather than pointers, because push_back below may move the sources in
    // memory.
    std::map<std::string, std::size_t, std::less<>> byNumber;
    for (std::size_t i = 0; i < project.sources.size(); ++i)
        byNumber.emplace(project.sources[i].number, i);
    for (const ImportedUse& imported : uses) {
        // The size before the push is the index the new source will get. With two sources in the
        // project, uses of a new "5", then "5" again, both go to index 2: the first creates it,
        // the second finds it.
        const auto [found, isNew] = byNumber.emplace(imported.sourceNumber, project.sources.size());
        if (isNew) {
            Source source;
            source.number = imported.sourceNumber;
            source.name = imported.sourceName;
            source.simultaneous = imported.simultaneous;
            project.sources.push_back(std::move(source));
        }
        project.sources[found->second].uses.push_back(imported.use);
    }
}

}  // namespace tarvesko::project
