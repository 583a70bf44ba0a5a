// SPDX-License-Identifier: MIT
#include "calc/csv_field.h"

#include "calc/csv_table.h"

namespace tarvesko {

// Appends one field to a line being built: the quoting is decided on the guarded text, so what is
// tested is exactly what gets written; separators and line ends between fields are left to the
// caller.
void appendCsvField(std::string& out, std::string_view text, CsvQuoting quoting) {
    const std::string guarded = formulaGuarded(text);
    const std::string_view field = guarded;
    const bool quoted = field.find('"') != std::string_view::npos ||
                        field.find_first_of(quoting.characters) != std::string_view::npos ||
                        (quoting.blankEnds && trimmedField(field).size() != field.size());
    if (!quoted) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (char c : field) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

}  // namespace tarvesko
