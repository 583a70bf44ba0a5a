// SPDX-License-Identifier: MIT
#include "calc/source_number.h"

#include "calc/brand_look.h"

namespace tarvesko {

std::string sourceNumberFault(std::string_view number) {
    const std::string marks = describedMarks(number);
    if (marks.empty()) return {};
    // The look, not the number itself: a direction mark inside the message would turn it round.
    return "номер источника выглядит как «" + lookOfMarks(number) + "», но в нем есть " + marks +
           "; в номере такие знаки не допускаются";
}

}  // namespace tarvesko
