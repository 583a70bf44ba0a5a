// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "report/fixed_text.h"
#include "report/report_pieces.h"

namespace tarvesko::report {

// The report file's sink: Windows-1251 HTML in one buffer, sized before the first byte. Fixed
// texts come as the file's bytes (encoded by the compiler); numbers are written in place; texts
// are encoded, and typed texts escaped, on their way into the buffer.
class Windows1251Html {
  public:
    Windows1251Html(char decimalSeparator, std::size_t expectedBytes)
        : separator_(decimalSeparator) {
        out_.reserve(expectedBytes);
    }

    void fileBytes(std::string_view bytes) { out_.append(bytes); }
    void value(double x);
    void value(std::optional<double> x) {
        if (x) value(*x);
    }
    void value(std::string_view utf8) { append(utf8, false); }
    void value(const EncodedText& text) { out_.append(text.windows1251); }
    void value(Typed typed) { append(typed.text, true); }

    std::string take() { return std::move(out_); }

  private:
    // Encodes `utf8` into the buffer; an escaped text also turns &, <, > and the control
    // characters into character references.
    void append(std::string_view utf8, bool escaped);

    char separator_;
    std::string out_;
};

}  // namespace tarvesko::report
