// SPDX-License-Identifier: MIT
#include "project/source_import.h"

#include <algorithm>
#include <map>
#include <optional>

#include "calc/csv_table.h"
#include "calc/source_number.h"

namespace tarvesko::project {
namespace {

// Turns a table of sources, in either of two column layouts, into records and lays them over a
// project. readSourceTable picks the layout by the header, passes each row's texts to
// readSourceFields and keeps only rows without a fault. refuseConflictsWith then drops the rows
// whose name disagrees with the project's and reports them as faults. applySources writes what is
// left, matching by number; it checks neither values nor names, so it relies on the other two
// having run first.
constexpr std::size_t kNumber = 0, kName = 1, kFirstField = 2;

constexpr bool columnsAreTheFields() {
    for (std::size_t i = 0; i < kSourceFieldCount; ++i)
        if (kSourceColumns[kFirstField + i] != kSourceFields[i].column) return false;
    return true;
}
// ownLayout finds a field by counting on from kFirstField, which holds only while the columns
// follow the order of kSourceFields.
static_assert(columnsAreTheFields());

// Where a table's columns stand: the import's own header or sources.csv's.
struct Layout {
    std::array<std::string_view, 2> names;  // of the number's and the name's column
    std::size_t number, name;
    // Indexed by SourceField, each entry being the column that holds the field; the row reader
    // needs no other knowledge of the layout.
    std::array<std::size_t, kSourceFieldCount> fields;
    // sources.csv's own: whether its volume was computed, and the workshop.
    std::optional<std::size_t> volumeComputed, workshop;
};

constexpr Layout ownLayout() {
    Layout layout{{kSourceColumns[kNumber], kSourceColumns[kName]}, kNumber, kName, {}, {}, {}};
    for (std::size_t i = 0; i < kSourceFieldCount; ++i) layout.fields[i] = kFirstField + i;
    return layout;
}

// sources.csv: the fields up to the temperature, volume_computed, the cleaning, the workshop.
constexpr std::size_t kWrittenVolumeComputed = 14, kWrittenWorkshop = 19;
constexpr Layout writtenLayout() {
    Layout layout{{kWrittenSourceColumns[0], kWrittenSourceColumns[1]}, 0, 1, {}, {}, {}};
    // The extra column volume_computed stands between the temperature and the cleaning, so the
    // later fields shift by one: temperature, field 11, is in column 13, and the cleaning unit,
    // field 12, in column 15.
    for (std::size_t i = 0; i < kSourceFieldCount; ++i)
        layout.fields[i] = i < static_cast<std::size_t>(SourceField::CleaningUnit) ? 2 + i : 3 + i;
    layout.volumeComputed = kWrittenVolumeComputed;
    layout.workshop = kWrittenWorkshop;
    return layout;
}

constexpr bool writtenColumnsAreTheFields() {
    const Layout layout = writtenLayout();
    for (std::size_t i = 0; i < kSourceFieldCount; ++i)
        if (kWrittenSourceColumns[layout.fields[i]] != kSourceFields[i].column) return false;
    return kWrittenSourceColumns[kWrittenVolumeComputed] == "volume_computed" &&
           kWrittenSourceColumns[kWrittenWorkshop] == "workshop";
}
// Ties the positions counted above to the column names, so a column added or moved in
// kWrittenSourceColumns stops the build instead of shifting values into other fields.
static_assert(writtenColumnsAreTheFields());

std::string fieldFault(std::string_view column, std::string_view text) {
    return "поле " + std::string(column) + ": " + std::string(text);
}

}  // namespace

SourceTable readSourceTable(std::string_view text) { return readSourceTable(TableSource{text}); }

SourceTable readSourceTable(const TableSource& text) {
    std::vector<std::string_view> columns(kSourceColumns.begin(), kSourceColumns.end());
    CsvTable table = readTable(text, columns, FieldSeparators::CommaOrSemicolon);
    Layout layout = ownLayout();
    if (table.headerSeen && !table.headerFault.empty()) {
        // Not the import's own header: perhaps the sources.csv a plant's folder has.
        columns.assign(kWrittenSourceColumns.begin(), kWrittenSourceColumns.end());
        CsvTable written = readTable(text, columns, FieldSeparators::CommaOrSemicolon);
        // The second reading replaces the first only when its header fits. Otherwise the fault of
        // the import's own header stays, and that is the one the user is told.
        if (written.headerFault.empty()) {
            table = std::move(written);
            layout = writtenLayout();
        }
    }
    SourceTable result;
    if (!table.headerSeen) {
        result.faults.push_back({0, "файл пуст: нет строки заголовка"});
        return result;
    }
    if (!table.headerFault.empty()) {
        result.faults.push_back({table.headerLine, table.headerFault});
        return result;
    }
    // The line where each number was first met, for the fault of a repeated one.
    std::map<std::string, int, std::less<>> firstLine;
    for (const CsvRecord& record : table.records) {
        // A record the table reader could not take apart gets its one fault, and its fields are
        // not looked at.
        if (!record.fault.empty()) {
            result.faults.push_back({record.line, record.fault});
            continue;
        }
        ImportedSource imported;
        imported.line = record.line;
        imported.number = trimmedField(record.fields[layout.number]);
        imported.name = trimmedField(record.fields[layout.name]);
        if (layout.workshop) imported.workshop = trimmedField(record.fields[*layout.workshop]);
        // Collected for the row first, so that one row can tell of several faults and is then left
        // out as a whole.
        std::vector<std::string> faults;
        if (imported.number.empty()) {
            // Only a well-formed number gets as far as the last branch and is remembered. It is
            // remembered even if the row fails for another reason, so a later row with the same
            // number is still told as a repeat.
            faults.push_back(fieldFault(layout.names[0], "номер источника не указан"));
        } else if (std::string marks = sourceNumberFault(imported.number); !marks.empty()) {
            faults.push_back(fieldFault(layout.names[0], marks));
        } else if (const auto [first, isFirst] = firstLine.emplace(imported.number, record.line);
                   !isFirst) {
            faults.push_back(fieldFault(layout.names[0], "источник " + quotedText(imported.number) +
                                                             " уже описан в строке " +
                                                             std::to_string(first->second)));
        }
        SourceFieldTexts texts;
        for (std::size_t i = 0; i < kSourceFieldCount; ++i)
            texts[i] = record.fields[layout.fields[i]];
        if (layout.volumeComputed) {
            const std::string_view computed = trimmedField(record.fields[*layout.volumeComputed]);
            // A computed volume is not a parameter the user gave. Its text is cleared so that the
            // source is read with no volume stated: "1" beside a volume of 2.5 imports none, "0"
            // or an empty cell imports 2.5.
            if (computed == "1")
                texts[static_cast<std::size_t>(SourceField::Volume)].clear();
            else if (computed != "0" && !computed.empty())
                faults.push_back(
                    fieldFault(kWrittenSourceColumns[*layout.volumeComputed],
                               "должно быть 0 или 1 (указано: " + quotedText(computed) + ")"));
        }
        // No word on cleaning is passed, so a row has a unit when any of the unit's four cells is
        // filled.
        SourceFieldsRead read = readSourceFields(texts);
        for (const SourceFieldFault& fault : read.faults)
            faults.push_back(fieldFault(factsOf(fault.field).column, fault.text));
        for (std::string& fault : faults) result.faults.push_back({record.line, std::move(fault)});
        // The texts were moved out just above, but the vector keeps its size and still tells
        // whether the row had a fault.
        if (!faults.empty()) continue;
        // Warnings are given only for rows that are kept, and only for a number cell in the
        // number's column.
        for (const std::size_t column : record.numberCells)
            if (column == layout.number)
                if (std::string warning = numberCellWarning(layout.names[0], imported.number);
                    !warning.empty())
                    result.warnings.push_back({record.line, std::move(warning)});
        imported.fields = std::move(read.fields);
        result.sources.push_back(std::move(imported));
    }
    return result;
}

void refuseConflictsWith(const Project& project, SourceTable& table) {
    // The keys and pointers refer into `project`, which must stay unchanged while this runs.
    std::map<std::string_view, const Source*, std::less<>> byNumber;
    for (const Source& source : project.sources) byNumber.emplace(source.number, &source);
    std::vector<ImportedSource> kept;
    kept.reserve(table.sources.size());
    const std::size_t faultsBefore = table.faults.size();
    for (ImportedSource& imported : table.sources) {
        const auto found = byNumber.find(imported.number);
        // An empty name in the table agrees with any, and a number the project does not have is a
        // new source with nothing to conflict with.
        if (found != byNumber.end() && !imported.name.empty() &&
            imported.name != found->second->name) {
            table.faults.push_back(
                {imported.line,
                 fieldFault(kSourceColumns[kName], "у источника " + quotedText(imported.number) +
                                                       " в проекте название " +
                                                       quotedText(found->second->name) +
                                                       ", а здесь " + quotedText(imported.name))});
            continue;
        }
        kept.push_back(std::move(imported));
    }
    table.sources = std::move(kept);
    // The new faults were added at the end; sorting by line puts them among those of the reading,
    // and faults of one line keep their order.
    if (table.faults.size() != faultsBefore)
        std::stable_sort(
            table.faults.begin(), table.faults.end(),
            [](const ImportFault& a, const ImportFault& b) { return a.line < b.line; });
}

void applySources(Project& project, const std::vector<ImportedSource>& sources) {
    std::map<std::string, std::size_t, std::less<>> byNumber;
    for (std::size_t i = 0; i < project.sources.size(); ++i)
        byNumber.emplace(project.sources[i].number, i);
    for (const ImportedSource& imported : sources) {
        // The index offered is where a new source would stand. For a known number the map keeps
        // the old index; for a new one the source is appended at once, so that the index becomes
        // valid.
        const auto [found, isNew] = byNumber.emplace(imported.number, project.sources.size());
        if (isNew) {
            Source& source = project.sources.emplace_back();
            source.number = imported.number;
            source.name = imported.name;
        }
        // Taken by index after any append, since growing the vector may move the sources.
        Source& source = project.sources[found->second];
        // The parameters and cleaning are replaced whole: a row without a unit removes the one the
        // source had, and an empty cell clears its parameter. The name of an existing source and
        // its uses are left alone.
        source.parameters = imported.fields.parameters;
        source.cleaning = imported.fields.cleaning;
        // An empty workshop, which a table in the import's own layout has in each row, keeps the
        // one in the project.
        if (!imported.workshop.empty()) source.workshop = imported.workshop;
    }
}

}  // namespace tarvesko::project
