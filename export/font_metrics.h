// SPDX-License-Identifier: MIT
#pragma once

// How wide text is in the documents' font, Times New Roman, for tables laid out by their
// content, and in the workbooks' cells' (see Typeface). The advance widths are Liberation Serif's
// (2.x, fonts-liberation2), which is made to the same advance widths as Times New Roman and is what
// LibreOffice on Debian draws in its place; Word draws Times New Roman itself, so both lay a line
// out to the same width. Kerning only ever narrows a line, so a width measured here is enough for
// it.

#include <string_view>

namespace tarvesko::exports {

// The faces measured: the documents' (above), and Calibri, libxlsxwriter's default font of a
// workbook's cells, by Carlito's widths, which are the same.
enum class Typeface { DocumentSerif, WorkbookSans };

// The advance widths are in these parts of the font's size.
inline constexpr double kUnitsPerEm = 2048;
// The advance of one character in those parts; one outside the table is an em.
unsigned advanceUnits(char32_t character, Typeface typeface, bool bold);

// The width in points of `text` (UTF-8) on one line at `points`, bold or regular. A character
// outside the table (Latin, Cyrillic, the signs the reports use) counts as an em, wider than any
// of the table's.
double textWidthInPoints(std::string_view text, double points, bool bold);
// The advance of one character, the same way.
double advanceInPoints(char32_t character, double points, bool bold);

}  // namespace tarvesko::exports
