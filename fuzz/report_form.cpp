// SPDX-License-Identifier: MIT
#include "fuzz/report_form.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "calc/numbers.h"
#include "fuzz/fuzz_check.h"
#include "report/report_sink.h"
#include "report/windows1251.h"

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

// The report as the writer made it before it wrote in one pass, from the same pieces: the whole
// report as UTF-8 first, numbers by formatNumber, typed texts escaped byte by byte, then converted
// to Windows-1251 as one text.
class TwoPassReport final : public report::ReportSink {
  public:
    explicit TwoPassReport(char separator) : separator_(separator) {}

    void text(std::string_view text) override {
        check(text.find('<') == std::string_view::npos && text.find('>') == std::string_view::npos,
              "a text piece of the report holds no markup");
        utf8_ += text;
    }
    void tag(const report::Tag& tag) override {
        check(tag.text.starts_with('<') && tag.text.ends_with('>'), "a tag piece is one tag");
        utf8_ += tag.text;
    }
    void subscript(std::string_view text) override {
        utf8_.append("<sub>").append(text) += "</sub>";
    }
    void superscript(std::string_view text) override {
        utf8_.append("<sup>").append(text) += "</sup>";
    }
    void delta() override { utf8_ += report::kSymbolDelta; }
    void number(double value) override { utf8_ += formatNumber(value, separator_); }
    void typed(std::string_view typed) override {
        for (char c : typed) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '&') {
                utf8_ += "&amp;";
            } else if (c == '<') {
                utf8_ += "&lt;";
            } else if (c == '>') {
                utf8_ += "&gt;";
            } else if (byte < 0x20 || byte == 0x7F) {
                utf8_ += "&#" + std::to_string(byte) + ";";
            } else {
                utf8_ += c;
            }
        }
    }
    void lineEnd() override { utf8_ += "\r\n"; }

    std::string bytes() const { return utf8ToWindows1251(utf8_); }

  private:
    char separator_;
    std::string utf8_;
};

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

    TwoPassReport reference(values.decimalSeparator);
    report::writeReportPieces(reference, values, footer);
    check(reference.bytes() == bytes,
          "the report equals its pieces made into UTF-8 and converted as one text");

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
