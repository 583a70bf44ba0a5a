// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "calc/numbers.h"

namespace tarvesko::report {

// Collects the report's statements as UTF-8 text with CR LF line ends.
class ReportLines {
  public:
    explicit ReportLines(char decimalSeparator) : separator_(decimalSeparator) {}

    // One statement: its pieces one after the other, then the line end.
    template <typename... Pieces>
    void line(const Pieces&... pieces) {
        (text_.append(std::string_view(pieces)), ...);
        text_ += "\r\n";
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
