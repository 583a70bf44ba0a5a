// SPDX-License-Identifier: MIT
// Sources' parameters and gas cleaning read from a spreadsheet's CSV: its dialects, the lines
// refused with their numbers and why, and how the sources land in a project.
#include "project/import/source_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvesko::project {
namespace {

// The 18 columns in their required order, written out by hand. A line of data therefore needs 17
// separators, even when nearly all its cells are empty.
constexpr const char* kHeader =
    "source_number,source_name,type,height,diameter,length,width,x1,y1,x2,y2,velocity,volume,"
    "temperature,cleaning_unit,cleaning_aerosol_pct,cleaning_solvents_pct,coverage_pct";

using Lines = std::vector<std::string>;

// A source as one line of text: every field it carries, as textsOf gives them.
std::string described(const ImportedSource& s) {
    // The line number comes first, then the number, the name and the 16 remaining fields. The mark
    // at the end tells whether a cleaning unit exists at all, apart from what its texts show.
    std::string text = std::to_string(s.line) + "|" + s.number + "|" + s.name;
    for (const std::string& field : textsOf(s.fields)) text += "|" + field;
    return text + (s.fields.cleaning ? "|cleaned" : "|");
}

Lines describedSources(const SourceTable& table) {
    Lines sources;
    for (const ImportedSource& s : table.sources) sources.push_back(described(s));
    return sources;
}

// Puts the line number in front of each text, as in \"3: ...\", so one comparison of lists checks
// the number, the wording, the order and the count of the faults together.
Lines describedFaults(const SourceTable& table) {
    Lines faults;
    for (const ImportFault& f : table.faults)
        faults.push_back(std::to_string(f.line) + ": " + f.text);
    return faults;
}

TEST(SourceImport, TheHeaderIsTheSourceFieldsColumns) {
    std::string header;
    // Joins the program's own list of columns with commas and compares it with the literal above,
    // so a column renamed, moved or added in only one of the two places fails here.
    for (std::string_view column : kSourceColumns)
        header.append(header.empty() ? "" : ",").append(column);
    EXPECT_EQ(header, kHeader);
}

// The same two sources in a spreadsheet's comma dialect and a Russian one's semicolons with
// decimal commas, a byte-order mark and CR LF.
TEST(SourceImport, ReadsEachDialect) {
    const Lines expected = {
        "2|0001|Камера, линия 2|организованный|12.5|0.4|||||||7.5|0.94|20|Гидрофильтр|90|0|100|"
        "cleaned",
        "3|6001||неорганизованный|2||6|4|0|0|10|5||||||||",
    };
    // The name holds a comma, so it needs quotes here; in the semicolon dialect below it goes
    // without them.
    const std::string comma = std::string(kHeader) +
                              "\n0001,\"Камера, линия 2\",организованный,12.5,0.4,,,,,,,7.5,"
                              "0.94,20,Гидрофильтр,90,0,\n"
                              "6001,, неорганизованный ,2,,6,4,0,0,10,5,,,,,,,\n";
    // Replacing every comma is harmless only because no column name contains one.
    std::string header = kHeader;
    for (char& c : header)
        if (c == ',') c = ';';
    // The byte-order mark stands before the first column name. If the reader kept it, that name
    // would no longer match and the whole header would be refused.
    const std::string semicolon = "\xEF\xBB\xBF" + header +
                                  "\r\n0001;Камера, линия 2;организованный;12,5;0,4;;;;;;;7,5;"
                                  "0,94;20;Гидрофильтр;90;0;\r\n"
                                  "6001;; неорганизованный ;2;;6;4;0;0;10;5;;;;;;;\r\n";
    for (const std::string& text : {comma, semicolon}) {
        const SourceTable table = readSourceTable(text);
        EXPECT_EQ(describedFaults(table), Lines{}) << text;
        EXPECT_EQ(describedSources(table), expected) << text;
    }
}

TEST(SourceImport, RefusesFaultyLinesByTheirNumbersEachFaultTold) {
    const std::string good = "1,Камера,,,,,,,,,,,,,,,,";
    struct Case {
        const char* what;
        std::string line;
        Lines faults;  // of line 3
    };
    // A line may break several rules, and each fault is then listed in the order of the columns.
    // Each case other than the repeated number uses a number of its own or none, so no fault about
    // a duplicate mixes in.
    const Case cases[] = {
        {"no number",
         " ,Камера,,,,,,,,,,,,,,,,",
         {"поле source_number: номер источника не указан"}},
        {"a number twice",
         "1,,,,,,,,,,,,,,,,,",
         {"поле source_number: источник «1» уже описан в строке 2"}},
        {"a type of no list",
         "2,,точечный,,,,,,,,,,,,,,,",
         {"поле type: должно быть «организованный», «неорганизованный» или пусто (указано: "
          "«точечный»)"}},
        {"out of range, and no numbers",
         "2,,,-1,0,,,abc,1,,,-2,,-300,,,,",
         {"поле height: должно быть от 0 до 1000 (указано: «-1»)",
          "поле diameter: должно быть от 0.01 до 50 (указано: «0»)", "поле x1: «abc» не число",
          "поле velocity: должно быть 0 или от 0.01 до 100 (указано: «-2»)",
          "поле temperature: должно быть от -60 до 1500 (указано: «-300»)"}},
        {"a cleaning without its unit and above 100",
         "2,,,,,,,,,,,,,,,101,,",
         {"поле cleaning_unit: не указано название газоочистной установки",
          "поле cleaning_aerosol_pct: должно быть от 0 до 100 % (указано: «101»)"}},
        {"a field short",
         "2,,,,,,,,,,,,,,,,",
         {"ожидалось полей: 18, найдено: 17 (разделитель полей «,»)"}},
        {"not UTF-8",
         "2,\xCA\xE0\xEC\xE5\xF0\xE0,,,,,,,,,,,,,,,,",
         {"строка не в кодировке UTF-8"}},
    };
    for (const Case& c : cases) {
        // The faulty line stands between two good ones, and the last has no line break, so the
        // test also shows that a final line without one is read.
        const std::string text =
            std::string(kHeader) + "\n" + good + "\n" + c.line + "\n" + "9,,,,,,,,,,,,,,,,,";
        const SourceTable table = readSourceTable(text);
        Lines expected;
        for (const std::string& f : c.faults) expected.push_back("3: " + f);
        EXPECT_EQ(describedFaults(table), expected) << c.what;
        ASSERT_EQ(table.sources.size(), 2u) << c.what;
        EXPECT_EQ(table.sources.back().line, 4) << c.what;
    }
}

TEST(SourceImport, AHeaderOtherThanTheColumnsReadsNothing) {
    std::string misnamed = kHeader;
    // The 12 characters replaced are exactly the last column's name, so the other 17 still match
    // and the fault can point at field 18.
    misnamed.replace(misnamed.find("coverage_pct"), 12, "coverage");
    const std::pair<std::string, std::string> cases[] = {
        {misnamed + "\n1,,,,,,,,,,,,,,,,,\n", "поле 18 должно называться «coverage_pct»"},
        {"source_number,source_name,simultaneous\n1,,0\n", "первая строка должна быть заголовком"},
        {"", "файл пуст"},
    };
    for (const auto& [text, says] : cases) {
        const SourceTable table = readSourceTable(text);
        ASSERT_EQ(table.faults.size(), 1u) << text;
        EXPECT_NE(table.faults[0].text.find(says), std::string::npos) << table.faults[0].text;
        // The line of data below the misnamed header must not be read, even though its number is
        // given.
        EXPECT_TRUE(table.sources.empty());
    }
}

// A source of the project keeps its name, uses and own fields and takes the line's parameters
// and cleaning (an empty cell clears what it had); a number it lacks becomes a source at the end.
TEST(SourceImport, ReplacesTheParametersOfSourcesAndAddsTheNewOnes) {
    Project project;
    Source& kept = project.sources.emplace_back();
    kept.number = "1";
    kept.name = "Камера";
    kept.workshop = "Цех 1";
    kept.uses.resize(2);
    kept.parameters.height = 10;
    kept.parameters.temperature = 25;
    kept.cleaning = GasCleaning{"Старый фильтр", 50, 0, 100};
    // Adding a second source may move the elements of the vector, so the first reference must not
    // be used from here on; the checks below reach the sources by index.
    Source& other = project.sources.emplace_back();
    other.number = "2";
    other.parameters.height = 3;
    // The new source 7 comes before the known source 1 in the table, so its place at the end of
    // the project can't come from the order of the lines. Source 1 has an empty name here, which
    // neither conflicts with the project's name nor clears it.
    SourceTable table = readSourceTable(std::string(kHeader) +
                                        "\n7,Сушка,неорганизованный,,,,,,,,,,,,,,,\n"
                                        "1,,организованный,15,0.5,,,,,,,,,,Гидрофильтр,90,,80\n");
    ASSERT_TRUE(table.faults.empty());
    // Conflicts have to be looked for before the sources are applied, since this step adds faults
    // to the table and takes the conflicting sources out of it.
    refuseConflictsWith(project, table);
    ASSERT_TRUE(table.faults.empty());
    applySources(project, table.sources);
    ASSERT_EQ(project.sources.size(), 3u);
    const Source& first = project.sources[0];
    EXPECT_EQ(first.name, "Камера");
    EXPECT_EQ(first.workshop, "Цех 1");
    EXPECT_EQ(first.uses.size(), 2u);
    EXPECT_EQ(first.parameters.kind, SourceKind::Organised);
    EXPECT_EQ(first.parameters.height, 15);
    EXPECT_EQ(first.parameters.diameter, 0.5);
    EXPECT_FALSE(first.parameters.temperature) << "an empty cell is not given";
    // The cleaning is replaced as a whole: the new name, 90 and 80 come from the line, and the
    // empty solvents cell gives the default 0.
    EXPECT_EQ(first.cleaning, (GasCleaning{"Гидрофильтр", 90, 0, 80}));
    EXPECT_EQ(project.sources[1].parameters.height, 3) << "a source of no line stays";
    const Source& added = project.sources[2];
    EXPECT_EQ(added.number, "7");
    EXPECT_EQ(added.name, "Сушка");
    EXPECT_EQ(added.parameters.kind, SourceKind::Unorganised);
    EXPECT_FALSE(added.cleaning);
    EXPECT_TRUE(added.uses.empty());
}

TEST(SourceImport, ASourceOfTheProjectUnderAnotherNameIsRefused) {
    Project project;
    project.sources.emplace_back().number = "1";
    project.sources[0].name = "Камера";
    SourceTable table = readSourceTable(std::string(kHeader) +
                                        "\n5,,,-1,,,,,,,,,,,,,,\n"
                                        "1,Стол,,,,,,,,,,,,,,,,\n"
                                        "2,Стол,,,,,,,,,,,,,,,,\n");
    refuseConflictsWith(project, table);
    EXPECT_EQ(describedFaults(table),
              (Lines{"2: поле height: должно быть от 0 до 1000 (указано: «-1»)",
                     "3: поле source_name: у источника «1» в проекте название «Камера», а здесь "
                     "«Стол»"}));
    ASSERT_EQ(table.sources.size(), 1u);
    EXPECT_EQ(table.sources[0].number, "2");
}

// Three numbers that all show as 0001 and one that shows as 0001 but is 1000 read back to front:
// only the plain one is a source, each other one told with its mark's code.
TEST(SourceImport, ANumberWithAnInvisibleMarkIsRefusedNamingIt) {
    // An escape of this form takes exactly four hexadecimal digits, so the last line is the mark
    // U+202E followed by the plain digits 1000.
    const SourceTable table = readSourceTable(std::string(kHeader) +
                                              "\n0001,А,,,,,,,,,,,,,,,,\n"
                                              "0001\u00A0,Б,,,,,,,,,,,,,,,,\n"
                                              "0001\u200B,В,,,,,,,,,,,,,,,,\n"
                                              "\u202E1000,Г,,,,,,,,,,,,,,,,\n");
    ASSERT_EQ(table.sources.size(), 1u);
    EXPECT_EQ(table.sources[0].number, "0001");
    EXPECT_EQ(describedFaults(table),
              (Lines{"3: поле source_number: номер источника выглядит как «0001 », но в нем есть "
                     "особый пробел U+00A0; в номере такие знаки не допускаются",
                     "4: поле source_number: номер источника выглядит как «0001», но в нем есть "
                     "невидимый знак U+200B; в номере такие знаки не допускаются",
                     "5: поле source_number: номер источника выглядит как «1000», но в нем есть "
                     "невидимый знак U+202E; в номере такие знаки не допускаются"}));
}

}  // namespace
}  // namespace tarvesko::project
