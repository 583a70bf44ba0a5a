// SPDX-License-Identifier: MIT
#pragma once

// A source's number is how a plant's sources are told apart, in the window, the reports and
// the files for other programs: "0001" and "0001" with a no-break space or a zero-width space
// after it would be three sources that all show as 0001, and a right-to-left override before
// "1000" shows it as 0001. A number is therefore refused wherever it enters (the source dialog,
// the imports, the command's options, a project file) when it holds a mark that changes nothing
// a reader sees, as a brand that looks like a catalogue brand is (calc/brand_look.h).

#include <string>
#include <string_view>

namespace tarvesko {

// Why `number` cannot be a source's number, in Russian, naming the first code of each kind of
// mark and quoting the number as it looks without them: "номер источника выглядит как «0001»,
// но в нем есть невидимый знак U+200B; в номере такие знаки не допускаются". Empty when it holds
// none (a text that is not UTF-8 holds none).
std::string sourceNumberFault(std::string_view number);

}  // namespace tarvesko
