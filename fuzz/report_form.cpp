// SPDX-License-Identifier: MIT
#include "fuzz/report_form.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"

namespace tarvesko::fuzz {
namespace {

constexpr std::string_view kFirstLine = "<HTML>\r\n";
constexpr std::string_view kClosingStatement = "</TT></PRE></FONT></HTML>\r\n";

bool hasOnlyCrLfLineEnds(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) return false;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
    }
    return true;
}

struct Shape {
    long opens, closes, lines;
    bool operator==(const Shape&) const = default;
};

Shape shapeOf(std::string_view bytes) {
    return {std::count(bytes.begin(), bytes.end(), '<'),
            std::count(bytes.begin(), bytes.end(), '>'),
            std::count(bytes.begin(), bytes.end(), '\n')};
}

}  // namespace

void checkReportForm(std::string_view bytes, const ReportValues& values,
                     const ReportFooter& footer) {
    check(bytes.substr(0, kFirstLine.size()) == kFirstLine, "the report starts with <HTML>");
    check(bytes.size() >= kClosingStatement.size() &&
              bytes.substr(bytes.size() - kClosingStatement.size()) == kClosingStatement,
          "the report ends with the closing statement");
    check(hasOnlyCrLfLineEnds(bytes), "every line of the report ends in CR LF");
    check(bytes.find('\x98') == std::string_view::npos,
          "the report holds no byte that Windows-1251 leaves unassigned");

    // The typed texts must not add markup or lines: with harmless texts in their place the
    // report has the same angle brackets and the same lines.
    CalculationInput plain = values.input;
    // Not = "x": a false -Wrestrict of g++ 12 at -O3.
    for (std::string* text : {&plain.brand, &plain.method, &plain.sourceNumber})
        text->assign(1, 'x');
    const ReportValues plainValues{plain, values.material, values.method, values.result,
                                   values.decimalSeparator};
    check(shapeOf(renderReport(plainValues, footer)) == shapeOf(bytes),
          "typed texts add no markup and no line to the report");
}

}  // namespace tarvesko::fuzz
