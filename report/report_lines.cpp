// SPDX-License-Identifier: MIT
#include "report/report_lines.h"

#include <cassert>

namespace tarvesko::report {

void ReportLines::fill(std::string_view fixed, std::initializer_list<std::string_view> values) {
    for (std::string_view value : values) {
        const std::size_t at = fixed.find(kSlot);
        assert(at != std::string_view::npos && "more values than slots");
        if (at == std::string_view::npos) break;
        text_.append(fixed.substr(0, at)).append(value);
        fixed.remove_prefix(at + kSlot.size());
    }
    assert(fixed.find(kSlot) == std::string_view::npos && "fewer values than slots");
    line(fixed);
}

std::string ReportLines::userText(std::string_view typed) const {
    // Markup characters and control characters (which would break the line structure) become
    // character references; characters outside Windows-1251 are left to the encoder.
    std::string out;
    out.reserve(typed.size());
    for (char c : typed) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "&#" + std::to_string(byte) + ";";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace tarvesko::report
