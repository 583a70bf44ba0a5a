// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calc/number_text.h"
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

    // The texts of the numbers written last: a report repeats many of its numbers (f_p, the
    // method's shares, each substance's gross emissions), and each is formatted only once.
    struct CachedNumber {
        std::uint64_t bits = 0;  // of +0.0, which is never looked up
        std::uint8_t length = 0;
        char text[kNumberTextCapacity - 1];
    };

    char separator_;
    std::string out_;
    std::array<CachedNumber, 32> numbers_;
};

}  // namespace tarvesko::report
