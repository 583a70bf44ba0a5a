// SPDX-License-Identifier: MIT
// A source's number with a mark nobody sees: refused, the mark named by its code, the number
// quoted as it looks; every number a person can tell apart by its look taken.
#include "calc/source_number.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvesko {
namespace {

TEST(SourceNumberFault, NamesTheMarkAndQuotesTheNumberAsItLooks) {
    const struct {
        const char* what;
        std::string number;
        const char* fault;  // empty: taken
    } cases[] = {
        {"plain digits", "0001", ""},
        {"letters, a slash and a hyphen", "ИЗА-12/б", ""},
        {"an ASCII space inside", "0001 a", ""},
        {"Latin and Greek letters", "Source α", ""},
        {"bytes that are not UTF-8",
         "00\xff"
         "01",
         ""},
        {"a no-break space after it", "0001\u00A0",
         "номер источника выглядит как «0001 », но в нем есть особый пробел U+00A0; в номере "
         "такие знаки не допускаются"},
        {"a zero-width space after it", "0001\u200B",
         "номер источника выглядит как «0001», но в нем есть невидимый знак U+200B; в номере "
         "такие знаки не допускаются"},
        {"a right-to-left override before it", "\u202E1000",
         "номер источника выглядит как «1000», но в нем есть невидимый знак U+202E; в номере "
         "такие знаки не допускаются"},
        {"an isolate of direction around it", "\u20670001\u2069",
         "выглядит как «0001», но в нем есть невидимый знак U+2067"},
        {"a left-to-right mark", "0001\u200E", "невидимый знак U+200E"},
        {"a byte-order mark at the start", "\uFEFF0001", "невидимый знак U+FEFF"},
        {"a soft hyphen", "00\u00AD01", "невидимый знак U+00AD"},
        {"a variation selector", "0001\uFE0F", "невидимый знак U+FE0F"},
        {"a tag character", "0001\U000E0041", "невидимый знак U+E0041"},
        {"an en dash for the hyphen", "12\u201301",
         "выглядит как «12-01», но в нем есть знак, похожий на дефис U+2013"},
        {"a thin space and a zero-width joiner", "00\u2009\u200D01",
         "невидимый знак U+200D, особый пробел U+2009"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string fault = sourceNumberFault(c.number);
        if (std::string(c.fault).empty()) {
            EXPECT_EQ(fault, "");
            continue;
        }
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
        // The message itself holds none of the marks: a direction mark would turn it round.
        EXPECT_EQ(sourceNumberFault(fault), "") << fault;
    }
}

}  // namespace
}  // namespace tarvesko
