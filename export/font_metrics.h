// SPDX-License-Identifier: MIT
#pragma once

// How wide text is in the documents' font, Times New Roman, for tables laid out by their
// content. The advance widths are Liberation Serif's (2.x, fonts-liberation2), which is made to
// the same advance widths as Times New Roman and is what LibreOffice on Debian draws in its
// place; Word draws Times New Roman itself, so both lay a line out to the same width. Kerning
// only ever narrows a line, so a width measured here is enough for it.

#include <string_view>

namespace tarvesko::exports {

// The width in points of `text` (UTF-8) on one line at `points`, bold or regular. A character
// outside the table (Latin, Cyrillic, the signs the reports use) counts as an em, wider than any
// of the table's.
double textWidthInPoints(std::string_view text, double points, bool bold);
// The advance of one character, the same way.
double advanceInPoints(char32_t character, double points, bool bold);

}  // namespace tarvesko::exports
