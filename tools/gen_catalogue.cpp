// SPDX-License-Identifier: MIT
// Turns data/paint-materials.csv into the compiled catalogue table. A malformed file stops the
// build with the line that is wrong, so filling in reference data can never slip bad values in.
#include <array>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calc/substance.h"

namespace {

// The columns: four of the row itself, one per volatile substance named by the substance table,
// and a free note.
constexpr std::array<std::string_view, 4> kLeadingColumns = {"brand", "kind", "listed_twice",
                                                             "volatile_share"};
constexpr std::string_view kNoteColumn = "note";
constexpr std::size_t kFirstContent = kLeadingColumns.size();
constexpr std::size_t kContentCount = tarvesko::kVolatileCount;

const std::vector<std::string> kHeader = [] {
    std::vector<std::string> header(kLeadingColumns.begin(), kLeadingColumns.end());
    for (std::size_t i = 0; i < kContentCount; ++i)
        header.emplace_back(tarvesko::kSubstances[i].csvColumn);
    header.emplace_back(kNoteColumn);
    return header;
}();
const std::set<std::string> kKinds = {"Primer", "Enamel", "Putty", "Varnish", "Thinner"};

// RFC 4180 fields of one line: commas separate, double quotes wrap, "" inside quotes is a quote.
bool splitCsvLine(const std::string& line, std::vector<std::string>& fields) {
    fields.assign(1, "");
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"' && fields.back().empty()) {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return !quoted;
}

// Digits with at most one decimal point: the form the compiler reads exactly as written.
bool isPlainDecimal(const std::string& text) {
    bool digit = false, point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit && text.front() != '.' && text.back() != '.';
}

std::string cppString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

struct Failure {
    std::string message;
};

std::string rowSource(const std::vector<std::string>& f) {
    const std::string& share = f[3];
    if (f[2] != "0" && f[2] != "1") throw Failure{"listed_twice must be 0 or 1"};
    if (!kKinds.count(f[1])) throw Failure{"unknown kind '" + f[1] + "'"};
    bool anyContent = false;
    std::string contents;
    for (std::size_t i = 0; i < kContentCount; ++i) {
        const std::string& v = f[kFirstContent + i];
        if (!contents.empty()) contents += ", ";
        if (v.empty()) {
            contents += "0.0";
            continue;
        }
        if (!isPlainDecimal(v) || std::stod(v) > 100)
            throw Failure{kHeader[kFirstContent + i] + " '" + v +
                          "' is not a percentage from 0 to 100"};
        anyContent = true;
        contents += v;
    }
    const bool hasData = !share.empty();
    if (hasData && (!isPlainDecimal(share) || std::stod(share) <= 0 || std::stod(share) > 100))
        throw Failure{"volatile_share '" + share + "' is not a percentage above 0 up to 100"};
    if (!hasData && anyContent) throw Failure{"contents given without a volatile_share"};
    if (hasData && f[1] == "Thinner" && std::stod(share) != 100)
        throw Failure{"a thinner is volatile as a whole: volatile_share must be 100"};
    std::ostringstream row;
    row << "    {" << cppString(f[0]) << ", MaterialKind::" << f[1] << ", "
        << (hasData ? share : "0.0") << ", {" << contents << "}, " << (hasData ? "true" : "false")
        << ", " << (f[2] == "1" ? "true" : "false") << "},\n";
    return row.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tarvesko-gen-catalogue INPUT.csv OUTPUT.cpp\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    std::string rows, line;
    std::vector<std::string> fields;
    std::set<std::string> brands;
    int lineNumber = 0;
    try {
        while (std::getline(in, line)) {
            ++lineNumber;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!splitCsvLine(line, fields)) throw Failure{"unterminated quoted field"};
            if (fields.size() != kHeader.size())
                throw Failure{"expected " + std::to_string(kHeader.size()) + " fields, found " +
                              std::to_string(fields.size())};
            if (lineNumber == 1) {
                for (std::size_t i = 0; i < kHeader.size(); ++i)
                    if (fields[i] != kHeader[i])
                        throw Failure{"header field " + std::to_string(i + 1) + " must be '" +
                                      kHeader[i] + "'"};
                continue;
            }
            if (fields[0].empty()) throw Failure{"empty brand"};
            if (!brands.insert(fields[0]).second) throw Failure{"brand listed twice in the file"};
            rows += rowSource(fields);
        }
    } catch (const Failure& failure) {
        std::cerr << argv[1] << ":" << lineNumber << ": " << failure.message << "\n";
        return 1;
    }
    if (brands.empty()) {
        std::cerr << argv[1] << ": no rows\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << "// Generated from data/paint-materials.csv by tarvesko-gen-catalogue; do not edit.\n"
           "#include \"calc/catalogue_rows.h\"\n\n"
           "namespace tarvesko {\nnamespace {\n"
           "constexpr PaintMaterial kRows[] = {\n"
        << rows
        << "};\n}  // namespace\n\n"
           "std::span<const PaintMaterial> catalogueRows() { return kRows; }\n\n"
           "}  // namespace tarvesko\n";
    return out ? 0 : 1;
}
