// SPDX-License-Identifier: MIT
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "calc/numbers.h"

namespace tarvesko::report {

// Where a value goes in a fixed text of the report; no fixed text holds it otherwise.
inline constexpr std::string_view kSlot = "{}";

// Collects the report's statements as UTF-8 text with CR LF line ends.
class ReportLines {
  public:
    explicit ReportLines(char decimalSeparator) : separator_(decimalSeparator) {}

    // One statement, then the line end.
    void line(std::string_view statement) {
        text_.append(statement);
        text_ += "\r\n";
    }
    // One statement from a fixed text in which each kSlot stands for the next of `values`.
    // Values are put in as they are: a slot inside a value stays text.
    void fill(std::string_view fixed, std::initializer_list<std::string_view> values);
    // Fixed statements, one after the other.
    void statements(std::span<const std::string_view> fixed) {
        for (std::string_view statement : fixed) line(statement);
    }
    // Pieces without a line end: the next statement continues the same line.
    void text(std::string_view piece) { text_ += piece; }

    std::string number(double value) const { return formatNumber(value, separator_); }
    // A text the user typed, made harmless as markup.
    std::string userText(std::string_view typed) const;

    const std::string& utf8() const { return text_; }

  private:
    char separator_;
    std::string text_;
};

}  // namespace tarvesko::report
