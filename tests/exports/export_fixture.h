// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculation_run.h"

namespace tarvesko::testsupport {

// 2024-03-05 14:07:09 UTC: a calculation time that the tests can name.
inline const std::chrono::system_clock::time_point kCalculatedAt{std::chrono::seconds(1709647629)};

// The outcome of a full run of these inputs, errors or not, made at kCalculatedAt.
RunOutcome runOutcomeOf(const CalculationInput& typed, char separator = '.');

struct GoldenCase {
    const char* file;  // in tests/report/golden
    CalculationInput input;
};
// The runs whose reports the golden files hold, the footer being defaultFooter().
std::vector<GoldenCase> goldenCases();
std::string goldenText(const char* file);

// The lines a browser shows of the report's markup (UTF-8): tags dropped, the head's title left
// out, a line ended at each paragraph, line break, table, row, cell, list and list item; the
// Symbol font's d as δ; blanks collapsed, empty lines dropped.
std::vector<std::string> shownLines(std::string_view html);

// The lines of shownLines(html) apart: those for paper, up to the footer's version line
// `versionLine`, and those of the window alone after it (the hint on the window's menu, the
// author's links), which paper leaves out.
struct ShownParts {
    std::vector<std::string> paper;
    std::vector<std::string> windowOnly;
};
ShownParts shownParts(std::string_view html, std::string_view versionLine);

// `line` with its blanks collapsed and trimmed, and a list's bullet before it dropped.
std::string normalisedLine(std::string_view line);

}  // namespace tarvesko::testsupport
