// SPDX-License-Identifier: MIT
// Turns data/paint-materials.csv into the compiled catalogue table. A malformed file stops the
// build with every line that is wrong, so filling in reference data can never slip bad values
// in. The rules are those the program reads the user's own materials by (calc/material_file.h).
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "calc/material_file.h"

namespace {

using namespace tarvesko;

std::string cppString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string kindName(MaterialKind kind) {
    switch (kind) {
        case MaterialKind::Primer:
            return "Primer";
        case MaterialKind::Enamel:
            return "Enamel";
        case MaterialKind::Putty:
            return "Putty";
        case MaterialKind::Varnish:
            return "Varnish";
        case MaterialKind::Thinner:
            return "Thinner";
        case MaterialKind::NoKind:
            break;
    }
    return "NoKind";
}

// The shortest decimal that reads back to the same double: the compiler reads it exactly so.
std::string literal(double value) {
    std::string text = percentText(value);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::string rowSource(const MaterialEntry& e) {
    std::string contents;
    for (double c : e.content) contents += (contents.empty() ? "" : ", ") + literal(c);
    return "    {" + cppString(e.brand) + ", MaterialKind::" + kindName(e.kind) + ", " +
           literal(e.volatileShare) + ", {" + contents + "}, " + (e.hasData ? "true" : "false") +
           ", " + (e.listedTwice ? "true" : "false") + ", {}},\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tarvesko-gen-catalogue INPUT.csv OUTPUT.cpp\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof()) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    const MaterialFileContents contents = readMaterialFile(text, MaterialFileKind::Catalogue);
    for (const MaterialFileFault& fault : contents.faults)
        std::cerr << faultLine(argv[1], fault) << "\n";
    if (!contents.faults.empty()) return 1;
    if (contents.entries.empty()) {
        std::cerr << argv[1] << ": no rows\n";
        return 1;
    }
    std::string rows;
    for (const MaterialFileLine& line : contents.entries) rows += rowSource(line.entry);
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
