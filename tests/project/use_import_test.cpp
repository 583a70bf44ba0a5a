// SPDX-License-Identifier: MIT
// Uses read from a spreadsheet's CSV: the forms a person or an office suite saves, the lines
// refused with their line numbers and why, and where the uses land in a project.
#include "project/use_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvesko::project {
namespace {

constexpr const char* kHeader =
    "source_number,source_name,simultaneous,brand,method,annual_mass,painting_hours,"
    "painting_minutes,drying_hours,drying_minutes,working_days,split";

// A use as one line of text: where it came from and every field it carries.
std::string described(const ImportedUse& u) {
    const CalculationInput& in = u.use.input;
    return std::to_string(u.line) + "|" + u.sourceNumber + "|" + u.sourceName + "|" +
           (u.simultaneous ? "1" : "0") + "|" + in.brand + "|" + in.method + "|" + in.annualMass +
           "|" + in.paintingHours + "|" + in.paintingMinutes + "|" + in.dryingHours + "|" +
           in.dryingMinutes + "|" + in.workingDays + "|" + (in.splitPaintingAndDrying ? "1" : "0");
}

std::vector<std::string> describedUses(const UseTable& table) {
    std::vector<std::string> uses;
    for (const ImportedUse& u : table.uses) uses.push_back(described(u));
    return uses;
}

std::vector<std::string> describedFaults(const UseTable& table) {
    std::vector<std::string> faults;
    for (const ImportFault& f : table.faults)
        faults.push_back(std::to_string(f.line) + ": " + f.text);
    return faults;
}

std::string semicolons(std::string text) {
    for (char& c : text)
        if (c == ',') c = ';';
    return text;
}

using Lines = std::vector<std::string>;

// The same two uses in every form: separators, line ends, a byte-order mark, quoted fields
// holding the separator or a quote, blank lines. Numbers come through exactly as typed.
TEST(UseImport, ReadsEachDialect) {
    const std::string header = kHeader;
    const Lines commaUses = {
        "2|12|Камера, линия 2|1|НЦ-0135|Пневматический|470.5|4|00|24|00|180|0",
        "3|7а|Стол \"Б\"|0|МС-17|Окунание| 12 |1|30|2|5|250|1",
    };
    const Lines semicolonUses = {
        "2|12|Камера; линия 2|1|НЦ-0135|Пневматический|470,5|4|00|24|00|180|0",
        "3|7а|Стол \"Б\"|0|МС-17|Окунание| 12 |1|30|2|5|250|1",
    };
    const std::string commaRows =
        "12,\"Камера, линия 2\",1,НЦ-0135,Пневматический,470.5,4,00,24,00,180,0\n"
        "7а,\"Стол \"\"Б\"\"\",0, МС-17 ,Окунание, 12 ,1,30,2,5,250,1\n";
    const std::string semicolonRows =
        "12;\"Камера; линия 2\";1;НЦ-0135;Пневматический;470,5;4;00;24;00;180;0\n"
        "7а;Стол \"Б\";0;МС-17;Окунание; 12 ;1;30;2;5;250;1\n";
    const auto crlf = [](std::string text) {
        std::string out;
        for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    std::string noFinalLineEnd = crlf(semicolons(header) + "\n" + semicolonRows);
    noFinalLineEnd.resize(noFinalLineEnd.size() - 2);
    struct Case {
        const char* dialect;
        std::string text;
        Lines uses;
    };
    const Case cases[] = {
        {"commas, LF", header + "\n" + commaRows, commaUses},
        {"semicolons, decimal commas", semicolons(header) + "\n" + semicolonRows, semicolonUses},
        {"byte-order mark, CR LF", "\xEF\xBB\xBF" + crlf(header + "\n" + commaRows), commaUses},
        {"semicolons, CR LF, no line end at the end", noFinalLineEnd, semicolonUses},
        {"blank lines and a line of empty fields",
         "\n  \r\n" + header + "\n\n" + commaRows.substr(0, commaRows.find('\n') + 1) +
             ",,,,,,,,,,,\n\t\n" + commaRows.substr(commaRows.find('\n') + 1) + "\n\n",
         {"5|12|Камера, линия 2|1|НЦ-0135|Пневматический|470.5|4|00|24|00|180|0",
          "8|7а|Стол \"Б\"|0|МС-17|Окунание| 12 |1|30|2|5|250|1"}},
    };
    for (const Case& c : cases) {
        const UseTable table = readUseTable(c.text, MaterialSet());
        EXPECT_EQ(describedFaults(table), Lines{}) << c.dialect;
        EXPECT_EQ(describedUses(table), c.uses) << c.dialect;
    }
}

TEST(UseImport, TakesTheSnapshotOfTheMaterialsGiven) {
    LoadedMaterials user = loadUserMaterials(
        "brand,kind,volatile_share,ethylene_glycol_acetate,cyclohexanone,white_spirit,acetone,"
        "xylene,solvent_naphtha,butanol,isobutanol,ethanol,butyl_acetate,ethyl_acetate,toluene,"
        "ethylcellosolve,source\n"
        "Тестовая эмаль,эмаль,45,,,20,,80,,,,,,,,,Тестовые данные\n");
    ASSERT_TRUE(user.faults.empty());
    const std::string text = std::string(kHeader) +
                             "\n1,,0,Тестовая эмаль,Окунание,1,1,0,1,0,1,0\n"
                             "1,,0,ПФ-115,Окунание,1,1,0,1,0,1,0\n";
    const UseTable table = readUseTable(text, user.materials);
    ASSERT_EQ(table.uses.size(), 2u) << describedFaults(table)[0];
    const MaterialSnapshot& own = table.uses[0].use.material;
    EXPECT_EQ(own.origin, MaterialOrigin::User);
    EXPECT_EQ(own.volatileShare, 45);
    EXPECT_EQ(own.userSource, "Тестовые данные");
    // A brand without data is a brand the program knows: the run tells that it has no data.
    EXPECT_EQ(table.uses[1].use.material.origin, MaterialOrigin::NoData);
    // Without the user's materials the brand is unknown.
    EXPECT_EQ(describedFaults(readUseTable(text, MaterialSet())),
              Lines{"2: поле brand: марки «Тестовая эмаль» нет ни в справочнике методики, ни "
                    "среди материалов пользователя"});
}

// Each refused line is told with its number and why; the good lines around it are read.
TEST(UseImport, RefusesFaultyLinesByTheirNumbers) {
    const std::string good = "1,Камера,0,НЦ-0135,Пневматический,470,4,00,24,00,180,0";
    struct Case {
        const char* what;
        std::string line;
        Lines faults;  // of line 3
    };
    const Case cases[] = {
        {"unknown brand",
         "2,,0,НЦ-9999,Окунание,1,1,0,1,0,1,0",
         {"поле brand: марки «НЦ-9999» нет ни в справочнике методики, ни среди материалов "
          "пользователя"}},
        {"no brand", "2,,0, ,Окунание,1,1,0,1,0,1,0", {"поле brand: марка не указана"}},
        {"unknown method",
         "2,,0,МС-17,Кисть,1,1,0,1,0,1,0",
         {"поле method: способ окраски «Кисть» неизвестен: Пневматический, Безвоздушный, "
          "Гидроэлектростатический, Пневмоэлектростатический, Электростатический, Горячее "
          "распыление, Окунание, Струйный облив, Электроосаждение, Покрытие лаком металлических "
          "изделий, Покрытие лаком деревянных изделий"}},
        {"simultaneous not 0 or 1",
         "2,,да,МС-17,Окунание,1,1,0,1,0,1,0",
         {"поле simultaneous: должно быть 0 или 1 (указано: «да»)"}},
        {"split not 0 or 1",
         "2,,0,МС-17,Окунание,1,1,0,1,0,1,",
         {"поле split: должно быть 0 или 1 (указано: «»)"}},
        {"no source number",
         " ,Камера,0,МС-17,Окунание,1,1,0,1,0,1,0",
         {"поле source_number: номер источника не указан"}},
        {"several faults, each told",
         "2,,2,МС-1,Окунание,1,1,0,1,0,1,5",
         {"поле simultaneous: должно быть 0 или 1 (указано: «2»)",
          "поле brand: марки «МС-1» нет ни в справочнике методики, ни среди материалов "
          "пользователя",
          "поле split: должно быть 0 или 1 (указано: «5»)"}},
        {"a field short",
         "2,,0,МС-17,Окунание,1,1,0,1,0,1",
         {"ожидалось полей: 12, найдено: 11 (разделитель полей «,»)"}},
        {"a quote left open", "2,\"Камера,0,МС-17,Окунание,1,1,0,1,0,1,0", {"кавычка не закрыта"}},
        {"not UTF-8",
         "2,\xCA\xE0\xEC\xE5\xF0\xE0,0,МС-17,Окунание,1,1,0,1,0,1,0",
         {"строка не в кодировке UTF-8"}},
        {"the same source named otherwise",
         "1,Стол,0,МС-17,Окунание,1,1,0,1,0,1,0",
         {"поле source_name: у источника «1» в строке 2 название «Камера», а здесь «Стол»"}},
        {"the same source set otherwise",
         "1,Камера,1,МС-17,Окунание,1,1,0,1,0,1,0",
         {"поле simultaneous: у источника «1» в строке 2 simultaneous 0, а здесь 1"}},
        {"numbers are the run's to check", "2,,0,МС-17,Окунание,много,-1,,1e9,x,0,1", {}},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(kHeader) + "\n" + good + "\n" + c.line + "\n" + good;
        const UseTable table = readUseTable(text, MaterialSet());
        Lines expected;
        for (const std::string& f : c.faults) expected.push_back("3: " + f);
        EXPECT_EQ(describedFaults(table), expected) << c.what;
        ASSERT_EQ(table.uses.size(), c.faults.empty() ? 3u : 2u) << c.what;
        EXPECT_EQ(table.uses.back().line, 4) << c.what;
    }
}

TEST(UseImport, AHeaderOtherThanTheColumnsReadsNothing) {
    const std::string row = "\n1,,0,МС-17,Окунание,1,1,0,1,0,1,0\n";
    std::string misnamed = kHeader;
    misnamed.replace(misnamed.find("method"), 6, "way");
    std::string swapped = kHeader;
    swapped.replace(0, swapped.find(",source_name"), "source_name");
    swapped.replace(swapped.find(",source_name,"), 12, ",source_number");
    const std::pair<std::string, Lines> cases[] = {
        {misnamed + row, {"1: заголовок: поле 5 должно называться «method», а не «way»"}},
        {swapped + row,
         {"1: заголовок: поле 1 должно называться «source_number», а не «source_name»"}},
        {"\n\n" + std::string(kHeader) + ",notes" + row,
         {"3: первая строка должна быть заголовком: " + std::string(kHeader)}},
        // A table that lacks its header: its first row is taken for one.
        {row.substr(1), {"1: заголовок: поле 1 должно называться «source_number», а не «1»"}},
        {"", {"0: файл пуст: нет строки заголовка"}},
        {"\r\n \n", {"0: файл пуст: нет строки заголовка"}},
    };
    for (const auto& [text, faults] : cases) {
        const UseTable table = readUseTable(text, MaterialSet());
        EXPECT_EQ(describedFaults(table), faults) << text;
        EXPECT_TRUE(table.uses.empty()) << text;
    }
    // A header alone is a table of no uses.
    const UseTable empty = readUseTable(std::string(kHeader) + "\r\n", MaterialSet());
    EXPECT_TRUE(empty.uses.empty());
    EXPECT_TRUE(empty.faults.empty());
}

// Uses join the source of their number, in the file's order; a number the project lacks becomes
// a source at the end, as its first line describes it.
TEST(UseImport, AddsUsesToTheirSources) {
    Project project;
    project.sources.resize(2);
    project.sources[0].number = "1";
    project.sources[0].name = "Камера";
    project.sources[0].uses.resize(1);
    project.sources[0].uses[0].input.brand = "МС-17";
    project.sources[1].number = "2";
    const UseTable table = readUseTable(std::string(kHeader) +
                                            "\n3,Стол,1,НЦ-0135,Окунание,1,1,0,1,0,1,0\n"
                                            "1,Другое название,1,НЦ-0135,Окунание,1,1,0,1,0,1,0\n"
                                            "3,Стол,1,МС-17,Окунание,1,1,0,1,0,1,0\n",
                                        MaterialSet());
    ASSERT_TRUE(table.faults.empty());
    addUses(project, table.uses);
    ASSERT_EQ(project.sources.size(), 3u);
    // What the project says of its source stays.
    EXPECT_EQ(project.sources[0].name, "Камера");
    EXPECT_FALSE(project.sources[0].simultaneous);
    ASSERT_EQ(project.sources[0].uses.size(), 2u);
    EXPECT_EQ(project.sources[0].uses[1].input.brand, "НЦ-0135");
    EXPECT_EQ(project.sources[0].uses[1].id, 0);
    EXPECT_TRUE(project.sources[1].uses.empty());
    const Source& added = project.sources[2];
    EXPECT_EQ(added.number, "3");
    EXPECT_EQ(added.name, "Стол");
    EXPECT_TRUE(added.simultaneous);
    ASSERT_EQ(added.uses.size(), 2u);
    EXPECT_EQ(added.uses[0].input.brand, "НЦ-0135");
    EXPECT_EQ(added.uses[1].input.brand, "МС-17");
    EXPECT_EQ(added.uses[1].material.kind, MaterialKind::Enamel);
}

}  // namespace
}  // namespace tarvesko::project
