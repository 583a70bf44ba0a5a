// SPDX-License-Identifier: MIT
#include "project/import/keyed_table.h"

#include <algorithm>

#include "calc/source_number.h"

namespace tarvesko::project {

// Words the faults and warnings of table lines and holds those lines against the sources a project
// already has. The wording functions return plain strings, which addLineFaults, warnNumberCells
// and LineRefusal tie to a line, a source and a brand. A check goes from sourcesByNumber to
// refusesClaim and leaves the project as it is; NumberedSources is what adds to it. Both lookups
// compare numbers exactly, so "13" and "0013" are two sources.
std::string fieldFault(std::string_view column, std::string_view text) {
    return "поле " + std::string(column) + ": " + std::string(text);
}

std::string givenTwice(std::string_view where, std::string_view what, std::string_view earlier,
                       std::string_view here) {
    return std::string(where) + " " + std::string(what) + " " + std::string(earlier) +
           ", а здесь " + std::string(here);
}

std::string namedTwice(std::string_view where, std::string_view earlier, std::string_view here) {
    return givenTwice(where, "название", quotedText(earlier), quotedText(here));
}

std::string simultaneousTwice(std::string_view where, bool earlier, bool here) {
    return givenTwice(where, "simultaneous", earlier ? "1" : "0", here ? "1" : "0");
}

bool namesDiffer(std::string_view earlier, std::string_view here) {
    // The comparison is exact: names that differ in letter case alone conflict.
    return !earlier.empty() && !here.empty() && earlier != here;
}

std::string keyFault(std::string_view number) {
    if (number.empty()) return "номер источника не указан";
    return sourceNumberFault(number);
}

void sortByLine(std::vector<ImportFault>& faults) {
    std::stable_sort(faults.begin(), faults.end(),
                     [](const ImportFault& a, const ImportFault& b) { return a.line < b.line; });
}

void addLineFaults(std::vector<ImportFault>& faults, int line, std::vector<std::string>& texts,
                   const std::string& source, const std::string& brand) {
    // The strings are moved out, but `texts` keeps its size, so a caller can still ask whether it
    // is empty.
    for (std::string& text : texts) faults.push_back({line, std::move(text), source, brand});
}

std::string numberCellWarning(std::string_view column, std::string_view text) {
    // "13" gets a warning; "13a" and an empty text get none, as they are not digits alone.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return {};
    return "поле " + std::string(column) + ": в ячейке число " + std::string(text) +
           ", взято как " + quotedText(text) +
           "; ведущие нули, если они были, таблица не сохранила — задайте столбцу текстовый "
           "формат";
}

void warnNumberCells(std::vector<ImportFault>& warnings, const CsvRecord& record,
                     std::initializer_list<TextColumn> columns, const std::string& source,
                     const std::string& brand) {
    for (const std::size_t cell : record.numberCells)
        for (const TextColumn& column : columns)
            if (column.at == cell)
                if (std::string warning =
                        numberCellWarning(column.name, trimmedField(record.fields[cell]));
                    !warning.empty())
                    warnings.push_back({record.line, std::move(warning), source, brand});
}

std::map<std::string_view, const Source*, std::less<>> sourcesByNumber(const Project& project) {
    std::map<std::string_view, const Source*, std::less<>> byNumber;
    // Keys and pointers refer into project.sources, so the map must not outlive a change to that
    // vector. Of two sources with one number the first is kept.
    for (const Source& source : project.sources) byNumber.emplace(source.number, &source);
    return byNumber;
}

bool refusesClaim(const std::map<std::string_view, const Source*, std::less<>>& byNumber,
                  const SourceClaim& claim, std::vector<ImportFault>& faults) {
    const auto found = byNumber.find(claim.number);
    // A number new to the project has nothing to contradict.
    if (found == byNumber.end()) return false;
    const Source& source = *found->second;
    const std::string where = "у источника " + quotedText(source.number) + " в проекте";
    LineRefusal refuse(faults, claim.line, std::string(claim.number), std::string(claim.brand));
    // Name and simultaneous are checked independently, so one line can get two faults.
    if (namesDiffer(source.name, claim.name))
        refuse(claim.nameColumn, namedTwice(where, source.name, claim.name));
    if (claim.simultaneous && *claim.simultaneous != source.simultaneous)
        refuse(claim.simultaneousColumn,
               simultaneousTwice(where, source.simultaneous, *claim.simultaneous));
    return refuse.refused();
}

NumberedSources::NumberedSources(Project& project) : project_(project) {
    // Positions are stored rather than pointers, since the vector may move its elements as it
    // grows.
    for (std::size_t i = 0; i < project.sources.size(); ++i)
        index_.emplace(project.sources[i].number, i);
}

Source& NumberedSources::of(const std::string& number, bool& added) {
    // The size before the append is the position the new source will take: with 3 sources a new
    // number is indexed as 3 and then lands there. A known number keeps its old position. The
    // returned reference holds until the next source is added.
    const auto [found, isNew] = index_.emplace(number, project_.sources.size());
    if (isNew) project_.sources.emplace_back().number = number;
    added = isNew;
    return project_.sources[found->second];
}

}  // namespace tarvesko::project
