// SPDX-License-Identifier: MIT
#pragma once

// What the imports of uses and of sources read alike: a table whose lines are keyed by a
// source's number (its header read with the optional columns, project/optional_columns.h), the
// faults of its header and of its records, each field's fault worded "поле COLUMN: ...", a value
// a source is given twice and otherwise, the refusal of lines against what is known already and
// the sources of a project by number. Each import keeps its columns and the rules of its fields.

#include <cstddef>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/csv_table.h"
#include "project/project.h"

namespace tarvesko::project {

struct ImportFault {
    int line = 0;      // 0: the file as a whole (it has no header)
    std::string text;  // Russian, naming the field ("поле brand: ...") where it is one
    // The line's source number and brand as read (trimmed), for showing the line beside its
    // fault; empty where the line could not be cut into fields or has no brand column.
    std::string source = {};
    std::string brand = {};
};

// "поле COLUMN: TEXT".
std::string fieldFault(std::string_view column, std::string_view text);

// "WHERE WHAT EARLIER, а здесь HERE": a value of a source given twice, and otherwise.
std::string givenTwice(std::string_view where, std::string_view what, std::string_view earlier,
                       std::string_view here);
// The same of a source's name, each quoted, and of its simultaneous, each 0 or 1.
std::string namedTwice(std::string_view where, std::string_view earlier, std::string_view here);
std::string simultaneousTwice(std::string_view where, bool earlier, bool here);

// Whether two names of a source conflict: only two given that differ do, an empty one names none.
bool namesDiffer(std::string_view earlier, std::string_view here);

// Why a source number cannot key a line ("номер источника не указан", or an invisible mark
// in it: calc/source_number.h); empty when it can.
std::string keyFault(std::string_view number);

// The faults in the order of their lines, those of one line as they came.
void sortByLine(std::vector<ImportFault>& faults);

// Calls `record` on each record of `table` without a fault of its own; the faults of the
// header (of a file without one, the file's) and those of records go into `faults`. A table
// whose header is wrong gives the one fault, and no record.
template <class OnRecord>
void forEachRecord(const CsvTable& table, std::vector<ImportFault>& faults, OnRecord record) {
    if (!table.headerSeen) {
        faults.push_back({0, "файл пуст: нет строки заголовка"});
        return;
    }
    if (!table.headerFault.empty()) {
        faults.push_back({table.headerLine, table.headerFault});
        return;
    }
    for (const CsvRecord& read : table.records) {
        if (!read.fault.empty())
            faults.push_back({read.line, read.fault});
        else
            record(read);
    }
}

// The faults of one line, `texts` each as one fault of it.
void addLineFaults(std::vector<ImportFault>& faults, int line, std::vector<std::string>& texts,
                   const std::string& source, const std::string& brand = {});

// The warning of a number cell in a text column (a source number, a brand): a number "0013"
// typed into a cell of no text format is kept as 13, so its text may have lost its leading
// zeros. Empty for a text no zeros could have gone from (not digits alone).
std::string numberCellWarning(std::string_view column, std::string_view text);

// A text column of a table: where it stands, and its name.
struct TextColumn {
    std::size_t at;
    std::string_view name;
};

// Adds to `warnings` the warning of each cell of `record` in `columns` that held a number
// (numberCellWarning), in the order of the cells.
void warnNumberCells(std::vector<ImportFault>& warnings, const CsvRecord& record,
                     std::initializer_list<TextColumn> columns, const std::string& source = {},
                     const std::string& brand = {});

// The refusal of one line against what is known of its source: each fault worded by its field,
// with the line's source number and brand.
class LineRefusal {
  public:
    LineRefusal(std::vector<ImportFault>& faults, int line, std::string source,
                std::string brand = {})
        : faults_(faults), line_(line), source_(std::move(source)), brand_(std::move(brand)) {}

    void operator()(std::string_view column, std::string_view text) {
        faults_.push_back({line_, fieldFault(column, text), source_, brand_});
        refused_ = true;
    }
    bool refused() const { return refused_; }

  private:
    std::vector<ImportFault>& faults_;
    int line_;
    std::string source_;
    std::string brand_;
    bool refused_ = false;
};

// Takes out of `lines` each for which `refuse(line, faults)` adds its faults and says true; the
// faults are then in the order of their lines.
template <class Line, class Refuse>
void refuseLines(std::vector<Line>& lines, std::vector<ImportFault>& faults, Refuse refuse) {
    std::vector<Line> kept;
    kept.reserve(lines.size());
    const std::size_t faultsBefore = faults.size();
    for (Line& line : lines)
        if (!refuse(line, faults)) kept.push_back(std::move(line));
    lines = std::move(kept);
    if (faults.size() != faultsBefore) sortByLine(faults);
}

// The project's sources by their number.
std::map<std::string_view, const Source*, std::less<>> sourcesByNumber(const Project& project);

// What a line of a table says of its source, to hold against the source of that number the
// project has: its name (empty: none said) and whether its materials are used at the same time
// (nothing: not said), each with the column it was read from.
struct SourceClaim {
    int line = 0;
    std::string_view number;
    std::string_view brand;  // the line's material, named in its faults; empty for a source's line
    std::string_view name;
    std::string_view nameColumn;
    std::optional<bool> simultaneous;
    std::string_view simultaneousColumn;
};

// Adds to `faults` what `claim` says otherwise than the project's source of its number (none
// when the project has no such source) and says whether it did.
bool refusesClaim(const std::map<std::string_view, const Source*, std::less<>>& byNumber,
                  const SourceClaim& claim, std::vector<ImportFault>& faults);

// Takes out of `lines` each whose claim (`claimOf(line)`, a SourceClaim) conflicts with the
// project's source of its number, its faults added to `faults` in the order of the lines: a table
// adds to a project only what does not contradict it.
template <class Line, class ClaimOf>
void refuseClaimsAgainst(const Project& project, std::vector<Line>& lines,
                         std::vector<ImportFault>& faults, ClaimOf claimOf) {
    const auto byNumber = sourcesByNumber(project);
    refuseLines(lines, faults, [&](const Line& line, std::vector<ImportFault>& refused) {
        return refusesClaim(byNumber, claimOf(line), refused);
    });
}

// The sources of a project by number, for adding what a table gives them: the one of a number,
// or a new one of it added at the end.
class NumberedSources {
  public:
    explicit NumberedSources(Project& project);
    // The source of `number`; `added` tells whether it was made here.
    Source& of(const std::string& number, bool& added);

  private:
    Project& project_;
    std::map<std::string, std::size_t, std::less<>> index_;
};

}  // namespace tarvesko::project
