// SPDX-License-Identifier: MIT
#include "project/outputs/report_file_names.h"

#include "calc/utf8.h"

namespace tarvesko::project {
namespace {

bool isLetterOrDigit(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The length of the UTF-8 character at the start of `text` when it is a Cyrillic letter
// (U+0400 to U+04FF), else 0.
std::size_t cyrillicLetterLength(std::string_view text) {
    char32_t code = 0;
    const std::size_t length = utf8::decode(text, code);
    // U+0400 to U+04FF also holds signs and combining marks: only the letters stay.
    const bool letter = (code >= 0x400 && code <= 0x481) || (code >= 0x48A && code <= 0x4FF);
    return length != 0 && letter ? length : 0;
}

// The length of the character at the start of `text` that stands for one '_': a whole UTF-8
// sequence when it has the shape of one (overlong forms and surrogates included), otherwise a
// single byte.
std::size_t characterLength(std::string_view text) {
    const std::size_t length = utf8::sequenceAt(text).length;
    return length == 0 ? 1 : length;
}

// A file name holds at most 255 bytes: "source-" and ".htm" take 11 of them.
constexpr std::size_t kNumberBytesLimit = 244;

constexpr std::string_view kExtension = ".htm";
// What a file name may have on the file systems the reports go to.
constexpr std::size_t kNameBytesLimit = 255;

// `stem` + `suffix` + ".htm" within the limit: the stem cut as needed, never inside a letter.
std::string withSuffix(std::string_view stem, const std::string& suffix) {
    const std::size_t room = kNameBytesLimit - suffix.size() - kExtension.size();
    if (stem.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && utf8::isContinuation(static_cast<unsigned char>(stem[cut]))) --cut;
        stem = stem.substr(0, cut);
    }
    return std::string(stem) + suffix + std::string(kExtension);
}

}  // namespace

std::string sourceReportFileName(std::string_view sourceNumber) {
    std::string name = "source-";
    const std::size_t start = name.size();
    std::string_view rest = sourceNumber;
    while (!rest.empty()) {
        const auto c = static_cast<unsigned char>(rest[0]);
        std::size_t length = 1;
        std::string_view kept;
        if (isLetterOrDigit(c) || c == '-' || c == '_' || c == '.') {
            kept = rest.substr(0, 1);
        } else if (const std::size_t letter = cyrillicLetterLength(rest)) {
            length = letter;
            kept = rest.substr(0, letter);
        } else {
            length = characterLength(rest);
            kept = "_";
        }
        if (name.size() - start + kept.size() > kNumberBytesLimit) break;
        name.append(kept);
        rest.remove_prefix(length);
    }
    if (name.find_first_not_of('.', start) == std::string::npos) {
        name.resize(start);
        name.push_back('_');
    }
    name.append(".htm");
    return name;
}

std::string ReportFileNamer::next(std::string_view number) {
    std::string name = sourceReportFileName(number);
    if (taken_.count(name) != 0) {
        const std::string stem = name.substr(0, name.size() - kExtension.size());
        for (int n = 2; taken_.count(name) != 0; ++n)
            name = withSuffix(stem, "-" + std::to_string(n));
    }
    taken_.insert(name);
    return name;
}

std::vector<std::string> sourceReportFileNames(const Project& project) {
    std::vector<std::string> names;
    names.reserve(project.sources.size());
    ReportFileNamer namer;
    for (const Source& source : project.sources) names.push_back(namer.next(source.number));
    return names;
}

}  // namespace tarvesko::project
