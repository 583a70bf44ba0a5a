// SPDX-License-Identifier: MIT
#include "report/report_lines.h"

namespace tarvesko::report {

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
