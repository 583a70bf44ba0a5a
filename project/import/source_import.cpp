// SPDX-License-Identifier: MIT
#include "project/import/source_import.h"

#include <map>
#include <optional>

#include "calc/csv_table.h"
#include "project/import/optional_columns.h"

namespace tarvesko::project {
namespace {

// Reads a table of sources into checked records, refuses those that contradict the project or a
// table of uses, and writes the rest into the project. readSourceTable picks a Layout for the
// header it meets, and its record loop reaches cells through that Layout, so both formats share
// one set of checks. The steps go in order: readSourceTable, refuseConflictsWith, applySources.
// The last compares nothing and reports no fault, so conflicts have to be taken out before it.
constexpr std::size_t kNumber = 0, kName = 1, kFirstField = 2;

constexpr bool columnsAreTheFields() {
    for (std::size_t i = 0; i < kSourceFieldCount; ++i)
        if (kSourceColumns[kFirstField + i] != kSourceFields[i].column) return false;
    return true;
}
// ownLayout places a field by its index plus kFirstField. If either list were reordered alone,
// values would land in the wrong fields, so the build stops instead.
static_assert(columnsAreTheFields());

// Where a table's columns stand: the import's own header or sources.csv's.
struct Layout {
    std::array<std::string_view, 2> names;  // of the number's and the name's column
    std::size_t number, name;
    std::array<std::size_t, kSourceFieldCount> fields;
    // sources.csv's own: whether its volume was computed, and the workshop.
    std::optional<std::size_t> volumeComputed, workshop;
    // The import's optional column.
    std::optional<std::size_t> simultaneous = {};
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
    // volume_computed stands between the fields, so those from CleaningUnit on sit one column
    // further: field 0 is at column 2, while CleaningUnit is at its own index plus 3.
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
    // These two positions are plain numbers, so they are checked against the column names as well.
    return kWrittenSourceColumns[kWrittenVolumeComputed] == "volume_computed" &&
           kWrittenSourceColumns[kWrittenWorkshop] == "workshop";
}
static_assert(writtenColumnsAreTheFields());

}  // namespace

SourceTable readSourceTable(std::string_view text) { return readSourceTable(TableSource{text}); }

SourceTable readSourceTable(const TableSource& text) {
    OptionalColumnsTable own =
        readWithOptionalColumns(text, {kSourceColumns.begin(), kSourceColumns.end()},
                                {kSourceOptionalColumns.begin(), kSourceOptionalColumns.end()});
    CsvTable table = std::move(own.table);
    Layout layout = ownLayout();
    // Optional columns follow the required ones directly, so the first of them has the index equal
    // to the required count.
    if (own.optionalNamed > 0) layout.simultaneous = kSourceColumns.size();
    if (table.headerSeen && !table.headerFault.empty()) {
        // Not the import's own header: perhaps the sources.csv a plant's folder has.
        std::vector<std::string_view> columns(kWrittenSourceColumns.begin(),
                                              kWrittenSourceColumns.end());
        CsvTable written = readTable(text, columns, FieldSeparators::CommaOrSemicolon);
        // When this header does not fit either, `table` stays as first read and the fault reported
        // is that of the import's own header.
        if (written.headerFault.empty()) {
            table = std::move(written);
            layout = writtenLayout();
        }
    }
    SourceTable result;
    std::map<std::string, int, std::less<>> firstLine;
    forEachRecord(table, result.faults, [&](const CsvRecord& record) {
        ImportedSource imported;
        imported.line = record.line;
        imported.number = trimmedField(record.fields[layout.number]);
        imported.name = trimmedField(record.fields[layout.name]);
        if (layout.workshop) imported.workshop = trimmedField(record.fields[*layout.workshop]);
        std::vector<std::string> faults;
        if (layout.simultaneous) {
            // An empty cell leaves `simultaneous` unset, which later means "not said" and
            // conflicts with nothing; "0" is a definite no.
            const std::string_view given = trimmedField(record.fields[*layout.simultaneous]);
            if (given == "0" || given == "1")
                imported.simultaneous = given == "1";
            else if (!given.empty())
                faults.push_back(
                    fieldFault(kSourceOptionalColumns[0],
                               "должно быть 0, 1 или пусто (указано: " + quotedText(given) + ")"));
        }
        // A number that cannot be a key is not entered in firstLine, so two lines without a number
        // are each told that it is missing, not that they repeat.
        if (std::string key = keyFault(imported.number); !key.empty()) {
            faults.push_back(fieldFault(layout.names[0], key));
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
            // A computed volume was not given by the user's table, so its text is emptied before
            // readSourceFields sees it. With "0" or an empty cell the volume is read as it stands.
            if (computed == "1")
                texts[static_cast<std::size_t>(SourceField::Volume)].clear();
            else if (computed != "0" && !computed.empty())
                faults.push_back(
                    fieldFault(kWrittenSourceColumns[*layout.volumeComputed],
                               "должно быть 0 или 1 (указано: " + quotedText(computed) + ")"));
        }
        SourceFieldsRead read = readSourceFields(texts);
        for (const SourceFieldFault& fault : read.faults)
            faults.push_back(fieldFault(factsOf(fault.field).column, fault.text));
        // Faults from all the checks above are gathered first, so one pass shows everything found
        // wrong with the line.
        addLineFaults(result.faults, record.line, faults, imported.number);
        if (!faults.empty()) return;
        // Warnings are added for accepted lines alone; a refused line shows its faults without
        // them.
        warnNumberCells(result.warnings, record, {{layout.number, layout.names[0]}});
        imported.fields = std::move(read.fields);
        result.sources.push_back(std::move(imported));
    });
    return result;
}

void refuseConflictsWith(const Project& project, SourceTable& table) {
    refuseClaimsAgainst(project, table.sources, table.faults, [](const ImportedSource& imported) {
        // The claim holds views into `imported` and is used up within the call. Parameters,
        // cleaning and workshop are not claimed, so a difference in them refuses nothing.
        return SourceClaim{imported.line,
                           imported.number,
                           {},
                           imported.name,
                           kSourceColumns[kName],
                           imported.simultaneous,
                           kSourceOptionalColumns[0]};
    });
}

void refuseConflictsWith(const Project& project, SourceTable& sources, UseTable& uses) {
    // Must come before byNumber is built: refusing lines replaces the vector, and pointers taken
    // earlier would dangle. A source line refused here is also no longer there to hold uses
    // against.
    refuseConflictsWith(project, sources);
    refuseConflictsWith(project, uses);
    std::map<std::string_view, ImportedSource*, std::less<>> byNumber;
    for (ImportedSource& source : sources.sources) byNumber.emplace(source.number, &source);
    refuseLines(uses.uses, uses.faults, [&](const ImportedUse& use, auto& faults) {
        const auto found = byNumber.find(use.sourceNumber);
        // A use whose source has no line in the sources table is kept.
        if (found == byNumber.end()) return false;
        ImportedSource& source = *found->second;
        const std::string where = "у источника " + quotedText(source.number) +
                                  " в таблице источников (строка " + std::to_string(source.line) +
                                  ")";
        LineRefusal refuse(faults, use.line, use.sourceNumber, use.use.input.brand);
        if (namesDiffer(source.name, use.sourceName))
            refuse(kSourceColumns[kName], namedTwice(where, source.name, use.sourceName));
        if (source.simultaneous && *source.simultaneous != use.simultaneous)
            refuse(kSourceOptionalColumns[0],
                   simultaneousTwice(where, *source.simultaneous, use.simultaneous));
        // Leaves before the filling below, so a refused use passes nothing on to the source.
        if (refuse.refused()) return true;
        // What the sources' line leaves empty the uses give, as a second import would.
        if (source.name.empty()) source.name = use.sourceName;
        // Values filled in bind the uses that follow: if the source line has no name and the first
        // use says "A", a later use of that source saying "B" is refused.
        if (!source.simultaneous) source.simultaneous = use.simultaneous;
        return false;
    });
}

void applySources(Project& project, const std::vector<ImportedSource>& sources) {
    NumberedSources numbered(project);
    for (const ImportedSource& imported : sources) {
        bool added = false;
        // The reference is fetched anew for each line, since adding a source can move the others.
        Source& source = numbered.of(imported.number, added);
        // A name the project already has stays, even if the table gives another.
        if (source.name.empty()) source.name = imported.name;
        if (imported.simultaneous) source.simultaneous = *imported.simultaneous;
        // Parameters and cleaning are replaced whole, so a field left empty in the table does not
        // keep the project's value. Simultaneous and workshop change only when the table gives
        // them.
        source.parameters = imported.fields.parameters;
        source.cleaning = imported.fields.cleaning;
        if (!imported.workshop.empty()) source.workshop = imported.workshop;
    }
}

}  // namespace tarvesko::project
