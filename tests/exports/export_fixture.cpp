// SPDX-License-Identifier: MIT
#include "export_fixture.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "tests/support/recording_window.h"

namespace tarvesko::testsupport {

// Makes calculation runs stamped with one fixed time, lists the inputs behind the golden reports,
// and boils report markup down to the lines it shows. shownParts splits what shownLines returns,
// and both put their text through normalisedLine, so a line compares equal whatever blanks stood
// in it.
RunOutcome runOutcomeOf(const CalculationInput& typed, char separator) {
    RunOutcome run = runOf(typed, separator);
    run.calculatedAt = kCalculatedAt;
    return run;
}

std::vector<GoldenCase> goldenCases() {
    const auto input = [](const char* brand, const char* method, bool split) {
        CalculationInput in;
        in.brand = brand;
        in.method = method;
        in.splitPaintingAndDrying = split;
        return in;
    };
    return {
        {"nc0135.htm", input("НЦ-0135", "Пневматический", false)},
        {"nc0135-split.htm", input("НЦ-0135", "Пневматический", true)},
        {"ms17.htm", input("МС-17", "Пневматический", false)},
        {"ms17-split.htm", input("МС-17", "Пневматический", true)},
        {"nothing-chosen.htm", CalculationInput{}},
    };
}

std::string goldenText(const char* file) {
    // Opened as binary so the bytes come back unchanged; a file that cannot be opened gives an
    // empty string.
    std::ifstream in(std::string(TARVESKO_GOLDEN_DIR) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::string normalisedLine(std::string_view line) {
    std::string out;
    // A blank is held back until a visible character follows, so runs shrink to one space and none
    // is left at either end: " a \t b " becomes "a b".
    bool blank = false;
    for (char c : line) {
        if (isBlank(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    constexpr std::string_view kBom = "\xEF\xBB\xBF", kBullet = "•";
    if (out.starts_with(kBom)) out.erase(0, kBom.size());
    // The recursion trims the blank that followed the bullet: "• x" leaves " x", then "x".
    if (out.starts_with(kBullet)) out = normalisedLine(out.substr(kBullet.size()));
    return out;
}

std::vector<std::string> shownLines(std::string_view html) {
    static constexpr std::string_view kSymbolDelta = "<FONT face=Symbol size=4>d</FONT>";
    static constexpr std::string_view kBlockTags[] = {"p", "br", "table", "tr", "td", "ul", "li"};
    std::vector<std::string> lines;
    std::string line;
    const auto endLine = [&] {
        std::string shown = normalisedLine(line);
        if (!shown.empty()) lines.push_back(std::move(shown));
        line.clear();
    };
    bool inHead = false;
    for (std::size_t at = 0; at < html.size();) {
        // Matched before tags in general, which would drop the FONT tags and leave a plain "d".
        if (html.substr(at).starts_with(kSymbolDelta)) {
            if (!inHead) line += "δ";
            at += kSymbolDelta.size();
            continue;
        }
        if (html[at] != '<') {
            if (!inHead) line += html[at];
            ++at;
            continue;
        }
        const std::size_t end = html.find('>', at);
        std::string_view tag = html.substr(at + 1, end - at - 1);
        at = end + 1;
        const bool closing = tag.starts_with('/');
        if (closing) tag.remove_prefix(1);
        // Attributes are cut off at the first space and case is ignored, so "TD align=right"
        // counts as "td".
        const std::string name = lowerAscii(tag.substr(0, tag.find(' ')));
        if (name == "head") inHead = !closing;
        // Opening and closing tags both end a line; the empty lines this makes between them are
        // dropped by endLine.
        for (std::string_view block : kBlockTags)
            if (name == block) endLine();
    }
    // Text after the last block tag has no tag to end it.
    endLine();
    return lines;
}

ShownParts shownParts(std::string_view html, std::string_view versionLine) {
    ShownParts parts;
    parts.paper = shownLines(html);
    const std::string version = normalisedLine(versionLine);
    const auto at = std::find(parts.paper.begin(), parts.paper.end(), version);
    // Without the version line everything stays in paper and windowOnly is empty.
    if (at == parts.paper.end()) return parts;
    // Copied before the erase below; at + 1 keeps the version line itself on paper.
    parts.windowOnly.assign(at + 1, parts.paper.end());
    parts.paper.erase(at + 1, parts.paper.end());
    return parts;
}

}  // namespace tarvesko::testsupport
